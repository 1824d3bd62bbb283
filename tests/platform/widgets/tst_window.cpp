#include "ScreenFixtures.h"
#include "platform/widgets/PreparedText.h"
#include "support/ClockAt.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QTime>

using namespace lanyu::test;

namespace {

ViewController *darkScreen()
{
    auto *screen = new ViewController;
    QPalette pal = screen->view()->palette();
    pal.setColor(QPalette::Window, QColor(40, 40, 40));
    screen->view()->setPalette(pal);
    return screen;
}

// A point inside the battery's filled part, drawn in the status bar's ink.
QColor inkOf(Window *window)
{
    return window->grab().toImage().pixelColor(window->width() - 20, 10);
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Window::setStatusBarStyle(StatusBarStyle::Default); }

    void statusBarInkFollowsTheStyleAndStaysOnTop()
    {
        auto window = showWindow(darkScreen());
        QCOMPARE(Window::keyWindow(), window.get());
        QCOMPARE(window->size(), QSize(375, 667));
        QCOMPARE(inkOf(window.get()), QColor(Qt::black));
        Window::setStatusBarStyle(StatusBarStyle::LightContent);
        QCOMPARE(inkOf(window.get()), QColor(Qt::white));
        grabScreenshot(window.get(), "widgets-status-bar-light");

        // An overlay on the key window covers the screen but not the status bar.
        auto *overlay = new QWidget(Window::keyWindow());
        overlay->setAutoFillBackground(true);
        overlay->setGeometry(window->rect());
        overlay->show();
        QCOMPARE(inkOf(window.get()), QColor(Qt::white));
        QCOMPARE(window->grab().toImage().pixelColor(100, 300), overlay->palette().color(QPalette::Window));
        Window::setStatusBarHidden(true);
        QVERIFY(!window->statusBar()->isVisible());
        Window::setStatusBarHidden(false);
    }

    // The clock set on a worker ahead of the first frame looks as the one the
    // status bar draws itself, in both inks.
    void preparedClockLooksTheSame()
    {
        const ClockAt clock(QDateTime(QDate(2025, 6, 1), QTime(9, 41)));
        auto window = showWindow(darkScreen());
        const QRect bar = window->statusBar()->geometry();
        QList<QImage> drawnHere;
        for (StatusBarStyle style : {StatusBarStyle::Default, StatusBarStyle::LightContent}) {
            Window::setStatusBarStyle(style);
            drawnHere.append(window->grab(bar).toImage());
        }
        Window::prepareStatusBar(window->size());
        PreparedText::waitForAll();
        for (StatusBarStyle style : {StatusBarStyle::Default, StatusBarStyle::LightContent}) {
            Window::setStatusBarStyle(style);
            QCOMPARE(window->grab(bar).toImage(), drawnHere.at(int(style)));
        }
    }

    void replacingTheRootRetiresTheOldOne()
    {
        QStringList log;
        auto window = showWindow(new RecordingScreen("A", &log));
        QPointer<ViewController> a = window->rootViewController();
        window->setRootViewController(new RecordingScreen("B", &log));
        QVERIFY(!a);
        QCOMPARE(log, QStringList({"A:load", "A:willAppear", "A:didAppear", "A:willDisappear", "A:didDisappear",
                                   "A:deleted", "B:load", "B:willAppear", "B:didAppear"}));
        QCOMPARE(window->rootViewController()->view()->geometry(), window->rect());
    }

    // A root has appeared once it is on the screen: its viewDidAppear follows
    // the window's first frame, and work queued for that frame runs after it.
    void rootAppearsAfterTheFirstFrame()
    {
        QStringList log;
        Window window;
        window.setRootViewController(new RecordingScreen("A", &log));
        bool paintedFirst = false;
        window.afterFirstFrame(&window, [&] { paintedFirst = window.hasPaintedFirstFrame(); });
        bool ranForGone = false;
        {
            QObject context;
            Window::afterLaunchFrame(&context, [&] { ranForGone = true; });
        }
        window.makeKeyAndVisible();
        QCOMPARE(log, QStringList({"A:load", "A:willAppear"}));
        QVERIFY(!window.hasPaintedFirstFrame());
        QTRY_VERIFY(window.hasPaintedFirstFrame());
        QCOMPARE(log, QStringList({"A:load", "A:willAppear", "A:didAppear"}));
        QVERIFY(paintedFirst);
        QVERIFY(!ranForGone);

        // After the first frame, tasks wait only for the next turn of the loop.
        bool later = false;
        bool launchLater = false;
        window.afterFirstFrame(&window, [&] { later = true; });
        Window::afterLaunchFrame(&window, [&] { launchLater = true; });
        QVERIFY(!later && !launchLater);
        QTRY_VERIFY(later && launchLater);
    }

    // A root replaced before the first frame has appeared before it goes.
    void rootReplacedBeforeTheFirstFrame()
    {
        QStringList log;
        Window window;
        window.setRootViewController(new RecordingScreen("A", &log));
        window.makeKeyAndVisible();
        window.setRootViewController(new RecordingScreen("B", &log));
        QCOMPARE(log, QStringList({"A:load", "A:willAppear", "A:didAppear", "A:willDisappear", "A:didDisappear",
                                   "A:deleted", "B:load", "B:willAppear"}));
        QTRY_COMPARE(log.size(), 9);
        QCOMPARE(log.last(), QStringLiteral("B:didAppear"));
    }

    // The window takes the screen on show with it when it hides (the root,
    // or the screen presented over it) and brings that one back when shown
    // again; while it is being closed it says so, for screens that leave
    // for good then.
    void hidingTakesTheScreenOnShow_data()
    {
        QTest::addColumn<bool>("presented");
        QTest::newRow("the root") << false;
        QTest::newRow("presented over the root") << true;
    }
    void hidingTakesTheScreenOnShow()
    {
        QFETCH(bool, presented);
        QStringList log;
        auto window = showWindow(new RecordingScreen("A", &log));
        QString top = QStringLiteral("A");
        if (presented) {
            bool shown = false;
            window->rootViewController()->present(new RecordingScreen("B", &log), false, [&] { shown = true; });
            QTRY_VERIFY(shown);
            top = QStringLiteral("B");
        }
        log.clear();
        window->hide();
        QCOMPARE(log, QStringList({top + ":willDisappear", top + ":didDisappear"}));
        QVERIFY(!window->isClosing());
        log.clear();
        window->show();
        QTRY_COMPARE(log, QStringList({top + ":willAppear", top + ":didAppear"}));
        log.clear();
        QVERIFY(window->close());
        QCOMPARE(log, QStringList({top + ":willDisappear", top + ":didDisappear"}));
        QVERIFY(window->isClosing());
        window->show();
        QVERIFY(!window->isClosing());
    }

    void presentingNeedsAWindow()
    {
        ViewController offScreen;
        QPointer<ViewController> modal = new ViewController;
        QTest::ignoreMessage(QtWarningMsg, "ViewController: cannot present from a screen that is on no window");
        offScreen.present(modal, true, [] { QFAIL("nothing was presented"); });
        QVERIFY(!offScreen.presentedViewController());
        delete modal.data();
    }
};

LANYU_TEST(TestWindow)
#include "tst_window.moc"
