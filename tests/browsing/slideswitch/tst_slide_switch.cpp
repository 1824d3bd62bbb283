/*
 * Drives the channel tab strip and its paged scroll view inside a real window. StripHost builds
 * the strip below a 64-point top when its view loads and, as the strip's delegate, records
 * selected indexes and left-edge pan states. Tests read the frames of the tabs and the marker, the
 * gradient colours of the tab labels and the root scroll offset after taps and drags sent through
 * a Finger. The last channel index, stored in UserDefaults under "MRVTQLastChannelIndex", carries
 * over between builds. init therefore removes it before each test, and
 * storedIndexIsSelectedAtBuild sets it before building.
 */
#include "browsing/slideswitch/SUNSlideSwitchView.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/GradientLabel.h"
#include "platform/widgets/ScrollView.h"
#include "support/Finger.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "ui/theme/BSThemeManager.h"

#include <QPushButton>
#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

// A screen holding only the strip below a 64-point top, as the home does,
// and answering as its delegate with plain titled pages.
class StripHost : public ViewController, public SUNSlideSwitchViewDelegate
{
    Q_OBJECT
public:
    // Each page is a child of the host and carries only a title, which the tests expect to appear
    // as its tab's text.
    explicit StripHost(const QStringList &titles)
    {
        for (const QString &title : titles) {
            auto *page = new ViewController(this);
            page->setTitle(title);
            pages.append(page);
        }
    }
    // The tab count and each tab's page come straight from pages; value() returns null for an
    // index out of range.
    unsigned numberOfTab(SUNSlideSwitchView *) override { return unsigned(pages.size()); }
    ViewController *slideSwitchViewViewOfTab(SUNSlideSwitchView *, unsigned index) override
    {
        return pages.value(int(index));
    }
    // Logs the state of every pan the strip hands over at its left edge, so tests can see Began,
    // Changed and Ended arrive.
    void slideSwitchViewPanLeftEdge(SUNSlideSwitchView *, PanGestureRecognizer *pan) override
    {
        leftEdge.append(pan->state());
    }
    // Logs every selection, repeats included, so tests can compare the whole sequence.
    void slideSwitchViewDidselectTab(SUNSlideSwitchView *, unsigned index) override { selected.append(int(index)); }

    SUNSlideSwitchView *strip = nullptr;
    QList<ViewController *> pages;
    QList<int> selected;
    QList<GestureRecognizer::State> leftEdge;

protected:
    // The strip takes the view's size minus the 64-point top. The delegate is set before buildUI,
    // and the tests expect the build itself to report the first selection to it.
    void viewDidLoad() override
    {
        strip = new SUNSlideSwitchView(view());
        strip->setGeometry(0, 64, view()->width(), view()->height() - 64);
        strip->setSlideSwitchViewDelegate(this);
        strip->buildUI();
        strip->show();
    }
};

// Builds a host and shows it in a window that lives as long as the fixture. strip() becomes usable
// only after showing, because the strip is created when the view loads.
struct Fixture
{
    explicit Fixture(const QStringList &titles)
        : host(new StripHost(titles))
    {
        window = showWindow(host);
    }
    SUNSlideSwitchView *strip() const { return host->strip; }
    // One page per tab, so page n sits at offset n × pageWidth().
    double pageWidth() const { return strip()->rootScrollView()->width(); }
    StripHost *host;
    std::unique_ptr<Window> window;
};

// Returns the first n of the seven names; mid gives all seven when n is larger and an empty list
// for 0.
QStringList titles(int n)
{
    const QStringList all{"要闻", "本地", "财经", "体育", "文化", "海岛", "科技"};
    return all.mid(0, n);
}

} // namespace

class TestSlideSwitch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Ensures every build starts without a stored channel and so, per these tests, on tab 0.
    void init() { UserDefaults::standard().removeObjectForKey(QStringLiteral("MRVTQLastChannelIndex")); }

    void tabsSpreadEvenlyWithTheFirstTitlesWidth_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("five") << 5;
    }
    void tabsSpreadEvenlyWithTheFirstTitlesWidth()
    {
        QFETCH(int, count);
        QStringList names = titles(count);
        // Making the second title much longer shows that every tab still takes the first title's
        // width rather than its own.
        if (count > 1)
            names[1] = QStringLiteral("一个更长的频道名称");
        Fixture f(names);
        const double screen = f.window->screenSize().width();
        const double w = f.strip()->tabFrame(0).width();
        QVERIFY(w > 5);
        QCOMPARE(f.strip()->tabFrame(0).x(), 10.0);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(f.strip()->tabFrame(i).width(), w);
            QCOMPARE(f.strip()->tabFrame(i).height(), 31.0);
            QCOMPARE(f.strip()->tabAt(i)->text(), names.at(i));
        }
        if (count > 1) {
            // The tabs span the screen with a 10-point margin on each side, measured to the last
            // tab's right edge.
            QVERIFY(qAbs(f.strip()->tabFrame(count - 1).right() - (screen - 10)) < 1e-9);
            const double step = f.strip()->tabFrame(1).x() - f.strip()->tabFrame(0).x();
            // The step is the tab width plus an even share of the space left over. For example, a
            // 375-wide screen with five 40-wide tabs gives (375 − 200 − 20) / 4 = 38.75, so a step
            // of 78.75.
            QVERIFY(qAbs(step - (w + (screen - count * w - 20) / (count - 1))) < 1e-9);
        }
        // The marker stands 3.5 points wider than the first tab on each side.
        QCOMPARE(f.strip()->markerFrame(), QRectF(6.5, 4, w + 7, 23));
        // Building reports the first tab as selected exactly once.
        QCOMPARE(f.host->selected, QList<int>{0});
        // The first tab lies wholly under the marker: its split lies left of
        // it, so all its text takes the selected colour.
        const QColor selected = QColor::fromRgb(BSThemeManager::getThemeColor("HomePage_switch_channel_textColor_pre"));
        QCOMPARE(f.strip()->tabAt(0)->colors().last(), selected);
        QVERIFY(f.strip()->tabAt(0)->startPoint().x() <= 0);
    }

    // The stored string "2" selects the third tab and stays as it is. The stored "−3" falls back
    // to the first tab and is rewritten as "0".
    void storedIndexIsSelectedAtBuild_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("third tab") << QVariant(QStringLiteral("2")) << 2 << "2";
        QTest::newRow("negative is the first") << QVariant(QStringLiteral("-3")) << 0 << "0";
    }
    void storedIndexIsSelectedAtBuild()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, selected);
        QFETCH(QString, storedAfter);
        UserDefaults::standard().setObject(stored, QStringLiteral("MRVTQLastChannelIndex"));
        Fixture f(titles(4));
        QCOMPARE(f.host->selected, QList<int>{selected});
        // The channel id is 100 plus the tab index, for example 102 for the third tab.
        QCOMPARE(f.strip()->userSelectedChannelID(), 100 + selected);
        // QTRY is used because the scroll to the stored page may finish after the build.
        QTRY_COMPARE(f.strip()->rootScrollView()->contentOffset().x(), selected * f.pageWidth());
        // Built before it was shown, the strip still puts the marker under the tab.
        QCOMPARE(f.strip()->markerFrame().x(), f.strip()->tabFrame(selected).x() - 3.5);
        // After the build, the key holds the selected index as text.
        QCOMPARE(UserDefaults::standard().stringForKey(QStringLiteral("MRVTQLastChannelIndex")), storedAfter);
    }

    void tappingATabScrollsToItsPage()
    {
        Fixture f(titles(4));
        QWidget *tab = f.strip()->tabAt(2);
        // Taps at the tab's centre, mapped into the window's coordinates, where Finger delivers
        // the tap.
        Finger(f.window.get()).tap(tab->mapTo(f.window.get(), tab->rect().center()));
        QTRY_COMPARE(f.strip()->rootScrollView()->contentOffset().x(), 2 * f.pageWidth());
        // First the build's 0, then the tap's 2.
        QCOMPARE(f.host->selected, (QList<int>{0, 2}));
        // The marker followed the pages to the third tab.
        QTRY_COMPARE(f.strip()->markerFrame().x(), f.strip()->tabFrame(2).x() - 3.5);
        // The selected tab again: nowhere to go, but the delegate hears it again.
        Finger(f.window.get()).tap(tab->mapTo(f.window.get(), tab->rect().center()));
        QTRY_COMPARE(f.host->selected, (QList<int>{0, 2, 2}));
        grabScreenshot(f.window.get(), QStringLiteral("tab_strip_third_tab"));
    }

    void halfWayTheMarkerSplitsBothTabs()
    {
        Fixture f(titles(3));
        // Half a page along, the marker should lie midway between the first two tabs, within half
        // a point.
        f.strip()->rootScrollView()->setContentOffset(QPointF(f.pageWidth() / 2, 0));
        const QRectF t0 = f.strip()->tabFrame(0);
        const QRectF t1 = f.strip()->tabFrame(1);
        const QRectF marker = f.strip()->markerFrame();
        QVERIFY(qAbs(marker.x() - ((t0.x() + t1.x()) / 2 - 3.5)) < 0.5);
        const QColor selected = QColor::fromRgb(BSThemeManager::getThemeColor("HomePage_switch_channel_textColor_pre"));
        const QColor normal = BSThemeManager::getColorWithColorUse("HomePage_switch_channel_textColor_nor");
        GradientLabel *first = f.strip()->tabAt(0);
        GradientLabel *second = f.strip()->tabAt(1);
        // A tab the marker partly covers gets two colour stops. For the first tab the covered part
        // is on its right, so the split sits at 1 − covered / width. For example, a 40-wide tab
        // covered for 10 points splits at 0.75.
        if (marker.contains(QPointF(t0.right(), t0.center().y()))) {
            QCOMPARE(first->colors(), (QList<QColor>{normal, selected}));
            QVERIFY(qAbs(first->startPoint().x() - (1 - (t0.right() - marker.x()) / t0.width())) < 1e-9);
        } else {
            QCOMPARE(first->colors(), (QList<QColor>{normal, normal}));
        }
        if (marker.contains(QPointF(t1.x(), t1.center().y()))) {
            QCOMPARE(second->colors(), (QList<QColor>{selected, normal}));
            // For the second tab the covered part is on its left, so the split is the covered
            // width over the tab width.
            QVERIFY(qAbs(second->startPoint().x() - (marker.right() - t1.x()) / t1.width()) < 1e-9);
        }
        // The start and end points coincide, which gives a hard edge between the two colours
        // rather than a blend.
        QCOMPARE(first->startPoint(), first->endPoint());
    }

    void swipingSelectsThePageAndTheFirstPageHandsItsPanOver()
    {
        Fixture f(titles(3));
        Finger finger(f.window.get());
        // A swipe right on the first page goes to the delegate at every change.
        finger.drag({100, 300}, {260, 300}, 8, 12, 150);
        QVERIFY(f.host->leftEdge.contains(GestureRecognizer::State::Began));
        QVERIFY(f.host->leftEdge.contains(GestureRecognizer::State::Changed));
        QCOMPARE(f.host->leftEdge.last(), GestureRecognizer::State::Ended);
        // A rightward drag on the first page leaves the pages where they were and goes to the
        // delegate instead.
        QCOMPARE(f.strip()->rootScrollView()->contentOffset().x(), 0.0);
        f.host->leftEdge.clear();

        // A leftward drag moves to page 1, which is reported as selection 1 and channel id 101.
        finger.drag({300, 300}, {60, 300});
        QTRY_COMPARE(f.host->selected.last(), 1);
        QCOMPARE(f.strip()->rootScrollView()->contentOffset().x(), f.pageWidth());
        QCOMPARE(f.strip()->userSelectedChannelID(), 101);
        // Once the pages have left the first one, the rest of the drag stays theirs.
        QVERIFY(!f.host->leftEdge.contains(GestureRecognizer::State::Ended));
    }

    void aSingleTabHandsEveryDragOver()
    {
        Fixture f(titles(1));
        // With only one tab, even a leftward drag goes to the delegate, and the offset stays at 0.
        Finger(f.window.get()).drag({300, 300}, {120, 300});
        QVERIFY(!f.host->leftEdge.isEmpty());
        QCOMPARE(f.strip()->rootScrollView()->contentOffset().x(), 0.0);
    }

    void noPagesNoTabsNoSelection()
    {
        Fixture f({});
        // With no pages there is no tab 0 and no selection is reported.
        QVERIFY(f.strip()->tabAt(0) == nullptr);
        QVERIFY(f.host->selected.isEmpty());
    }

    // A right-side button stands at the end of the tab row in its own width
    // and the row's height; the row narrows by that width, the tabs keep
    // their places.
    void rightSideButtonNarrowsTheTabRow()
    {
        Fixture f(titles(3));
        const int width = f.strip()->width();
        const QRectF lastTab = f.strip()->tabFrame(2);
        // A QPointer, so the test can see the first button being deleted once the second replaces
        // it.
        QPointer<QPushButton> first = new QPushButton;
        first->resize(40, 20);
        f.strip()->setRigthSideButton(first);
        QCOMPARE(first->parentWidget(), f.strip());
        QVERIFY(first->isVisible());
        QCOMPARE(first->property("tag").toInt(), SUNSlideSwitchView::RightSideButtonTag);
        // The button takes its own width of 40 but the row's height, not its own 20.
        QCOMPARE(first->geometry(), QRect(width - 40, 0, 40, SUNSlideSwitchView::TopHeight));
        QCOMPARE(f.strip()->topScrollView()->geometry(), QRect(0, 0, width - 40, SUNSlideSwitchView::TopHeight));
        QCOMPARE(f.strip()->tabFrame(2), lastTab);

        auto *second = new QPushButton;
        second->resize(60, 10);
        f.strip()->setRigthSideButton(second);
        // The old button is deleted, possibly later, so the check waits for the pointer to clear.
        QTRY_VERIFY(!first);
        QCOMPARE(f.strip()->rigthSideButton(), second);
        // Narrowing the strip by 20 re-places the 60-wide button at width − 20 − 60 = width − 80,
        // and the row narrows to the same width.
        f.strip()->resize(width - 20, f.strip()->height());
        QCOMPARE(second->geometry(), QRect(width - 80, 0, 60, SUNSlideSwitchView::TopHeight));
        QCOMPARE(f.strip()->topScrollView()->width(), width - 80);
        // Rebuilt, the new row keeps clear of it.
        f.strip()->initValues();
        f.strip()->buildUI();
        QCOMPARE(f.strip()->topScrollView()->width(), width - 80);
    }

    // Six hex digits give a colour; text that is not hex and a null string both give black.
    void colorFromHexRGB_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red") << "c8102e" << QColor(0xc8, 0x10, 0x2e);
        QTest::newRow("not hex") << "zzzzzz" << QColor(Qt::black);
        QTest::newRow("null") << QString() << QColor(Qt::black);
    }
    void colorFromHexRGB()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QCOMPARE(SUNSlideSwitchView::colorFromHexRGB(text), colour);
    }
};

LANYU_TEST(TestSlideSwitch)
#include "tst_slide_switch.moc"
