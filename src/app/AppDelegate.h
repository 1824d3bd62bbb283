#pragma once

#include "platform/widgets/AlertView.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

#include "common/DownloadState.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/widgets/Window.h"

class NavigationController;
struct Notification;
class ViewController;

// The application delegate: sets the app-wide services up in their fixed
// order, creates the window and picks the first screen; keeps the state other
// areas share for the life of the process; receives push messages, incoming
// URLs and the network monitor's reports.
class AppDelegate : public QObject, public AlertViewDelegate
{
    Q_OBJECT
public:
    // Tags of the delegate's alerts.
    enum { PushAlertTag = 101, UpdateAlertTag = 102 };

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The delegate of the running app; null before one exists.
    static AppDelegate *shared();

    // Start-up. launchPayload: the push message the app was launched with
    // (empty for a plain launch). Always true.
    bool didFinishLaunchingWithOptions(const QVariantMap &launchPayload, QSize screenSize = QSize(375, 667));
    // The names of the start-up steps as they ran, for whoever checks the order.
    QStringList launchSteps() const { return m_launchSteps; }

    // Shared state.
    Window *window() const { return m_window; }
    NetworkMonitor *reach() const { return m_reach; }
    QVariantMap userInfo() const { return m_userInfo; }
    QString appStoreUrl() const { return m_appStoreUrl; }
    QVariantList channelsList;
    int applicationIconBadgeNumber() const { return m_badgeNumber; }

    // Push messages.
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token);
    void onMethod(const QString &method, const QVariantMap &response);
    void didReceiveRemoteNotification(const QVariantMap &payload);
    void showMessage(const QVariantMap &payload);
    void goHandlePushViewCtr(ViewController *controller);
    // The home tree has been shown: a message kept for want of a centre stack opens now.
    void homeTreeShown();

    // An URL handed to the app by another program: the social client decides.
    bool openURL(const QUrl &url);
    // A later plain launch on this home: the window comes to the front, as a
    // phone brings an app back when its icon is tapped again.
    void bringWindowToFront();

    void reachabilityChanged(const Notification &notification);

    // The app's end. Closing the window quits the app: its screens leave
    // first as when the reader leaves them (the reading page stores its text
    // size, speech stops), then the event loop ends and
    // applicationWillTerminate() runs. quitOnSignals() has SIGTERM, SIGINT
    // and SIGHUP close the window the same way, so they end the app with
    // status 0 too: those taken since QuitSignals::install() (main()'s first
    // step) as well, once the event loop runs.
    void quitOnSignals();
    // main()'s last step: watches the quit signals and runs the event loop,
    // a quit asked before it (which Qt drops) its first work. Returns the
    // app's exit status.
    int runEventLoop();
    // The last work before the app ends: the store's connections closed
    // (no -wal journal left) and the log written out.
    void applicationWillTerminate();

    // Whether the app is the active one; tests may fix the answer.
    bool isApplicationActive() const;
    void setApplicationActiveOverride(std::optional<bool> active) { m_activeOverride = active; }

    // The home's centre stack, or null before the home tree exists.
    NavigationController *centerStack() const;

    // Builds the home tree (menu, home screen on the centre stack, side-menu
    // container); null for a missing scene. centerNav receives the centre stack.
    static ViewController *buildHomeTree(NavigationController **centerNav);

    void alertView(AlertView *alertView, int buttonIndex) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(const char *name, const std::function<void()> &work);
    // Ends the event loop, or has it end as soon as it runs.
    void quit();

    QPointer<Window> m_window;
    QPointer<NetworkMonitor> m_reach;
    QVariantMap m_userInfo;
    QString m_appStoreUrl;
    QVariantMap m_pendingPayload; // arrived before the home tree
    std::optional<bool> m_activeOverride;
    QPointer<QObject> m_quitSignals; // the watch of quitOnSignals()
    bool m_quitAsked = false;
    QStringList m_launchSteps;
    int m_badgeNumber = 0;
    DownloadState m_downloads; // DownloadState::shared() while this delegate lives
};
