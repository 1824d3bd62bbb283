#include "WalkFixture.h"
#include "app/AppDelegate.h"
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
#include <QTemporaryDir>
#include <QTest>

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
            startReader(m_control, home.path(), {QStringLiteral("--push"), writeArticlePayload(dir)},
                        outputDirectory() + QStringLiteral("/session_end_%1.log").arg(QTest::currentDataTag()));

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
        const QString caches = inHome(home.path(), [] { return TQDocumentManager::tessoGetCache(); });
        const QString database = caches + QLatin1Char('/') + QLatin1String(VqDBManager::databaseName);
        QVERIFY(QFileInfo::exists(database));
        QVERIFY2(!QFileInfo::exists(database + QStringLiteral("-wal")), qPrintable(database));
        // The day's log holds the information lines, the launch's and the end's.
        QByteArray log;
        const QDir logs(caches + QStringLiteral("/Logs"));
        for (const QString &name : logs.entryList({QStringLiteral("lanyu-reader_*.log")}, QDir::Files)) {
            QFile file(logs.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            log += file.readAll();
        }
        QVERIFY2(log.contains("[info]") && log.contains("push message handled"), log.constData());
        QVERIFY2(log.contains(
                     QStringLiteral("%1 received: the app quits").arg(QLatin1String(QTest::currentDataTag())).toUtf8()),
                 log.constData());
        QVERIFY2(log.contains("the app ends"), log.constData());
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
        app.didFinishLaunchingWithOptions({{"msg_type", "4"}, {"article_id", QString::number(kPushedArticle)}});
        Window *window = app.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        DetailViewController *page = nullptr;
        QVERIFY(waitFor(
            [&] {
                NavigationController *centre = app.centerStack();
                page = centre ? qobject_cast<DetailViewController *>(centre->topViewController()) : nullptr;
                return page && page->isOnScreen() && page->loadingCover() && page->loadingCover()->isHidden();
            },
            60000));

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
};

LANYU_TEST(TestSessionEnd)
#include "tst_session_end.moc"
