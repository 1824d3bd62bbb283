/*
 * Checks the platform's ready-made controls one at a time. The switch, slider and segmented
 * control must report only changes the reader makes. The input bar must grow upward from a fixed
 * bottom edge and pass its text to a delegate on send. The text view draws its placeholder only
 * while empty, the gradient label splits its two colours at a fraction, and the stretchable header
 * resizes with a list's offset while keeping one tab selected. Most cases show the widget, drive
 * it with clicks, keys or mouse moves through the shared screen driver, and then check QSignalSpy
 * counts or pixels from a grab.
 */
#include "platform/widgets/Controls.h"
#include "platform/widgets/GradientLabel.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/StretchableHeader.h"
#include "platform/widgets/TextInputs.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using lanyu::test::click;
using lanyu::test::waitFor;

namespace {

// Acts as the input bar's delegate and records the bar's text each time its send button is
// pressed, so a case can compare exactly what was sent.
struct SendRecorder : InputBarDelegate
{
    // Sent texts in the order of the presses; empty until the first press.
    QStringList sent;
    void inputButtonPressed(InputBar *bar) override { sent << bar->text(); }
};

} // namespace

// Qt Test runs each private slot as one case, and a slot ending in _data supplies rows to the case
// of the same name without the suffix.
class TestControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A change the reader makes is reported; the same change made in code is not.
    void switchReportsOnlyTheReadersChanges()
    {
        Switch control;
        control.show();
        QSignalSpy changes(&control, &Switch::valueChanged);
        // This change comes from code and must not reach the spy, so after the click below the
        // count is exactly 1.
        control.setOn(true, true);
        QVERIFY(control.isOn());
        // click's result is checked so that a click that never reached the widget fails here
        // rather than at the state check that follows.
        QVERIFY(click(&control));
        QVERIFY(!control.isOn());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), false);
        // The space key counts as a change by the reader too, so the state flips back to on and
        // the count reaches 2.
        QTest::keyClick(&control, Qt::Key_Space);
        QVERIFY(control.isOn());
        QCOMPARE(changes.size(), 2);
    }

    // On, the track fills with the on tint (the default or the one set);
    // off, it is white. The thumb sits at the far end from the track's sample.
    void switchTrackShowsItsState_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QColor>("track");
        QTest::newRow("off") << false << QColor() << QColor(Qt::white);
        QTest::newRow("on") << true << QColor() << QColor(76, 217, 100);
        QTest::newRow("on, themed") << true << QColor(0xff, 0x6a, 0x67) << QColor(0xff, 0x6a, 0x67);
    }
    void switchTrackShowsItsState()
    {
        QFETCH(bool, on);
        QFETCH(QColor, tint);
        QFETCH(QColor, track);
        Switch control;
        // An invalid tint, as in the first two rows, leaves the control's default on tint in
        // place.
        if (tint.isValid())
            control.setOnTintColor(tint);
        control.setOn(on);
        const QImage shot = control.grab().toImage();
        // Both samples are 15 px down, at x 12 when on and x 38 when off, so each falls on bare
        // track rather than on the thumb.
        const QPoint sample = on ? QPoint(12, 15) : QPoint(38, 15);
        QCOMPARE(shot.pixelColor(sample), track);
    }

    void sliderReportsOnlyTheReadersChanges()
    {
        Slider slider;
        slider.setMinimumValue(80);
        slider.setMaximumValue(140);
        slider.resize(228, 31);
        slider.show();
        QSignalSpy changes(&slider, &Slider::valueChanged);
        // Neither this call nor the clamped one below may emit, which is why the spy is still at 0
        // before the drag.
        slider.setValue(120, true);
        QCOMPARE(slider.value(), 120.0f);
        // 500 is above the 80 to 140 range and is clamped to the maximum, 140.
        slider.setValue(500);
        QCOMPARE(slider.value(), 140.0f);
        QCOMPARE(changes.size(), 0);

        // Dragging from the left end to the middle.
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(0, 15));
        // A press at x 0 moves the value to the minimum at once, before any drag.
        QCOMPARE(slider.value(), 80.0f);
        QTest::mouseMove(&slider, QPoint(114, 15));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(114, 15));
        // Worked value: 114 of the 228 px width is halfway, and 80 + 0.5 × (140 − 80) = 110. A
        // difference of up to 1 is accepted.
        QVERIFY(qAbs(slider.value() - 110.0f) < 1.0f);
        // The press and the move each report, so there are at least two signals; the exact count
        // is left open.
        QVERIFY(changes.size() >= 2);
        QCOMPARE(changes.last().at(0).toFloat(), slider.value());
    }

    void segmentsReportANewSelectionOnly()
    {
        SegmentedControl control({"热门推荐", "书籍分类"});
        control.resize(200, 29);
        control.setSelectedSegmentIndex(0);
        control.show();
        QSignalSpy changes(&control, &SegmentedControl::valueChanged);
        // Clicking the segment that is already selected changes nothing and emits nothing.
        QVERIFY(click(&control, control.segmentRect(0).center()));
        QCOMPARE(changes.size(), 0);
        QVERIFY(click(&control, control.segmentRect(1).center()));
        QCOMPARE(control.selectedSegmentIndex(), 1);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toInt(), 1);
        // An index past the last segment clears the selection to -1 instead of keeping segment 1
        // or clamping to it.
        control.setSelectedSegmentIndex(5);
        QCOMPARE(control.selectedSegmentIndex(), -1);
        // A disabled control refuses the click, so click returns false and the count stays at 1.
        control.setEnabled(false);
        QVERIFY(!click(&control, control.segmentRect(0).center()));
        QCOMPARE(changes.size(), 1);
    }

    void inputBarGrowsUpwardsToItsMaximum()
    {
        QWidget page;
        page.resize(280, 500);
        InputBar bar(&page);
        SendRecorder recorder;
        bar.setDelegate(&recorder);
        bar.setPlaceholder("写写评论...");
        // y 460 plus height 40 ends at the foot of the 500 px page, so the bottom edge is the one
        // that must stay fixed.
        bar.setGeometry(0, 460, 280, 40);
        page.show();
        const int bottom = bar.geometry().bottom();
        QCOMPARE(bar.height(), 40);

        // Two lines make the bar taller while its bottom holds, so it grows by moving its top
        // upward.
        bar.setText("一\n二");
        QVERIFY(bar.height() > 40);
        QCOMPARE(bar.geometry().bottom(), bottom);
        const int twoLines = bar.height();
        // Ten lines would exceed the cap, so the height stops at maximumBarHeight and the bottom
        // still holds.
        bar.setText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
        QCOMPARE(bar.height(), bar.maximumBarHeight());
        QCOMPARE(bar.geometry().bottom(), bottom);
        // Clearing the text returns the bar to the 40 px given by setGeometry.
        bar.setText("");
        QCOMPARE(bar.height(), 40);
        // This confirms that two lines stayed under the cap, so the earlier growth check was not
        // already hitting the limit.
        QVERIFY(twoLines < bar.maximumBarHeight());

        // The text is typed into the text view rather than set with setText, so the send path sees
        // input entered as a reader would.
        lanyu::test::type(bar.textView(), "ok");
        QVERIFY(click(bar.sendButton()));
        QCOMPARE(recorder.sent, QStringList{"ok"});
    }

    void textViewShowsItsPlaceholderWhileEmpty()
    {
        TextView view;
        view.resize(200, 80);
        view.setPlaceholder("写下你的笔记吧...");
        view.setPlaceholderColor(Qt::red);
        // The white ground means a red pixel can only come from the placeholder.
        view.setStyleSheet("QPlainTextEdit { background: white; }");
        view.show();
        const auto redPixels = [&] {
            const QImage shot = view.grab().toImage();
            int count = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // A pixel counts as red when red is above 150 and green and blue are below
                    // 100. This range also takes in anti-aliased glyph edges.
                    count += c.red() > 150 && c.green() < 100 && c.blue() < 100;
                }
            }
            return count;
        };
        QVERIFY(redPixels() > 0);
        // Any text hides the placeholder, so not a single red pixel may remain.
        view.setText("笔记");
        QCOMPARE(redPixels(), 0);
    }

    void gradientLabelSplitsItsColoursAtTheFraction_data()
    {
        QTest::addColumn<qreal>("fraction");
        QTest::newRow("half under the marker") << 0.5;
        QTest::newRow("all under the marker") << 1.0;
        QTest::newRow("none under the marker") << 0.0;
    }
    void gradientLabelSplitsItsColoursAtTheFraction()
    {
        QFETCH(qreal, fraction);
        GradientLabel label;
        QFont font = label.font();
        font.setPixelSize(40);
        font.setBold(true);
        label.setFont(font);
        // Wide bold letters supply plenty of glyph pixels to count on each side of the split.
        label.setText("MMMM");
        label.resize(240, 50);
        label.setColors({Qt::red, Qt::blue});
        // Start and end at the same x: the test expects a hard edge there, first colour to the
        // left and second to the right.
        label.setStartPoint({fraction, 0});
        label.setEndPoint({fraction, 0});
        const QImage shot = label.grab().toImage();
        int redLeft = 0, blueLeft = 0, redRight = 0, blueRight = 0;
        // Worked split: at 0.5 on a 240 px grab the split is at x 120. At 0 every pixel lies right
        // of it, and at 1 every pixel lies left of it.
        const int split = int(fraction * shot.width());
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // These thresholds leave pixels that blend red and blue out of both counts.
                const bool red = c.red() > 200 && c.blue() < 60;
                const bool blue = c.blue() > 200 && c.red() < 60;
                (x < split ? redLeft : redRight) += red;
                (x < split ? blueLeft : blueRight) += blue;
            }
        }
        QCOMPARE(blueLeft, 0);
        QCOMPARE(redRight, 0);
        // A side only has to show its colour when the fraction leaves it some width; a side of
        // zero width holds no glyph pixels.
        QCOMPARE(redLeft > 0, fraction > 0);
        QCOMPARE(blueRight > 0, fraction < 1);
    }

    // Pulled past the top, the header's content stretches; scrolled up, it
    // shrinks down to the tab bar, which stays along the bottom edge.
    void stretchableHeaderFollowsTheListsOffset_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<int>("height");
        // The height is 200 minus the offset: 200 − (−80) = 280 and 200 − 90 = 110. At 500 the
        // result would fall below the tab bar, so it stops at TabBarHeight.
        QTest::newRow("at rest") << 0.0 << 200;
        QTest::newRow("pulled") << -80.0 << 280;
        QTest::newRow("scrolled up") << 90.0 << 110;
        QTest::newRow("scrolled far") << 500.0 << int(StretchableHeader::TabBarHeight);
    }
    void stretchableHeaderFollowsTheListsOffset()
    {
        QFETCH(qreal, offset);
        QFETCH(int, height);
        QWidget page;
        page.resize(375, 667);
        // The header is created with a resting height of 200 and takes the page's 375 px width, as
        // the first check confirms.
        auto *header = new StretchableHeader(200, &page);
        auto *content = new QWidget;
        header->setContentView(content);
        header->setTabs({"我的收藏", "历史记录", "稍后阅读"});
        page.show();
        QCOMPARE(header->size(), QSize(375, 200));
        // The offset is passed in directly, just as a list's scroll callback would pass it.
        header->scrollViewDidScroll(offset);
        QCOMPARE(header->height(), height);
        const int tabs = StretchableHeader::TabBarHeight;
        // The content fills everything above the tab bar, so in the far row its height is zero.
        QCOMPARE(content->geometry(), QRect(0, 0, 375, height - tabs));
        // The tab bar is found by object name and must stay on the bottom edge at every offset.
        QCOMPARE(header->findChild<QWidget *>("stretchableHeaderTabs")->geometry(), QRect(0, height - tabs, 375, tabs));
    }

    void stretchableHeaderTabsSelectOne()
    {
        StretchableHeader header(200);
        header.setTabs({"我的收藏", "历史记录", "稍后阅读"});
        header.show();
        // Once tabs are set, the first one is selected without a click.
        QCOMPARE(header.selectedTab(), 0);
        QSignalSpy selected(&header, &StretchableHeader::tabSelected);
        // click can also take a child's object name; the tabs are named headerTab plus their
        // index.
        QVERIFY(click(&header, "headerTab2"));
        QCOMPARE(header.selectedTab(), 2);
        QVERIFY(click(&header, "headerTab2"));
        QCOMPARE(selected.size(), 1); // the tab already chosen says nothing
        // Only one tab is checked at a time, so choosing tab 2 unchecks tab 0.
        QVERIFY(!header.findChild<QPushButton *>("headerTab0")->isChecked());
        // An empty tab list leaves nothing to select, so the index falls back to -1.
        header.setTabs({});
        QCOMPARE(header.selectedTab(), -1);
    }
};

LANYU_TEST(TestControls)
#include "tst_controls.moc"
