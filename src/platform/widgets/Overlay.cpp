/*
 * Finds the widget overlays go on and provides the covering Overlay widget plus presentations that
 * own one. A presentation creates its overlay once, deletes itself after dismissal or when the
 * overlay is destroyed some other way, and button presentations run each press through the owner's
 * handler, a signal and the dismissal in that order.
 */
#include "platform/widgets/Overlay.h"

#include "platform/widgets/Window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

QWidget *overlayHost(QWidget *from)
{
    if (Window *window = Window::windowOf(from))
        return window;
    if (Window *key = Window::keyWindow())
        return key;
    if (from)
        return from->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // Tool tips and popups are skipped as hosts.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && type != Qt::ToolTip && type != Qt::Popup)
            return widget;
    }
    return nullptr;
}

Overlay::Overlay(QWidget *host, QColor dim)
    : QWidget(host)
    , m_dim(dim)
{
    // Mouse events stop here so the host below never sees presses on the overlay.
    setAttribute(Qt::WA_NoMousePropagation);
    setGeometry(host->rect());
    // The host's resizes are watched so the overlay keeps covering it.
    host->installEventFilter(this);
    raise();
}

bool Overlay::event(QEvent *event)
{
    // Raised over the window's other children: the status bar goes back on top.
    if (event->type() == QEvent::ZOrderChange) {
        if (auto *window = qobject_cast<Window *>(parentWidget()))
            window->statusBar()->raise();
    }
    return QWidget::event(event);
}

bool Overlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void Overlay::paintEvent(QPaintEvent *)
{
    // A fully transparent dim paints nothing.
    if (m_dim.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_dim);
}

void Overlay::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    event->accept();
}

void Overlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A tap counts only when the press also began on the overlay and the release lands inside it.
    if (!m_pressed)
        return;
    m_pressed = false;
    if (rect().contains(event->position().toPoint()) && m_onBackgroundTap)
        m_onBackgroundTap();
}

void Overlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_onLayout)
        m_onLayout();
}

OverlayPresentation::~OverlayPresentation()
{
    delete m_overlay.data();
}

Overlay *OverlayPresentation::present(QWidget *host, const QString &objectName, QColor dim)
{
    // A presentation shows only once; a second call returns null.
    if (m_overlay)
        return nullptr;
    if (!host) {
        qWarning("nothing to show %s on", qPrintable(objectName));
        deleteLater();
        return nullptr;
    }
    auto *shown = new Overlay(host, dim);
    shown->setObjectName(objectName);
    m_overlay = shown;
    // An overlay destroyed without a dismissal, e.g. with its window, takes the presentation with
    // it.
    connect(shown, &QObject::destroyed, this, [this] {
        if (!m_dismissing)
            deleteLater();
    });
    return shown;
}

Overlay *OverlayPresentation::overlay() const
{
    return static_cast<Overlay *>(m_overlay.data());
}

bool OverlayPresentation::beginDismiss()
{
    if (m_dismissing)
        return false;
    m_dismissing = true;
    if (m_overlay) {
        m_overlay->hide();
        m_overlay->deleteLater();
    }
    // The presentation deletes itself on the event loop once dismissal begins.
    deleteLater();
    return true;
}

void ButtonPresentation::buttonPressed(int index)
{
    // Presses during dismissal are dropped, so each presentation reports at most one button.
    if (isDismissing())
        return;
    buttonClicked(index);
    Q_EMIT clickedButtonAtIndex(index);
    dismissWithClickedButtonIndex(index);
}
