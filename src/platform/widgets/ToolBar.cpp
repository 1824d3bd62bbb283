/*
 * A toolbar that places a row of items left to right: tinted buttons that draw their own glyph,
 * fixed spaces, and flexible spaces that share the leftover width. Each button-backed item creates
 * a hidden ToolBarButton when it is constructed. setItems reparents and shows the buttons of the
 * new list, hides dropped ones and copies the bar's tint into each. relayout then places them, and
 * it runs again on every resize. Null entries in the stored list are skipped everywhere.
 */
#include "platform/widgets/ToolBar.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kEdgeMargin = 6;
// Width given to every button item by makeButton.
constexpr int kButtonWidth = 44;

class ToolBarButton : public QAbstractButton
{
public:
    ToolBarButton(ToolBarItem::Kind kind, const QPixmap &image)
        : m_kind(kind)
        , m_image(image)
    {
        // Clicking a toolbar button doesn't take keyboard focus.
        setFocusPolicy(Qt::NoFocus);
    }

    QColor tint{0, 122, 255};

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = tint;
        // Disabled draws in translucent grey whatever the tint; pressed keeps the tint at 35%
        // alpha.
        if (!isEnabled())
            colour = QColor(128, 128, 128, 110);
        else if (isDown())
            colour.setAlphaF(0.35);
        const QPointF centre = QRectF(rect()).center();
        switch (m_kind) {
        case ToolBarItem::Kind::Image:
            drawTemplate(painter, colour, centre);
            break;
        case ToolBarItem::Kind::Refresh:
            drawRefresh(painter, colour, centre);
            break;
        case ToolBarItem::Kind::Stop:
            drawStop(painter, colour, centre);
            break;
        // Space kinds get no button, so nothing reaches here for them.
        default:
            break;
        }
    }

private:
    // The image's shape filled with the colour, as a template image shows.
    void drawTemplate(QPainter &painter, const QColor &colour, QPointF centre)
    {
        if (m_image.isNull())
            return;
        QPixmap tinted(m_image.size());
        // Same pixel size and device pixel ratio, so the tinted copy draws at the image's logical
        // size on high-DPI screens.
        tinted.setDevicePixelRatio(m_image.devicePixelRatio());
        tinted.fill(Qt::transparent);
        {
            QPainter p(&tinted);
            p.drawPixmap(0, 0, m_image);
            // SourceIn keeps the fill only where the image is opaque, so the image's alpha becomes
            // the glyph shape in the tint colour.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(QRectF(QPointF(0, 0), m_image.deviceIndependentSize()), colour);
        }
        const QSizeF size = m_image.deviceIndependentSize();
        painter.drawPixmap(QRectF(centre - QPointF(size.width(), size.height()) / 2, size), tinted, tinted.rect());
    }

    static void drawRefresh(QPainter &painter, const QColor &colour, QPointF centre)
    {
        const double r = 9;
        QPen pen(colour, 2.2, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF circle(centre.x() - r, centre.y() - r + 1, 2 * r, 2 * r);
        // Qt angles are in 1/16 degree: starting at 100° and sweeping 300° leaves a 60° gap
        // between 40° and 100°. The circle sits 1 px low.
        painter.drawArc(circle, 100 * 16, 300 * 16);
        // The arrow head at the arc's open end, pointing along it.
        const double a = qDegreesToRadians(100.0);
        // The tip is the arc's start at 100°; y is subtracted because screen y grows downward. The
        // triangle then points to the right of it.
        const QPointF tip(circle.center().x() + r * std::cos(a), circle.center().y() - r * std::sin(a));
        QPainterPath head;
        head.moveTo(tip + QPointF(5, 0));
        head.lineTo(tip + QPointF(-2.5, -4.5));
        head.lineTo(tip + QPointF(-2.5, 4.5));
        head.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(head);
    }

    static void drawStop(QPainter &painter, const QColor &colour, QPointF centre)
    {
        painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
        const double d = 8;
        painter.drawLine(centre + QPointF(-d, -d), centre + QPointF(d, d));
        painter.drawLine(centre + QPointF(d, -d), centre + QPointF(-d, d));
    }

    ToolBarItem::Kind m_kind;
    QPixmap m_image;
};

} // namespace

ToolBarItem::ToolBarItem(QObject *parent, Kind kind, int width)
    : QObject(parent)
    , m_kind(kind)
    , m_width(width)
{}

ToolBarItem::ToolBarItem(const QPixmap &image, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_kind(Kind::Image)
    , m_image(image)
{
    // makeButton also sets the width to kButtonWidth, replacing the 0 default.
    makeButton(std::move(action));
}

ToolBarItem::ToolBarItem(Kind systemItem, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_kind(systemItem)
{
    makeButton(std::move(action));
}

ToolBarItem::~ToolBarItem()
{
    // The button goes with the item, even after setItems has reparented it into a bar.
    delete m_button.data();
}

ToolBarItem *ToolBarItem::fixedSpace(int width, QObject *parent)
{
    return new ToolBarItem(parent, Kind::FixedSpace, width);
}

ToolBarItem *ToolBarItem::flexibleSpace(QObject *parent)
{
    return new ToolBarItem(parent, Kind::FlexibleSpace, 0);
}

void ToolBarItem::makeButton(std::function<void()> action)
{
    auto *button = new ToolBarButton(m_kind, m_image);
    // Stays hidden until a bar shows it in setItems.
    button->hide();
    m_width = kButtonWidth;
    QObject::connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // An empty action makes the click do nothing.
        if (action)
            action();
    });
    m_button = button;
}

void ToolBarItem::setEnabled(bool enabled)
{
    // Stored so setItems can reapply it to the button.
    m_enabled = enabled;
    if (m_button)
        m_button->setEnabled(enabled);
}

ToolBar::ToolBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("toolBar"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ToolBar::setItems(const QList<ToolBarItem *> &items)
{
    // Buttons of dropped items are hidden but stay children of the bar; items that remain are left
    // visible.
    for (const auto &old : std::as_const(m_items)) {
        if (old && old->button() && !items.contains(old.data()))
            old->button()->hide();
    }
    m_items.clear();
    for (ToolBarItem *item : items) {
        m_items.append(item);
        if (QAbstractButton *button = item->button()) {
            button->setParent(this);
            // The cast relies on makeButton being what creates item buttons.
            static_cast<ToolBarButton *>(button)->tint = m_tint;
            button->setEnabled(item->isEnabled());
            button->show();
        }
    }
    relayout();
}

QList<ToolBarItem *> ToolBar::items() const
{
    QList<ToolBarItem *> list;
    for (const auto &item : m_items)
        if (item)
            list.append(item.data());
    return list;
}

void ToolBar::setBackgroundImage(const QPixmap &image)
{
    m_background = image;
    update();
}

void ToolBar::setTintColor(const QColor &color)
{
    m_tint = color;
    for (const auto &item : std::as_const(m_items))
        if (item && item->button()) {
            static_cast<ToolBarButton *>(item->button())->tint = color;
            item->button()->update();
        }
}

// Example: width 320, items [button, flex, button, flex, button]: fixed = 132, spare = 320−12−132
// = 176, each flex gets 88. With a spare of 175 the first gets 87 and the last 88, since the last
// flex takes the remainder and no pixels are lost.
void ToolBar::relayout()
{
    int fixed = 0;
    int flexible = 0;
    for (const auto &item : std::as_const(m_items)) {
        if (!item)
            continue;
        if (item->kind() == ToolBarItem::Kind::FlexibleSpace)
            ++flexible;
        else
            fixed += item->width();
    }
    // Clamped so an overfull bar gives flexible spaces zero width and lets the buttons run past
    // the right edge.
    const int spare = qMax(0, width() - 2 * kEdgeMargin - fixed);
    int x = kEdgeMargin;
    int flexibleLeft = flexible;
    int spareLeft = spare;
    for (const auto &item : std::as_const(m_items)) {
        if (!item)
            continue;
        int w = item->width();
        if (item->kind() == ToolBarItem::Kind::FlexibleSpace) {
            w = spareLeft / flexibleLeft;
            spareLeft -= w;
            --flexibleLeft;
        }
        // Spaces have no button; they only advance x.
        if (QAbstractButton *button = item->button())
            button->setGeometry(x, 0, w, height());
        x += w;
    }
}

void ToolBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_background.isNull())
        painter.drawPixmap(rect(), m_background);
    else
        painter.fillRect(rect(), QColor(248, 248, 248, 240));
}

void ToolBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}
