/*
 * Tests for alert views, action sheets and popovers: how their buttons are indexed and laid out,
 * how a long message fits on a small screen, the order of delegate callbacks, when the overlays
 * delete themselves, and which window they attach to. Recorder implements all three delegate
 * interfaces and logs each callback as a string, so a test can compare the exact sequence of
 * calls. longMessage, inside and wheelDown supply a long text, a containment check and a synthetic
 * wheel event. Tests that expect an overlay to delete itself hold it in a QPointer and wait for
 * the pointer to become null.
 */
#include "ScreenFixtures.h"
#include "platform/widgets/ActionSheet.h"
#include "platform/widgets/AlertView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/ScrollingBlock.h"
#include "platform/widgets/Window.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

using lanyu::test::click;
using lanyu::test::find;
using lanyu::test::waitFor;

namespace {

// Records every call as "<tag> <what> <index>".
struct Recorder : AlertViewDelegate, ActionSheetDelegate, PopoverDelegate
{
    // Entries are kept in arrival order, and tests compare the whole list, so an extra, missing or
    // reordered callback fails.
    QStringList calls;
    void alertView(AlertView *alert, int index) override
    {
        calls << QStringLiteral("%1 clicked %2").arg(alert->tag()).arg(index);
    }
    void alertViewWillDismiss(AlertView *alert, int index) override
    {
        calls << QStringLiteral("%1 will %2").arg(alert->tag()).arg(index);
    }
    void alertViewDidDismiss(AlertView *alert, int index) override
    {
        calls << QStringLiteral("%1 did %2").arg(alert->tag()).arg(index);
    }
    void actionSheet(ActionSheet *sheet, int index) override
    {
        calls << QStringLiteral("%1 sheet %2").arg(sheet->tag()).arg(index);
    }
    // A popover carries no tag here, so its entry is a fixed string.
    void popoverViewDidDismiss(Popover *) override { calls << QStringLiteral("popover gone"); }
};

// A long update description or push message: sentences, as a server writes them.
QString longMessage()
{
    QString text;
    // Numbered sentences are appended until the text reaches at least 20000 characters. The last
    // sentence usually overshoots, and left(20000) trims the result to exactly 20000.
    for (int i = 0; text.size() < 20000; ++i)
        text += QStringLiteral("%1. 修复了若干已知问题，提升了阅读页面的稳定性与流畅度。 ").arg(i);
    return text.left(20000);
}

// The widget lies wholly inside the window.
bool inside(QWidget *widget, QWidget *window)
{
    // The widget's rectangle, mapped into window coordinates, must lie within window->rect(). A
    // null widget gives false, so a failed find fails the check instead of crashing.
    return widget && window->rect().contains(QRect(widget->mapTo(window, QPoint()), widget->size()));
}

// A wheel turn down over the widget.
void wheelDown(QWidget *widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // A y angle delta of -120 is one wheel notch scrolling down. The event is aimed at the
    // widget's centre and delivered synchronously through sendEvent.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(0, -120), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

} // namespace

class TestAlerts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buttonIndicesFollowTheCancelButton_data()
    {
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("cancelIndex");
        // The cancel title always takes index 0 and the other titles follow it. An empty cancel
        // title adds no button and gives a cancel index of -1.
        QTest::newRow("one button") << "确定" << QStringList() << QStringList{"确定"} << 0;
        QTest::newRow("cancel and another")
            << "下次提醒" << QStringList{"马上升级"} << QStringList{"下次提醒", "马上升级"} << 0;
        QTest::newRow("no cancel") << "" << QStringList{"更新"} << QStringList{"更新"} << -1;
        QTest::newRow("three") << "取消" << QStringList{"a", "b"} << QStringList{"取消", "a", "b"} << 0;
    }
    void buttonIndicesFollowTheCancelButton()
    {
        QFETCH(QString, cancel);
        QFETCH(QStringList, others);
        QFETCH(QStringList, expected);
        QFETCH(int, cancelIndex);
        // The alert has no delegate and is never shown, so only the index bookkeeping is checked.
        AlertView alert("提示", "m", nullptr, cancel, others);
        QCOMPARE(alert.numberOfButtons(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(alert.buttonTitleAtIndex(i), expected.at(i));
        QCOMPARE(alert.cancelButtonIndex(), cancelIndex);
    }

    void aButtonTellsTheDelegateWithTheTagAndGoes()
    {
        QWidget window;
        window.resize(375, 667);
        window.show();
        Recorder recorder;
        // QPointer lets the final waitFor notice when both alerts have deleted themselves after
        // dismissal.
        QPointer<AlertView> first = new AlertView("版本更新", "有新版本", &recorder, "下次提醒", {"马上升级"});
        first->setTag(101);
        first->show(&window);
        QPointer<AlertView> second = new AlertView("提示", "恭喜您注册成功", &recorder, "确定");
        second->setTag(100);
        second->show(&window);
        QVERIFY(first->isVisible() && second->isVisible());

        // Two buttons stand side by side, cancel on the left.
        auto *cancel = find<QPushButton>(first->view(), "alertButton0");
        auto *upgrade = find<QPushButton>(first->view(), "alertButton1");
        QVERIFY(cancel && upgrade);
        QCOMPARE(upgrade->text(), QStringLiteral("马上升级"));
        QVERIFY(cancel->mapTo(&window, QPoint()).x() < upgrade->mapTo(&window, QPoint()).x());
        QCOMPARE(cancel->mapTo(&window, QPoint()).y(), upgrade->mapTo(&window, QPoint()).y());

        // The second alert is clicked first, so its three entries come before the first alert's.
        // Each click yields clicked, will and did in that order, all with the same index.
        QVERIFY(click(second->view(), "alertButton0"));
        QVERIFY(click(upgrade));
        QCOMPARE(recorder.calls,
                 QStringList({"100 clicked 0", "100 will 0", "100 did 0", "101 clicked 1", "101 will 1", "101 did 1"}));
        QVERIFY(waitFor([&] { return !first && !second; }));
    }

    // Three or more buttons stand one above the other, cancel at the bottom.
    void moreButtonsStackWithCancelLast()
    {
        QWidget window;
        window.resize(375, 667);
        window.show();
        // The cancel title takes index 0 and the two others take indices 1 and 2.
        auto *alert = new AlertView("澜屿晨报推送消息", "台风今夜登陆", nullptr, "忽略", {"查看", "稍后"});
        alert->show(&window);
        QList<QPoint> at;
        for (int i = 0; i < 3; ++i) {
            auto *button = find<QPushButton>(alert->view(), QStringLiteral("alertButton%1").arg(i));
            QVERIFY(button);
            at.append(button->mapTo(&window, QPoint()));
        }
        QCOMPARE(at.at(1).x(), at.at(0).x());
        QCOMPARE(at.at(2).x(), at.at(0).x());
        QVERIFY(at.at(1).y() < at.at(2).y());
        // Button 1 sits above button 2, and cancel (index 0) sits below both.
        QVERIFY(at.at(2).y() < at.at(0).y());
        // The alert has no delegate, so the test dismisses it explicitly.
        alert->dismissWithClickedButtonIndex(0);
    }

    // A message longer than the screen scrolls inside an alert that fits the
    // smallest screen; its buttons stay on it and answer.
    void longMessageScrollsAndButtonsStayOnScreen_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::newRow("one button") << QStringList();
        QTest::newRow("side by side") << QStringList{"更新"};
        QTest::newRow("stacked") << QStringList{"更新", "稍后"};
    }
    void longMessageScrollsAndButtonsStayOnScreen()
    {
        QFETCH(QStringList, others);
        // 320 by 480 is the smallest screen. Because show() is called with no argument, the alert
        // goes onto this window once it has been made key.
        Window window(QSize(320, 480));
        window.makeKeyAndVisible();
        Recorder recorder;
        QPointer<AlertView> alert = new AlertView("版本更新", longMessage(), &recorder, "忽略", others);
        alert->show();
        QWidget *card = find<QWidget>(alert->view(), "alertCard");
        QVERIFY(inside(card, &window));
        QVERIFY(card->mapTo(&window, QPoint()).y() >= 20); // clear of the status bar
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            QVERIFY2(inside(find<QPushButton>(alert->view(), QStringLiteral("alertButton%1").arg(i)), &window),
                     qPrintable(QString::number(i)));

        auto *texts = find<ScrollingBlock>(alert->view(), "alertTexts");
        QVERIFY(texts);
        // Content more than ten times the visible height shows that the message is clipped and
        // scrolled rather than stretching the card.
        QVERIFY(texts->contentSize().height() > 10 * texts->height());
        auto *message = find<QLabel>(alert->view(), "alertMessage");
        const int before = message->mapTo(&window, QPoint()).y();
        wheelDown(texts);
        // waitFor allows the scroll to take effect after the wheel event returns. The message
        // label must move up from its earlier position.
        QVERIFY(waitFor([&] { return message->mapTo(&window, QPoint()).y() < before; }));
        lanyu::test::grabScreenshot(&window, QStringLiteral("alert_long_message_") + QTest::currentDataTag());

        // With no other titles this is index 0, the cancel button. Otherwise it is index 1 or 2,
        // the last title in the list.
        const int last = alert->numberOfButtons() - 1;
        QVERIFY(click(alert->view(), QStringLiteral("alertButton%1").arg(last)));
        // No tag is ever set on this alert, so the recorded tag is 0.
        QCOMPARE(recorder.calls.first(), QStringLiteral("0 clicked %1").arg(last));
        QVERIFY(waitFor([&] { return !alert; }));
    }

    // A short message keeps the alert its natural size, nothing to scroll.
    void shortMessageDoesNotScroll()
    {
        Window window(QSize(320, 480));
        window.makeKeyAndVisible();
        auto *alert = new AlertView("提示", "恭喜您注册成功", nullptr, "确定");
        alert->show();
        auto *texts = find<ScrollingBlock>(alert->view(), "alertTexts");
        // The text block is exactly as tall as its content, so there is nothing to scroll.
        QCOMPARE(texts->height(), int(texts->contentSize().height()));
        QVERIFY(texts->height() < 120);
        alert->dismissWithClickedButtonIndex(0);
    }

    // A sheet under a long title fits the screen too, its buttons on it.
    void longSheetTitleScrolls()
    {
        Window window(QSize(320, 480));
        window.makeKeyAndVisible();
        Recorder recorder;
        // The destructive title takes index 0, the two others take 1 and 2, and cancel comes last
        // at 3, as the indices checked in sheetOrdersDestructiveFirstAndCancelLast confirm.
        auto *sheet = new ActionSheet(longMessage(), &recorder, "取消", "删除", {"微博", "微信"});
        sheet->showInView(&window);
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            QVERIFY2(inside(find<QWidget>(sheet->view(), QStringLiteral("actionSheetButton%1").arg(i)), &window),
                     qPrintable(QString::number(i)));
        auto *texts = find<ScrollingBlock>(sheet->view(), "actionSheetTexts");
        QVERIFY(inside(texts, &window));
        QVERIFY(texts->mapTo(&window, QPoint()).y() >= 20);
        QVERIFY(texts->contentSize().height() > texts->height());
        // Button 1 is the first of the other titles, and it is recorded with the default tag 0.
        QVERIFY(click(sheet->view(), "actionSheetButton1"));
        QCOMPARE(recorder.calls, QStringList{"0 sheet 1"});
    }

    void closingTheWindowTakesTheAlertAlong()
    {
        auto *window = new QWidget;
        window->show();
        QPointer<AlertView> alert = new AlertView("t", "m", nullptr, "确定");
        alert->show(window);
        // Deleting the window must take the alert with it. waitFor allows that deletion to happen
        // later in the event loop.
        delete window;
        QVERIFY(waitFor([&] { return !alert; }));
    }

    void sheetOrdersDestructiveFirstAndCancelLast()
    {
        QWidget window;
        window.resize(375, 667);
        window.show();
        Recorder recorder;
        auto *sheet = new ActionSheet("分享", &recorder, "取消", "删除", {"微博", "微信"});
        sheet->setTag(7);
        // Indices are fixed before the sheet is shown: destructive first at 0, the others at 1 and
        // 2, and cancel last at 3.
        QCOMPARE(sheet->destructiveButtonIndex(), 0);
        QCOMPARE(sheet->cancelButtonIndex(), 3);
        sheet->showInView(&window);
        QWidget *cancel = find<QWidget>(sheet->view(), "actionSheetButton3");
        QWidget *weibo = find<QWidget>(sheet->view(), "actionSheetButton1");
        QVERIFY(cancel->mapTo(&window, QPoint()).y() > weibo->mapTo(&window, QPoint()).y());
        // The bottom edge of the cancel button must not fall below the bottom of the window.
        QVERIFY(cancel->mapTo(&window, cancel->rect().bottomLeft()).y() <= window.height());

        // A tap on the dimmed screen is the cancel button.
        QVERIFY(click(sheet->view(), QPoint(10, 10)));
        QCOMPARE(recorder.calls, QStringList{"7 sheet 3"});
    }

    void popoverPointsAtItsPointAndGoesOnATapOutside()
    {
        QWidget page;
        page.resize(375, 667);
        page.show();
        Recorder recorder;
        auto *content = new QWidget;
        content->resize(280, 400);
        QPointer<Popover> popover = new Popover(&recorder);
        // This point sits 44 above the bottom of the 667-high page, where a toolbar's top edge
        // would be.
        const QPoint toolbarTop(300, 623);
        popover->showAtPoint(toolbarTop, &page, content);
        QWidget *bubble = popover->bubble();
        const QRect shown(bubble->mapTo(&page, QPoint()), bubble->size());
        QVERIFY(!popover->pointsUp());
        // QRect::bottom() is inclusive, so adding 1 gives the first row below the bubble. That row
        // must equal the point's y, meaning the bubble ends exactly at the point.
        QCOMPARE(shown.bottom() + 1, toolbarTop.y());
        QVERIFY(shown.left() >= 0 && shown.right() < page.width());
        // Showing the content inside the bubble must not resize it.
        QCOMPARE(content->size(), QSize(280, 400));

        // A popover near the top opens below its point.
        auto *other = new Popover;
        auto *small = new QWidget;
        small->resize(100, 50);
        // A point only 30 from the top leaves no room above it for the bubble, so the popover
        // opens below and points up.
        other->showAtPoint(QPoint(50, 30), &page, small);
        QVERIFY(other->pointsUp());
        other->dismiss();

        // The bubble's parent covers the page, so a tap at (10, 10) falls outside the bubble and
        // dismisses the popover.
        QVERIFY(click(popover->bubble()->parentWidget(), QPoint(10, 10)));
        QCOMPARE(recorder.calls, QStringList{"popover gone"});
        QVERIFY(waitFor([&] { return !popover; }));
    }

    // While a phone window exists, alerts, sheets and popovers cover the
    // whole of it, whichever view or other top-level they are shown from,
    // and its status bar stays on top.
    void overlaysGoOnThePhoneWindow()
    {
        auto *screen = new ViewController;
        auto window = showWindow(new NavigationController(screen));
        // The navigation controller's window must have become the key window, which is where
        // overlays are expected to go.
        QCOMPARE(Window::keyWindow(), window.get());
        QWidget *page = screen->view();
        auto *toolbar = new QWidget(page);
        toolbar->setGeometry(0, page->height() - 44, page->width(), 44);
        toolbar->show();
        // A second top-level window is activated so that the phone window is not the active one.
        // Overlays shown from it must still land on the phone window.
        QWidget other;
        other.resize(200, 200);
        other.show();
        other.activateWindow();
        // The overlay must be a direct child of the window and cover all of it. Sibling order in
        // children() is stacking order, later above earlier, so the status bar must come after the
        // overlay.
        const auto onWindowBelowStatusBar = [&](QWidget *overlay) {
            const QObjectList stack = window->children();
            return overlay->parentWidget() == window.get() && overlay->geometry() == window->rect() &&
                   stack.indexOf(window->statusBar()) > stack.indexOf(overlay);
        };

        Recorder recorder;
        auto *alert = new AlertView("提示", "恭喜您注册成功", &recorder, "确定");
        alert->show();
        QVERIFY(onWindowBelowStatusBar(alert->view()));
        alert->dismissWithClickedButtonIndex(0);
        auto *elsewhere = new AlertView("提示", "m", &recorder, "确定");
        elsewhere->show(&other);
        QVERIFY(onWindowBelowStatusBar(elsewhere->view()));
        elsewhere->dismissWithClickedButtonIndex(0);

        auto *sheet = new ActionSheet("分享到", &recorder, "取消", QString(), {"新浪微博"});
        sheet->showInView(page);
        QVERIFY(onWindowBelowStatusBar(sheet->view()));
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex());

        auto *content = new QWidget;
        content->resize(200, 100);
        QPointer<Popover> popover = new Popover(&recorder);
        // The point is given in toolbar coordinates, so (300, 0) lies on the toolbar's top edge.
        popover->showAtPoint(QPoint(300, 0), toolbar, content);
        QVERIFY(onWindowBelowStatusBar(popover->view()));
        const QRect bubble(popover->bubble()->mapTo(window.get(), QPoint()), popover->bubble()->size());
        QCOMPARE(bubble.bottom() + 1, toolbar->mapTo(window.get(), QPoint()).y());
        // A tap on the navigation bar, outside the screen's page, dismisses it.
        recorder.calls.clear();
        QVERIFY(click(popover->view(), QPoint(10, 40)));
        QCOMPARE(recorder.calls, QStringList{"popover gone"});
        QVERIFY(waitFor([&] { return !popover; }));

        // A screen presented while an alert shows goes under the alert.
        QPointer<AlertView> pending = new AlertView("发现新版本", "m", &recorder, "下次提醒", {"马上升级"});
        pending->show();
        auto *modal = new ViewController;
        // The modal screen is presented without animation, so it is in the window's children at
        // once.
        screen->present(modal, false);
        const QObjectList stack = window->children();
        // A later position among the children means the alert stays above the newly presented
        // screen.
        QVERIFY(stack.indexOf(pending->view()) > stack.indexOf(modal->view()));
        QVERIFY(onWindowBelowStatusBar(pending->view()));
        QVERIFY(click(pending->view(), "alertButton1"));
        QVERIFY(waitFor([&] { return !pending; }));
    }
};

LANYU_TEST(TestAlerts)
#include "tst_alerts.moc"
