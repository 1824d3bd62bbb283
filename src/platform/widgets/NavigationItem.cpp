/*
 * Bar button items give the navigation bar a widget per button, either the caller's own or a tool
 * button built on first use that runs a stored action on click. Navigation items hold a screen's
 * title, title view, left and right buttons and back-button choice, and emit changed only on a
 * real change so the bar can refresh.
 */
#include "platform/widgets/NavigationItem.h"

#include <QIcon>
#include <QToolButton>

// --- BarButtonItem ----------------------------------------------------------

BarButtonItem::BarButtonItem(QWidget *customView, QObject *parent)
    : QObject(parent)
    , m_customView(customView)
{}

BarButtonItem::BarButtonItem(const QString &title, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_action(std::move(action))
{}

BarButtonItem::BarButtonItem(const QPixmap &image, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_image(image)
    , m_action(std::move(action))
{}

BarButtonItem::~BarButtonItem()
{
    // QPointer reads null if the widget was already deleted elsewhere, so nothing is deleted
    // twice.
    delete m_customView.data();
    delete m_builtView.data();
}

QWidget *BarButtonItem::view()
{
    if (m_customView)
        return m_customView;
    if (!m_builtView) {
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("barButtonItem"));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // An image wins over the title; the icon keeps the image's size in device-independent
        // pixels.
        if (!m_image.isNull()) {
            button->setIcon(QIcon(m_image));
            button->setIconSize(m_image.deviceIndependentSize().toSize());
        } else {
            button->setText(m_title);
        }
        // A button built without an action does nothing on click.
        QObject::connect(button, &QToolButton::clicked, this, [this] {
            if (m_action)
                m_action();
        });
        m_builtView = button;
    }
    return m_builtView;
}

// --- NavigationItem ---------------------------------------------------------

NavigationItem::~NavigationItem()
{
    delete m_titleView.data();
}

void NavigationItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::setTitleView(QWidget *view)
{
    if (view == m_titleView)
        return;
    // The old title view is deleted even when the new one is null.
    delete m_titleView.data();
    m_titleView = view;
    Q_EMIT changed();
}

void NavigationItem::replaceItem(QPointer<BarButtonItem> &slot, BarButtonItem *item)
{
    if (item == slot)
        return;
    // The old item is deleted on replacement; the new one is reparented so it dies with this item.
    delete slot.data();
    slot = item;
    if (item)
        item->setParent(this);
    Q_EMIT changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    replaceItem(m_left, item);
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    replaceItem(m_right, item);
}

void NavigationItem::setHidesBackButton(bool hides)
{
    if (hides == m_hidesBackButton)
        return;
    m_hidesBackButton = hides;
    Q_EMIT changed();
}
