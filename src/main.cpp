#include "app/AppDelegate.h"
#include "app/AppOptions.h"
#include "platform/core/Settings.h"
#include "platform/services/PushClient.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <utility>

namespace {
// Runs a task once a widget of the window has painted, so that it never holds
// back the first frame.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *window, std::function<void()> task)
        : QObject(window)
        , m_window(window)
        , m_task(std::move(task))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_task && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window) {
            qApp->removeEventFilter(this);
            std::exchange(m_task, nullptr)();
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_task;
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the web engine needs it before the app exists
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lanyu-reader"));
    QApplication::setApplicationDisplayName(QStringLiteral("澜屿晨报"));
    QApplication::setApplicationVersion(QStringLiteral(LANYU_VERSION));

    const AppOptions options = AppOptions::parse(QCoreApplication::arguments());
    if (!options.ok) {
        std::fprintf(stderr, "lanyu-reader: %s\n", qPrintable(options.errorText));
        return 2;
    }
    if (!options.home.isEmpty())
        qputenv("LANYU_HOME", options.home.toLocal8Bit());

    const QString configFile = options.configFile.isEmpty() ? Settings::defaultUserConfigFile() : options.configFile;
    const bool haveConfig = !options.configFile.isEmpty() || QFileInfo::exists(configFile);
    QString settingsError;
    if (!Settings::shared().load(Settings::DefaultsResource, haveConfig ? configFile : QString(),
                                 options.settingOverrides(), &settingsError)) {
        std::fprintf(stderr, "lanyu-reader: %s\n", qPrintable(settingsError));
        return 2;
    }

    QVariantMap launchPayload;
    if (!options.pushFile.isEmpty()) {
        QString error;
        const std::optional<QVariantMap> payload = PushClient::readPayloadFile(options.pushFile, &error);
        if (!payload) {
            std::fprintf(stderr, "lanyu-reader: %s: %s\n", qPrintable(options.pushFile), qPrintable(error));
            return 2;
        }
        if (PushClient::sendToRunningInstance(*payload))
            return 0; // the running instance handles it
        launchPayload = *payload;
        PushClient::shared()->setLaunchPayload(launchPayload);
    }
    PushClient::shared()->listen();

    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions(launchPayload, options.screen);
    // Starting the web engine costs the first article most of a second; the
    // start screen's wait hides it, once the first frame is out. A push launch
    // opens its page at once instead.
    if (launchPayload.isEmpty() && delegate.window())
        new AfterFirstPaint(delegate.window(), [] { QTimer::singleShot(300, &DetailViewController::prepareWebView); });
    return QApplication::exec();
}
