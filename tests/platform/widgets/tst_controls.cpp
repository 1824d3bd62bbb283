#include "platform/widgets/Controls.h"
#include "platform/widgets/GradientLabel.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/TextInputs.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using lanyu::test::click;
using lanyu::test::waitFor;

namespace {

struct SendRecorder : InputBarDelegate
{
    QStringList sent;
    void inputButtonPressed(InputBar *bar) override { sent << bar->text(); }
};

} // namespace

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
        control.setOn(true, true);
        QVERIFY(control.isOn());
        QVERIFY(click(&control));
        QVERIFY(!control.isOn());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), false);
        QTest::keyClick(&control, Qt::Key_Space);
        QVERIFY(control.isOn());
        QCOMPARE(changes.size(), 2);
    }

    void sliderReportsOnlyTheReadersChanges()
    {
        Slider slider;
        slider.setMinimumValue(80);
        slider.setMaximumValue(140);
        slider.resize(228, 31);
        slider.show();
        QSignalSpy changes(&slider, &Slider::valueChanged);
        slider.setValue(120, true);
        QCOMPARE(slider.value(), 120.0f);
        slider.setValue(500);
        QCOMPARE(slider.value(), 140.0f);
        QCOMPARE(changes.size(), 0);

        // Dragging from the left end to the middle.
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(0, 15));
        QCOMPARE(slider.value(), 80.0f);
        QTest::mouseMove(&slider, QPoint(114, 15));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(114, 15));
        QVERIFY(qAbs(slider.value() - 110.0f) < 1.0f);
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
        QVERIFY(click(&control, control.segmentRect(0).center()));
        QCOMPARE(changes.size(), 0);
        QVERIFY(click(&control, control.segmentRect(1).center()));
        QCOMPARE(control.selectedSegmentIndex(), 1);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toInt(), 1);
        control.setSelectedSegmentIndex(5);
        QCOMPARE(control.selectedSegmentIndex(), -1);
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
        bar.setGeometry(0, 460, 280, 40);
        page.show();
        const int bottom = bar.geometry().bottom();
        QCOMPARE(bar.height(), 40);

        bar.setText("一\n二");
        QVERIFY(bar.height() > 40);
        QCOMPARE(bar.geometry().bottom(), bottom);
        const int twoLines = bar.height();
        bar.setText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
        QCOMPARE(bar.height(), bar.maximumBarHeight());
        QCOMPARE(bar.geometry().bottom(), bottom);
        bar.setText("");
        QCOMPARE(bar.height(), 40);
        QVERIFY(twoLines < bar.maximumBarHeight());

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
        view.setStyleSheet("QPlainTextEdit { background: white; }");
        view.show();
        const auto redPixels = [&] {
            const QImage shot = view.grab().toImage();
            int count = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    count += c.red() > 150 && c.green() < 100 && c.blue() < 100;
                }
            }
            return count;
        };
        QVERIFY(redPixels() > 0);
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
        label.setText("MMMM");
        label.resize(240, 50);
        label.setColors({Qt::red, Qt::blue});
        label.setStartPoint({fraction, 0});
        label.setEndPoint({fraction, 0});
        const QImage shot = label.grab().toImage();
        int redLeft = 0, blueLeft = 0, redRight = 0, blueRight = 0;
        const int split = int(fraction * shot.width());
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                const bool red = c.red() > 200 && c.blue() < 60;
                const bool blue = c.blue() > 200 && c.red() < 60;
                (x < split ? redLeft : redRight) += red;
                (x < split ? blueLeft : blueRight) += blue;
            }
        }
        QCOMPARE(blueLeft, 0);
        QCOMPARE(redRight, 0);
        QCOMPARE(redLeft > 0, fraction > 0);
        QCOMPARE(blueRight > 0, fraction < 1);
    }
};

LANYU_TEST(TestControls)
#include "tst_controls.moc"
