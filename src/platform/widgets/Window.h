#pragma once

#include "platform/widgets/ViewController.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

// Light content is white text (for dark bars), default is black text.
enum class StatusBarStyle { Default, LightContent };

// The phone screen: a fixed-size top-level widget that draws the 20-point
// status bar over its content, holds the root view controller, shows modal
// presentations above it and is the key window that HUDs and overlays go on.
// Widgets added to a window always stay below its status bar, and overlays
// (alerts, sheets, popovers) above screens presented after them.
class Window : public QWidget
{
    Q_OBJECT
public:
    static constexpr int StatusBarHeight = 20;
    static QSize defaultScreenSize() { return {375, 667}; }

    explicit Window(QSize screenSize = defaultScreenSize(), QWidget *parent = nullptr);
    ~Window() override;

    QSize screenSize() const { return m_screenSize; }

    // The window takes ownership of the root controller; replacing the root
    // deletes the previous one.
    void setRootViewController(ViewController *controller);
    ViewController *rootViewController() const { return m_root; }

    // Makes this window the key window and shows it.
    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }
    static Window *keyWindow();

    // The window a widget is on (null when it is on none).
    static Window *windowOf(const QWidget *widget);

    // The size of the key window's screen, or the default phone screen.
    static QSize mainScreenSize();

    // The status bar is shared by the whole application, as on a phone.
    static void setStatusBarStyle(StatusBarStyle style);
    static StatusBarStyle statusBarStyle();
    static void setStatusBarHidden(bool hidden);
    static bool isStatusBarHidden();

    QWidget *statusBar() const;
    // Sets the status bar's clock for windows of that size on a worker, so
    // that the first frame draws it without loading a font on this thread.
    static void prepareStatusBar(QSize screenSize);

    // Whether the window has painted a frame yet (it stays so once it has).
    bool hasPaintedFirstFrame() const { return m_firstFramePainted; }
    // Runs a task on a later turn of the event loop once the window has painted
    // its first frame (soon, when it already has); dropped if the context goes
    // first. Work that a reader need not see at once waits here, so that it
    // never holds back the first picture on the screen.
    void afterFirstFrame(QObject *context, std::function<void()> task);
    // The same for the first frame any window of the application paints: the
    // moment start-up has put something on the screen.
    static void afterLaunchFrame(QObject *context, std::function<void()> task);

    // Whether the window is being closed (from its close until it is shown
    // again): the screens that leave the screen with it then leave for good,
    // as when the app ends.
    bool isClosing() const { return m_closing; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;
    // Scroll keys that no focused widget took move the screen shown
    // (ScreenKeys).
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ViewController;
    void keepStatusBarOnTop();
    static void updateStatusBars();
    // The root's appearance ends once the window has painted (a screen has
    // appeared when it is on the screen), or at once after the first frame.
    void endRootAppearance();
    void finishPendingRootAppearance();
    void watchFirstFrame();
    void firstFramePainted();
    // The screen on show: the root, or the last screen presented over it.
    ViewController *shownScreen() const;

    struct FrameTask
    {
        QPointer<QObject> context;
        std::function<void()> task;
    };
    static void run(QList<FrameTask> &tasks);
    static QList<FrameTask> &launchTasks();
    QList<FrameTask> m_afterFirstFrame;
    bool m_firstFramePainted = false;
    bool m_watchingPaint = false;
    bool m_rootAppearancePending = false;
    bool m_closing = false;

    QSize m_screenSize;
    QPointer<ViewController> m_root;
    QWidget *m_statusBar = nullptr;
};
