#include "app/AppDelegate.h"
#include "app/AppOptions.h"
#include "app/HomeHandOver.h"
#include "app/VqWelcomeViewControViewController.h"
#include "platform/core/FirstFrameProbe.h"
#include "platform/core/HomeLock.h"
#include "platform/core/Log.h"
#include "platform/core/QuitSignals.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/ShaderCache.h"
#include "platform/services/PushClient.h"
#include "platform/widgets/WebEngineModule.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

void nameTheApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("lanyu-reader"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LANYU_VERSION));
}

// A launch that ends before its event loop runs: a quit signal taken by then
// ends it as the signal's default would (a shell sees the Ctrl-C); nothing
// of the app's is open yet to be left in order.
int endBeforeTheLoop(int status, const QString &message = {})
{
    QuitSignals::endIfReceived();
    if (!message.isEmpty())
        std::fprintf(stderr, "lanyu-reader: %s\n", qPrintable(message));
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    // A session's end (SIGTERM), Ctrl-C and a closed terminal are taken from
    // the first step on, so that one that comes while the app starts quits it
    // as closing its window does, once its event loop runs.
    QuitSignals::install();
    FirstFrameProbe::mark("main");
    // What is said before the log's file is open (the first look at the
    // home) reaches it too, not only the terminal.
    Log::keepEarlyWarnings();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // The options come first, with no application object, so that what needs
    // no window needs no display either.
    const AppOptions options = AppOptions::parse(arguments);
    if (options.infoOnly) {
        QuitSignals::endIfReceived();
        QCoreApplication core(argc, argv);
        nameTheApplication();
        AppOptions::showInfo(arguments);
    }
    if (!options.ok)
        return endBeforeTheLoop(2, options.errorText);
    if (!options.home.isEmpty())
        qputenv("LANYU_HOME", options.home.toLocal8Bit());

    std::optional<QVariantMap> launchPayload;
    if (!options.pushFile.isEmpty()) {
        QString error;
        launchPayload = PushClient::readPayloadFile(options.pushFile, &error);
        if (!launchPayload)
            return endBeforeTheLoop(2, QStringLiteral("%1: %2").arg(options.pushFile, error));
    }
    // One app per home: the first launch holds it for its life; a later one
    // hands its message, its URL or (a plain launch) the wish to see the app
    // to the holder and ends, with no display needed (a quit signal ends its
    // wait for the holder).
    HomeLock homeLock(Sandbox::homeDirectory());
    const HomeHandOver::Outcome outcome = HomeHandOver::takeHomeOrHandOver(homeLock, launchPayload, options.openUrl);
    if (outcome.kind != HomeHandOver::Outcome::Kind::Run)
        return endBeforeTheLoop(outcome.exitCode, outcome.message);
    FirstFrameProbe::mark("homeLock");
    const bool haveUrl = !options.openUrl.isEmpty();
    if (const QString problem = options.displayProblem(QProcessEnvironment::systemEnvironment()); !problem.isEmpty())
        return endBeforeTheLoop(1, problem);

    // Everything the reader writes stays in its home, the graphics driver's
    // shader cache too (read when the application object starts the driver),
    // in a folder of the app's own like every other, with no link in it that
    // the driver would write through. The environment is set before any
    // thread starts: a variable added later moves it under their getenv().
    if (qEnvironmentVariableIsEmpty("MESA_SHADER_CACHE_DIR")) {
        const QString shaderCache = Sandbox::cachesDirectory() + QStringLiteral("/mesa");
        if (ShaderCache::prepare(shaderCache))
            qputenv("MESA_SHADER_CACHE_DIR", shaderCache.toLocal8Bit());
        else
            qputenv("MESA_SHADER_CACHE_DISABLE", "true"); // rather none than one outside the home
    }
    WebEngineModule::prepareEnvironment();
    // The start screen's picture (which the first frame shows) decodes while
    // Qt starts: it needs no application object. The scale before there is a
    // screen is 1; the start screen asks again for its own. A push launch
    // shows no start screen.
    if (!launchPayload)
        VqWelcomeViewControViewController::prefetchHoldPicture(options.screen);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the web engine needs it before the app exists
    QApplication app(argc, argv);
    FirstFrameProbe::mark("application");
    nameTheApplication();
    QApplication::setApplicationDisplayName(QStringLiteral("澜屿晨报"));

    const QString configFile = options.configFile.isEmpty() ? Settings::defaultUserConfigFile() : options.configFile;
    const bool haveConfig = !options.configFile.isEmpty() || QFileInfo::exists(configFile);
    QString settingsError;
    if (!Settings::shared().load(Settings::DefaultsResource, haveConfig ? configFile : QString(),
                                 options.settingOverrides(), &settingsError))
        return endBeforeTheLoop(2, settingsError);

    if (launchPayload)
        PushClient::shared()->setLaunchPayload(*launchPayload);
    // Messages from later launches are taken once the first frame is out;
    // until then they wait for the socket (HomeHandOver).
    Window::afterLaunchFrame(PushClient::shared(), [] { PushClient::shared()->listen(); });

    FirstFrameProbe::mark("settings");
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions(launchPayload.value_or(QVariantMap()), options.screen);
    if (haveUrl)
        delegate.openURL(options.openUrl);
    // Starting the web engine costs the first article most of a second; the
    // start screen's wait hides it, once the first frame is out. A push launch
    // opens its page at once instead.
    if (!launchPayload && delegate.window())
        delegate.window()->afterFirstFrame(delegate.window(),
                                           [] { QTimer::singleShot(300, &DetailViewController::prepareWebView); });
    // The quit signals taken since the first step, and those to come, are
    // read in the event loop, never by a loop of the launch's own (where the
    // quit they ask for would wait for this one).
    return delegate.runEventLoop();
}
