#pragma once

#include "platform/widgets/ViewController.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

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

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    friend class ViewController;
    void keepStatusBarOnTop();
    static void updateStatusBars();

    QSize m_screenSize;
    QPointer<ViewController> m_root;
    QWidget *m_statusBar = nullptr;
};
