/*
 * Draws and lays out one table row: a background, a highlight fill whose strength follows a level
 * from 0 to 1, an optional image, a bottom separator, and a drawn disclosure or check mark unless
 * an accessory widget takes its place. The text and detail labels are created lazily inside the
 * content view. Every setter that changes geometry calls layoutSubviews, so the labels, image
 * offset and accessory stay placed. Selection and highlight share that one level: either flag
 * drives it to 1, and fadeHighlightTo sets it at once or tweens it over 250 ms, repainting on each
 * step.
 */
#include "platform/widgets/TableViewCell.h"

#include "platform/widgets/Label.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
// Gap used at the left edge, between the image and the text, right of the text, and right of an
// accessory widget.
constexpr int kMargin = 15;
// Width taken off the content view whenever any accessory, drawn or widget, is present.
constexpr int kAccessoryWidth = 33;
} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
    , m_contentView(new QWidget(this))
{
    m_contentView->setObjectName(QStringLiteral("cellContent"));
}

TableViewCell::~TableViewCell() = default;

QLabel *TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label(m_contentView);
        m_textLabel->setObjectName(QStringLiteral("textLabel"));
        QFont font = m_textLabel->font();
        font.setPixelSize(17);
        m_textLabel->setFont(font);
        m_textLabel->show();
        // Places the new label at once; without this it keeps its default geometry until the next
        // resize.
        layoutSubviews();
    }
    return m_textLabel;
}

QLabel *TableViewCell::detailTextLabel()
{
    if (!m_detailLabel) {
        m_detailLabel = new Label(m_contentView);
        m_detailLabel->setObjectName(QStringLiteral("detailTextLabel"));
        QFont font = m_detailLabel->font();
        // Subtitle puts a smaller detail line under the text; the other styles use the same 17 px
        // size as the text.
        font.setPixelSize(m_style == TableViewCellStyle::Subtitle ? 12 : 17);
        m_detailLabel->setFont(font);
        QPalette pal = m_detailLabel->palette();
        pal.setColor(QPalette::WindowText, QColor(142, 142, 147));
        m_detailLabel->setPalette(pal);
        // Outside Subtitle, both labels get the same full-row rect, so right alignment is what
        // keeps a Value1 detail apart from the left-aligned text.
        if (m_style == TableViewCellStyle::Value1)
            m_detailLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_detailLabel->show();
        layoutSubviews();
    }
    return m_detailLabel;
}

void TableViewCell::setImage(const QPixmap &image)
{
    m_image = image;
    layoutSubviews();
    update();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    if (style == TableViewCellSelectionStyle::None)
        setHighlightLevel(0);
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    m_selected = selected;
    // The level stays at 1 while either flag is set; for example, deselecting a cell that is still
    // highlighted leaves it lit.
    fadeHighlightTo(selected || m_highlighted ? 1 : 0, animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    m_highlighted = highlighted;
    fadeHighlightTo(highlighted || m_selected ? 1 : 0, animated);
}

void TableViewCell::fadeHighlightTo(qreal level, bool animated)
{
    // Style None forces the target to 0, so such a cell never lights.
    if (m_selectionStyle == TableViewCellSelectionStyle::None)
        level = 0;
    // A running fade is stopped so its valueChanged steps don't fight the new target.
    if (m_fade)
        m_fade->stop();
    if (!animated || level == m_highlightLevel) {
        setHighlightLevel(level);
        return;
    }
    // The animation is created once and reused. It starts from the current level, so a fade
    // reversed at 0.4 runs 0.4→0 rather than jumping.
    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(250);
        connect(m_fade, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &v) { setHighlightLevel(v.toReal()); });
    }
    m_fade->setStartValue(m_highlightLevel);
    m_fade->setEndValue(level);
    m_fade->start();
}

void TableViewCell::setHighlightLevel(qreal level)
{
    // Skips the repaint when nothing changed, which also covers animation steps that repeat a
    // value.
    if (level == m_highlightLevel)
        return;
    m_highlightLevel = level;
    update();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    m_accessoryType = type;
    layoutSubviews();
    update();
}

void TableViewCell::setAccessoryView(QWidget *view)
{
    if (m_accessoryView == view)
        return;
    // The old accessory widget is deleted; the early return above keeps a re-set of the same
    // widget from deleting it. Passing nullptr falls back to the drawn accessory type.
    delete m_accessoryView;
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutSubviews();
}

void TableViewCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void TableViewCell::setSelectedBackgroundColor(const QColor &color)
{
    m_selectedBackground = color;
    update();
}

void TableViewCell::resizeEvent(QResizeEvent *)
{
    layoutSubviews();
}

void TableViewCell::layoutSubviews()
{
    // Example: 320 px wide with an accessory gives a content width of 287; with a 40 px image,
    // left = 15+40+15 = 70, and the text width is 287−70−15 = 202.
    const bool hasAccessory = m_accessoryView || m_accessoryType != TableViewCellAccessoryType::None;
    const int contentWidth = width() - (hasAccessory ? kAccessoryWidth : 0);
    m_contentView->setGeometry(0, 0, contentWidth, height());
    if (m_accessoryView) {
        const QSize s = m_accessoryView->size();
        // Keeps the widget's own size, right-aligned kMargin in from the cell edge and centred
        // vertically.
        m_accessoryView->move(width() - kMargin - s.width(), (height() - s.height()) / 2);
    }
    int left = kMargin;
    if (!m_image.isNull())
        left += int(m_image.deviceIndependentSize().width()) + kMargin;
    const int textWidth = std::max(0, contentWidth - left - kMargin);
    // In a 44 px cell, the text occupies y 1–23 and the detail 23–41, so the two lines abut at the
    // centre.
    if (m_style == TableViewCellStyle::Subtitle && m_detailLabel) {
        if (m_textLabel)
            m_textLabel->setGeometry(left, height() / 2 - 21, textWidth, 22);
        m_detailLabel->setGeometry(left, height() / 2 + 1, textWidth, 18);
    } else {
        if (m_textLabel)
            m_textLabel->setGeometry(left, 0, textWidth, height());
        if (m_detailLabel)
            m_detailLabel->setGeometry(left, 0, textWidth, height());
    }
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A fully transparent background skips the fill and lets the table show.
    if (m_background.alpha() > 0)
        p.fillRect(rect(), m_background);
    if (m_highlightLevel > 0) {
        QColor c = m_selectedBackground;
        // Scales the colour's alpha by the level, so an opaque highlight at level 0.5 paints at
        // half alpha over the background.
        c.setAlphaF(c.alphaF() * float(m_highlightLevel));
        p.fillRect(rect(), c);
    }
    if (!m_image.isNull()) {
        const QSizeF s = m_image.deviceIndependentSize();
        p.drawPixmap(QPointF(kMargin, (height() - s.height()) / 2), m_image);
    }
    if (m_separatorVisible) {
        p.fillRect(QRectF(m_separatorLeft, height() - 1, width() - m_separatorLeft - m_separatorRight, 1),
                   m_separatorColor);
    }
    // The drawn mark appears only when no accessory widget replaces it; the else branch draws the
    // check mark.
    if (m_accessoryType != TableViewCellAccessoryType::None && !m_accessoryView) {
        p.setRenderHint(QPainter::Antialiasing);
        const qreal cx = width() - kMargin - 4, cy = height() / 2.0;
        if (m_accessoryType == TableViewCellAccessoryType::DisclosureIndicator) {
            p.setPen(QPen(QColor(199, 199, 204), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({{cx - 4, cy - 6}, {cx + 2, cy}, {cx - 4, cy + 6}}));
        } else {
            p.setPen(QPen(QColor(0, 122, 255), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({{cx - 10, cy}, {cx - 5, cy + 5}, {cx + 4, cy - 6}}));
        }
    }
}
