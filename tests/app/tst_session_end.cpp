#include "WalkFixture.h"
#include "app/AppDelegate.h"
#include "app/HomeHandOver.h"
#include "platform/core/FirstFrameProbe.h"
#include "platform/core/HomeLock.h"
#include "platform/core/QuitSignals.h"
#include "platform/core/Settings.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "reading/FontSizeSettingView.h"
#include "reading/PopoverMoreView.h"
#include "reading/detail/DetailPanels.h"
#include "store/SettingValue.h"
#include "store/VqDBManager.h"
#include "support/AppServerFixture.h"
#include "support/HomeGuides.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"
#include "util/TQDocumentManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

using namespace lanyu::test;
using namespace walk;

namespace {

// Runs work with the process's sandbox home at home: the records of a
// launched reader are read where it keeps them.
template <typename Work> auto inHome(const QString &home, Work work)
{
    const QByteArray own = qgetenv("LANYU_HOME");
    qputenv("LANYU_HOME", home.toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("LANYU_HOME", own); });
    return work();
}

std::optional<float> storedFontSize()
{
    const std::optional<SettingValue> record = SettingValue::readSettingValue();
    return record ? std::optional<float>(record->fontSize) : std::nullopt;
}

// The caches folder of the reader whose home is home.
QString cachesOf(const QString &home)
{
    return inHome(home, [] { return TQDocumentManager::tessoGetCache(); });
}

// What the reader whose home is home wrote in its day's logs.
QByteArray dayLogOf(const QString &home)
{
    QByteArray log;
    const QDir logs(cachesOf(home) + QStringLiteral("/Logs"));
    for (const QString &name : logs.entryList({QStringLiteral("lanyu-reader_*.log")}, QDir::Files)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            log += file.readAll();
    }
    return log;
}

// The standard error of the reader this test function launches.
QString launchLog()
{
    QString tag = QString::fromLatin1(QTest::currentDataTag());
    tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    return outputDirectory() +
           QStringLiteral("/session_end_%1_%2.log").arg(QString::fromLatin1(QTest::currentTestFunction()), tag);
}

// The environment of a launch that stops itself at each of the start-up
// steps named (FirstFrameProbe), saying "mark <step>" on its standard error
// just before.
QProcessEnvironment stoppingAt(const QByteArray &steps)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANYU_PROBE_STOP_AT"), QString::fromLatin1(steps));
    env.insert(QStringLiteral("LANYU_PROBE_MARKS"), QStringLiteral("1"));
    env.insert(QStringLiteral("LANYU_PROBE_T0"), QString::number(FirstFrameProbe::steadyNanoseconds()));
    return env;
}

// Whether the launched reader has stopped itself at step.
bool stoppedAt(const QProcess &app, const QByteArray &step)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(app.processId()));
    QFile errors(launchLog());
    if (!stat.open(QIODevice::ReadOnly) || !errors.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    const qsizetype afterName = fields.lastIndexOf(')'); // the state follows the program's name
    return afterName > 0 && fields.mid(afterName + 2, 1) == "T" &&
           errors.readAll().contains(QByteArray("mark " + step + ' '));
}

bool send(const QProcess &app, int signal)
{
    return ::kill(pid_t(app.processId()), signal) == 0;
}

} // namespace

// The app's end, however it comes: the window closed, a session's end
// (SIGTERM), Ctrl-C (SIGINT) or a closed terminal (SIGHUP). The reading page
// on show is left as a reader leaves it, the log is written out, the store
// closed, and the app ends with status 0.
class TestSessionEnd : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.startWithStore());
        Settings::shared().setValue(Settings::DataHost, m_control.server().hostAndPort());
    }
    void init()
    {
        QVERIFY(m_control.freshReader());
        QFile::remove(SettingValue::archivePath());
        // No newcomer guide lies over the page a test drives.
        markHomeGuidesSeen();
        UserDefaults::standard().setInteger(CheckVersionHelper::createAppVersion().toLongLong(),
                                            DetailViewController::appearVersionKey());
    }

    // The executable, launched on an article, is sent the signal: it ends
    // with status 0 as if its window had been closed.
    void signalsQuitAsClosingTheWindowDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalsQuitAsClosingTheWindowDoes()
    {
        QFETCH(int, signal);
        QTemporaryDir home;
        QTemporaryDir dir;
        std::unique_ptr<QProcess> app =
            startReader(m_control, home.path(), {QStringLiteral("--push"), writeArticlePayload(dir)}, launchLog());

        // The page is open: it asked for the article's body, and a home with
        // no settings record got one with no size chosen (the page shows 100).
        QVERIFY(waitFor([&] { return !m_control.log(1023).isEmpty(); }, kLaunchTimeout));
        QVERIFY(waitFor([&] { return inHome(home.path(), storedFontSize) == 0.0f; }, kLaunchTimeout));
        QCOMPARE(app->state(), QProcess::Running);

        QCOMPARE(::kill(pid_t(app->processId()), signal), 0);
        QVERIFY(app->waitForFinished(60000));
        QCOMPARE(app->exitStatus(), QProcess::NormalExit);
        QCOMPARE(app->exitCode(), 0);

        // The page was left as a reader leaves it: its size is kept.
        QCOMPARE(inHome(home.path(), storedFontSize), std::optional<float>(100.0f));
        // The store was closed: its journal folded into the file.
        const QString database = cachesOf(home.path()) + QLatin1Char('/') + QLatin1String(VqDBManager::databaseName);
        QVERIFY(QFileInfo::exists(database));
        QVERIFY2(!QFileInfo::exists(database + QStringLiteral("-wal")), qPrintable(database));
        // The day's log holds the information lines, the launch's and the end's.
        const QByteArray log = dayLogOf(home.path());
        QVERIFY2(log.contains("[info]") && log.contains("push message handled"), log.constData());
        QVERIFY2(log.contains(
                     QStringLiteral("%1 received: the app quits").arg(QLatin1String(QTest::currentDataTag())).toUtf8()),
                 log.constData());
        QVERIFY2(log.contains("the app ends"), log.constData());
    }

    // A signal that comes while the app starts, from main()'s first step to
    // the last before the event loop (the launch stopped there), is kept:
    // once the loop runs, the app quits in order, with status 0 and the
    // day's log saying why.
    void aSignalWhileStartingQuitsOnceTheLoopRuns_data()
    {
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM at the first step") << QByteArray("main") << int(SIGTERM);
        QTest::newRow("SIGINT with the home locked") << QByteArray("homeLock") << int(SIGINT);
        QTest::newRow("SIGHUP with the application made") << QByteArray("application") << int(SIGHUP);
        QTest::newRow("SIGTERM with the settings loaded") << QByteArray("settings") << int(SIGTERM);
        QTest::newRow("SIGINT with the first screen made") << QByteArray("firstScreen") << int(SIGINT);
    }
    void aSignalWhileStartingQuitsOnceTheLoopRuns()
    {
        QFETCH(QByteArray, step);
        QFETCH(int, signal);
        QTemporaryDir home;
        std::unique_ptr<QProcess> app = startReader(m_control, home.path(), {}, launchLog(), stoppingAt(step));
        QVERIFY(waitFor([&] { return stoppedAt(*app, step); }, kLaunchTimeout));
        QVERIFY(send(*app, signal));
        QVERIFY(send(*app, SIGCONT));
        QVERIFY(app->waitForFinished(kLaunchTimeout));
        QCOMPARE(app->exitStatus(), QProcess::NormalExit);
        QCOMPARE(app->exitCode(), 0);
        const QByteArray log = dayLogOf(home.path());
        QVERIFY2(log.contains(QByteArray(QuitSignals::nameOf(signal).toUtf8() + " received: the app quits")),
                 log.constData());
        QVERIFY2(log.contains("the app ends"), log.constData());
    }

    // A launch that ends before its event loop (its version asked, a wrong
    // option) and was sent a quit signal meanwhile ends as that signal asks,
    // as any command does on Ctrl-C, so that a script running it stops too.
    void aLaunchEndingEarlyEndsByTheSignal_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("version") << QStringList{QStringLiteral("--version")};
        QTest::newRow("wrong option") << QStringList{QStringLiteral("--screen"), QStringLiteral("1x1")};
    }
    void aLaunchEndingEarlyEndsByTheSignal()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        std::unique_ptr<QProcess> app = startReader(m_control, home.path(), arguments, launchLog(), stoppingAt("main"));
        QVERIFY(waitFor([&] { return stoppedAt(*app, "main"); }, kLaunchTimeout));
        QVERIFY(send(*app, SIGINT));
        QVERIFY(send(*app, SIGCONT));
        QVERIFY(app->waitForFinished(kLaunchTimeout));
        QCOMPARE(app->exitStatus(), QProcess::CrashExit);
        QCOMPARE(app->exitCode(), int(SIGINT));
    }

    // While the quit a signal asked for is under way (here it waits for the
    // event loop), the same signal again ends the app on the spot, as a
    // second Ctrl-C ends a quit that hangs.
    void aSecondSignalOfTheSameKindEndsTheApp()
    {
        QTemporaryDir home;
        std::unique_ptr<QProcess> app =
            startReader(m_control, home.path(), {}, launchLog(), stoppingAt("urlCache,firstScreen"));
        QVERIFY(waitFor([&] { return stoppedAt(*app, "urlCache"); }, kLaunchTimeout));
        QVERIFY(send(*app, SIGINT));
        QVERIFY(send(*app, SIGCONT));
        QVERIFY(waitFor([&] { return stoppedAt(*app, "firstScreen"); }, kLaunchTimeout));
        QVERIFY(send(*app, SIGINT));
        send(*app, SIGCONT); // for an app the signal left running
        QVERIFY(app->waitForFinished(kLaunchTimeout));
        QCOMPARE(app->exitStatus(), QProcess::CrashExit);
        QCOMPARE(app->exitCode(), int(SIGINT));
    }

    // A later launch waiting for the reader that holds its home (one that
    // never answers, here) stops waiting on a quit signal, as Ctrl-C stops
    // any command, rather than at the end of its wait.
    void aQuitSignalEndsTheWaitForTheHolder()
    {
        constexpr int kLongWait = 60000; // what the test takes should the signal not end the wait
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        HomeLock holder(home);
        QCOMPARE(holder.tryLock(), HomeLock::State::Held);
        std::signal(SIGINT, SIG_DFL);
        QuitSignals watch; // taken as main()'s first step takes them
        QCOMPARE(std::raise(SIGINT), 0);
        HomeLock lock(home);
        const HomeHandOver::Outcome outcome =
            inHome(home, [&] { return HomeHandOver::takeHomeOrHandOver(lock, std::nullopt, QUrl(), kLongWait); });
        QCOMPARE(outcome.kind, HomeHandOver::Outcome::Kind::Failed);
        QVERIFY2(outcome.message.startsWith(QStringLiteral("SIGINT received while waiting")),
                 qPrintable(outcome.message));
    }

    // The real reading page in the app's window, its text size chosen on its
    // font panel: the size is kept when the window is closed and when the
    // app is sent SIGTERM.
    void leavingWithTheAppKeepsTheChosenSize_data()
    {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("window closed") << false;
        QTest::newRow("SIGTERM") << true;
    }
    void leavingWithTheAppKeepsTheChosenSize()
    {
        QFETCH(bool, bySignal);
        // As a launch from a desktop has it, whatever this test was started with.
        std::signal(SIGTERM, SIG_DFL);
        AppDelegate app;
        app.setApplicationActiveOverride(false);
        app.quitOnSignals();
        DetailViewController *page = launchOnPushedArticle(app);
        QVERIFY(page);
        Window *window = app.window();

        tapFree(page->buttonMore());
        QVERIFY(waitFor([&] { return panelUp(page->panels()->moreBackView()); }));
        tapFree(findWidget(page->panels()->moreView(), QStringLiteral("moreFontSizeItem")));
        QVERIFY(waitFor([&] { return panelUp(page->panels()->changeFontBackView()); }));
        Slider *slider = page->panels()->fontSizeView()->fontSizeSlider();
        const double at =
            (slider->value() - slider->minimumValue()) / (slider->maximumValue() - slider->minimumValue());
        const int y = slider->height() / 2;
        Finger(window).drag(slider->mapTo(window, QPoint(int(15 + at * (slider->width() - 30)), y)),
                            slider->mapTo(window, QPoint(slider->width() + 20, y)));
        const float chosen = slider->value();
        QVERIFY2(chosen > 140, qPrintable(QString::number(chosen)));
        QCOMPARE(page->fontSize(), chosen);
        QCOMPARE(storedFontSize(), std::optional<float>(0.0f)); // kept only when the page is left

        if (bySignal)
            QCOMPARE(std::raise(SIGTERM), 0);
        else
            window->close();
        QVERIFY(waitFor([&] { return !window->isVisible(); }));
        QCOMPARE(storedFontSize(), std::optional<float>(chosen));
    }

    // A signal read before the application's loop runs (here by the test's
    // own turns of events, as a loop of the launch's own would) closes the
    // window then, and the quit, which Qt drops outside exec(), waits for the
    // loop: once it runs, it ends at once, in order. Last, as the app's end
    // closes what the process shares.
    void aQuitAskedBeforeTheLoopTakesEffectOnceItRuns()
    {
        std::signal(SIGTERM, SIG_DFL);
        AppDelegate app;
        app.quitOnSignals();
        app.didFinishLaunchingWithOptions({});
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        QCOMPARE(std::raise(SIGTERM), 0);
        QVERIFY(waitFor([&] { return !app.window()->isVisible(); }));

        QSignalSpy ending(qApp, &QCoreApplication::aboutToQuit);
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); }); // a limit for a failure only
        QCOMPARE(app.runEventLoop(), 0);
        QCOMPARE(ending.size(), 1);
    }
};

LANYU_TEST(TestSessionEnd)
#include "tst_session_end.moc"
