#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

// The widget that alerts, sheets and HUD-like overlays go on: the phone
// window `from` is on, else the key window (Window::keyWindow()). Only where
// no phone window exists: the window of `from`, else the application's
// active window, else its first visible top-level widget.
QWidget *overlayHost(QWidget *from = nullptr);

// A widget that covers the whole of its host and follows the host's size.
// It can dim what lies below it and reports taps on itself (outside its
// children) to a handler. On a phone window it stays below the status bar.
class Overlay : public QWidget
{
    Q_OBJECT
public:
    explicit Overlay(QWidget *host, QColor dim = QColor(0, 0, 0, 102));

    void setBackgroundTapHandler(std::function<void()> handler) { m_onBackgroundTap = std::move(handler); }
    // Called after every resize of the overlay (the host's size changed).
    void setLayoutHandler(std::function<void()> handler) { m_onLayout = std::move(handler); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_dim;
    bool m_pressed = false;
    std::function<void()> m_onBackgroundTap;
    std::function<void()> m_onLayout;
};

// Something shown on an Overlay that deletes itself once it has gone: when
// dismissed, or when the window it is on goes first.
class OverlayPresentation : public QObject
{
    Q_OBJECT
public:
    ~OverlayPresentation() override;
    bool isVisible() const { return m_overlay && !m_dismissing; }
    // The overlay on screen while shown, for tests and screenshots.
    QWidget *view() const { return m_overlay.data(); }

protected:
    // Puts a new overlay on host (or on the default host when host is null);
    // null, and the presentation goes, when there is no window to show on.
    Overlay *present(QWidget *host, const QString &objectName, QColor dim = QColor(0, 0, 0, 102));
    Overlay *overlay() const;
    // Takes the overlay off the screen; false when already dismissing.
    bool beginDismiss();
    bool isDismissing() const { return m_dismissing; }

private:
    QPointer<QWidget> m_overlay;
    bool m_dismissing = false;
};

// A presentation that offers titled buttons by index (an alert, a sheet). A
// press on one tells the owner (buttonClicked), emits clickedButtonAtIndex
// and dismisses it with that index; presses while it goes change nothing.
class ButtonPresentation : public OverlayPresentation
{
    Q_OBJECT
public:
    QString title() const { return m_title; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int numberOfButtons() const { return int(m_buttons.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttons.value(index); }
    int cancelButtonIndex() const { return m_cancelIndex; }

    virtual void dismissWithClickedButtonIndex(int buttonIndex) = 0;

Q_SIGNALS:
    void clickedButtonAtIndex(int buttonIndex);

protected:
    explicit ButtonPresentation(const QString &title)
        : m_title(title)
    {}

    // Tells the owner of the press, before the signal and the dismissal.
    virtual void buttonClicked(int index) = 0;
    void buttonPressed(int index);

    QString m_title;
    QStringList m_buttons;
    int m_cancelIndex = -1;

private:
    int m_tag = 0;
};
