/*
 * Shows a fixed-size phone screen: a drawn status bar on top, one root view controller's view
 * filling the rest, and the appearance calls its screens get as the window is shown, hidden or
 * given a new root. Status bar style and hiding are kept in statics shared by every Window, and
 * updateStatusBars repaints them all. Tasks can wait for the window's first painted frame; showing
 * the window, or queueing while it is visible, installs an application-wide event filter that sees
 * that paint. The first frame also runs the launch tasks, once per process, and lets a new root's
 * appearance end.
 */
#include "platform/widgets/Window.h"

#include "platform/core/Clock.h"
#include "platform/widgets/ButtonFocus.h"
#include "platform/widgets/Overlay.h"
#include "platform/widgets/PreparedText.h"
#include "platform/widgets/ScreenKeys.h"
#include "platform/widgets/ViewController.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTime>
#include <QTimer>

#include <utility>

namespace {

// The first window made, or the last made key and visible; as a QPointer it turns null when that
// window is deleted.
QPointer<Window> s_keyWindow;
// Set by the first frame any window paints; launch tasks queued after it run in a later turn at
// once.
bool s_launchFramePainted = false;
// Shared by all windows; StatusBarView reads it at each paint.
StatusBarStyle s_statusBarStyle = StatusBarStyle::Default;
bool s_statusBarHidden = false;

QFont statusBarClockFont(QFont font)
{
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

QString statusBarClockText()
{
    // 24-hour hours and minutes, e.g. "09:05".
    return Clock::currentTime().toString(QStringLiteral("HH:mm"));
}

QColor statusBarInk(StatusBarStyle style)
{
    return style == StatusBarStyle::LightContent ? Qt::white : Qt::black;
}

// Draws signal, time and battery the way a phone's status bar does, in black
// or white, over whatever lies under it.
class StatusBarView : public QWidget
{
public:
    explicit StatusBarView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("statusBar"));
        // Presses go through to the screen under the bar.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // The clock shows minutes; repainting twice a minute keeps it right.
        auto *clock = new QTimer(this);
        // 30000 ms: a new minute shows at most 30 s late.
        clock->setInterval(30000);
        connect(clock, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        clock->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = statusBarInk(s_statusBarStyle);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Signal dots.
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QRectF(6 + i * 6.5, 7, 5.5, 5.5));
        TextSetting clock;
        clock.text = statusBarClockText();
        clock.font = statusBarClockFont(p.font());
        clock.color = ink;
        clock.size = size();
        clock.alignment = Qt::AlignCenter;
        clock.devicePixelRatio = devicePixelRatioF();
        p.setPen(ink);
        // When PreparedText::draw returns false, the clock is drawn directly with the same font,
        // ink and alignment.
        if (!PreparedText::draw(p, QPoint(0, 0), clock, this)) {
            p.setFont(clock.font);
            p.drawText(rect(), int(clock.alignment), clock.text);
        }
        // Battery.
        const QRectF body(width() - 32, 5.5, 24, 10.5);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body, 2.5, 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(body.adjusted(2, 2, -6, -2), 1, 1);
        p.drawRect(QRectF(body.right() + 1, 8.5, 1.5, 4.5));
    }
};

} // namespace

void Window::prepareStatusBar(QSize screenSize)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize bar(screenSize.width(), StatusBarHeight);
    const QFont font = statusBarClockFont(QApplication::font());
    const QString clock = statusBarClockText();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    QList<PreparedText::Item> items;
    // One item per ink, white and black, so either style finds its clock among the prepared texts.
    for (StatusBarStyle style : {StatusBarStyle::LightContent, StatusBarStyle::Default})
        items.append(TextSetting{clock, font, statusBarInk(style), bar, Qt::AlignCenter, ratio});
    PreparedText::prepare(items);
}

Window::Window(QSize screenSize, QWidget *parent)
    : QWidget(parent)
    , m_screenSize(screenSize)
{
    setObjectName(QStringLiteral("phoneWindow"));
    ButtonFocus::ensureInstalled();
    setFixedSize(screenSize);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    m_statusBar = new StatusBarView(this);
    m_statusBar->setGeometry(0, 0, screenSize.width(), StatusBarHeight);
    m_statusBar->setVisible(!s_statusBarHidden);
    // Later windows become key only through makeKeyAndVisible.
    if (!s_keyWindow)
        s_keyWindow = this;
}

Window::~Window()
{
    // The root controller deletes its view; do it while the window still exists.
    delete m_root;
}

void Window::setRootViewController(ViewController *controller)
{
    if (controller == m_root)
        return;
    ViewController *old = m_root;
    const bool onScreen = isVisible();
    // A root whose appearance end still waits for the first frame finishes it before it is
    // replaced.
    finishPendingRootAppearance();
    if (old) {
        // The old root gets its disappearance only while the window is on screen, its view leaves
        // the window, and only then is the controller deleted.
        if (onScreen)
            old->beginAppearanceTransition(false, false);
        if (QWidget *v = old->viewIfLoaded())
            v->setParent(nullptr);
        if (onScreen)
            old->endAppearanceTransition();
        delete old;
    }
    m_root = controller;
    if (!controller)
        return;
    // The window owns the controller: it is deleted on replacement and in the destructor.
    controller->setParent(this);
    QWidget *v = controller->view();
    if (onScreen)
        controller->beginAppearanceTransition(true, false);
    v->setParent(this);
    v->setGeometry(rect());
    v->show();
    // Lowered under the status bar and overlays, which keepStatusBarOnTop then raises.
    v->lower();
    keepStatusBarOnTop();
    if (onScreen)
        endRootAppearance();
}

void Window::endRootAppearance()
{
    if (m_firstFramePainted) {
        m_root->endAppearanceTransition();
        return;
    }
    // Before the first frame the end is held; the pending flag makes it end once, whether the
    // frame, a hide or a new root comes first.
    m_rootAppearancePending = true;
    afterFirstFrame(this, [this] { finishPendingRootAppearance(); });
}

void Window::finishPendingRootAppearance()
{
    // Clearing the flag as it is read makes a second call do nothing.
    if (!std::exchange(m_rootAppearancePending, false))
        return;
    if (m_root)
        m_root->endAppearanceTransition();
}

void Window::afterFirstFrame(QObject *context, std::function<void()> task)
{
    if (!task)
        return;
    if (!context)
        context = this;
    // Even after the first frame, the task runs in a later turn of the event loop, never inside
    // this call.
    if (m_firstFramePainted) {
        QTimer::singleShot(0, context, std::move(task));
        return;
    }
    m_afterFirstFrame.append({context, std::move(task)});
    // A hidden window starts watching in showEvent instead.
    if (isVisible())
        watchFirstFrame();
}

void Window::afterLaunchFrame(QObject *context, std::function<void()> task)
{
    // Unlike afterFirstFrame, a null context drops the task.
    if (!task || !context)
        return;
    if (s_launchFramePainted) {
        QTimer::singleShot(0, context, std::move(task));
        return;
    }
    // Shared by every window: run by whichever window paints first.
    launchTasks().append({context, std::move(task)});
}

void Window::watchFirstFrame()
{
    if (m_firstFramePainted || m_watchingPaint)
        return;
    m_watchingPaint = true;
    qApp->installEventFilter(this);
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    // Any widget of this window painting is its first frame: opaque screens
    // cover the window, which then paints nothing itself.
    if (m_watchingPaint && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        // Removed at the first paint, so later paints pass no extra filter.
        m_watchingPaint = false;
        qApp->removeEventFilter(this);
        // After the paint and the flush that follows it.
        QTimer::singleShot(0, this, [this] { firstFramePainted(); });
    }
    return QWidget::eventFilter(watched, event);
}

void Window::firstFramePainted()
{
    m_firstFramePainted = true;
    run(m_afterFirstFrame);
    // std::exchange makes the launch tasks run only for the first window to paint.
    if (!std::exchange(s_launchFramePainted, true))
        run(launchTasks());
}

QList<Window::FrameTask> &Window::launchTasks()
{
    static QList<FrameTask> tasks;
    return tasks;
}

void Window::run(QList<FrameTask> &tasks)
{
    // The list is taken and emptied first, so tasks added while these run neither disturb the loop
    // nor run twice; a task whose context tests null is skipped.
    const QList<FrameTask> due = std::exchange(tasks, {});
    for (const FrameTask &t : due) {
        if (t.context)
            t.task();
    }
}

void Window::makeKeyAndVisible()
{
    s_keyWindow = this;
    show();
}

Window *Window::keyWindow()
{
    return s_keyWindow;
}

Window *Window::windowOf(const QWidget *widget)
{
    return widget ? qobject_cast<Window *>(widget->window()) : nullptr;
}

QSize Window::mainScreenSize()
{
    // With no key window, the default size.
    return s_keyWindow ? s_keyWindow->screenSize() : defaultScreenSize();
}

void Window::setStatusBarStyle(StatusBarStyle style)
{
    if (style == s_statusBarStyle)
        return;
    s_statusBarStyle = style;
    updateStatusBars();
}

StatusBarStyle Window::statusBarStyle()
{
    return s_statusBarStyle;
}

void Window::setStatusBarHidden(bool hidden)
{
    // No early return here: the bars are updated on every call.
    s_statusBarHidden = hidden;
    updateStatusBars();
}

bool Window::isStatusBarHidden()
{
    return s_statusBarHidden;
}

QWidget *Window::statusBar() const
{
    return m_statusBar;
}

void Window::updateStatusBars()
{
    // Only top-level Window widgets are reached; other widgets are skipped.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(w)) {
            window->m_statusBar->setVisible(!s_statusBarHidden);
            window->m_statusBar->update();
        }
    }
}

ViewController *Window::shownScreen() const
{
    ViewController *shown = m_root;
    // Follows the presented chain to the screen on top.
    while (shown && shown->m_presented)
        shown = shown->m_presented;
    return shown;
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window shown again after a close no longer counts as closing.
    m_closing = false;
    watchFirstFrame();
    ViewController *shown = shownScreen();
    // Only a screen that has disappeared gets an appearance; the root's end may still wait for the
    // first frame.
    if (shown && shown->appearance() == ViewController::Appearance::Disappeared) {
        shown->beginAppearanceTransition(true, false);
        if (shown == m_root)
            endRootAppearance();
        else
            shown->endAppearanceTransition();
    }
}

void Window::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    finishPendingRootAppearance();
    // What is on show goes with the window: the root, and what is presented
    // over it (a presenter has gone already, unless mid-presentation).
    for (QPointer<ViewController> screen = m_root; screen; screen = screen->m_presented) {
        // Screens already gone are skipped; the QPointer ends the walk if a screen is deleted
        // during its transition.
        if (screen->appearance() != ViewController::Appearance::Disappeared) {
            screen->beginAppearanceTransition(false, false);
            screen->endAppearanceTransition();
        }
    }
}

void Window::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The hide that follows an accepted close takes the screens for good.
    m_closing = event->isAccepted();
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The bar follows the window's width at a fixed height.
    m_statusBar->setGeometry(0, 0, width(), StatusBarHeight);
    if (m_root && m_root->viewIfLoaded())
        m_root->viewIfLoaded()->setGeometry(rect());
}

void Window::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // Any child added or polished, such as a new screen's view, would otherwise cover the bar and
    // overlays.
    if (m_statusBar && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished))
        keepStatusBarOnTop();
}

void Window::keyPressEvent(QKeyEvent *event)
{
    // A key ScreenKeys takes is accepted here; any other goes to QWidget, which passes it on.
    if (ScreenKeys::route(this, event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Window::keepStatusBarOnTop()
{
    if (!m_statusBar)
        return;
    // Alerts, sheets and popovers stay above screens presented after them,
    // as on a phone where they have a window of their own.
    const QObjectList stack = children();
    for (QObject *child : stack) {
        // Overlays are raised in child order, so later ones stay above earlier ones; the bar,
        // raised last, is above all.
        if (auto *overlay = qobject_cast<Overlay *>(child))
            overlay->raise();
    }
    m_statusBar->raise();
}
