/*
 * Thin wrappers over Qt's line edit and plain-text edit that drop the frame and set placeholder
 * and text colours through the palette. TextView::contentHeight measures the laid-out text so a
 * caller can size the view to fit it.
 */
#include "platform/widgets/TextInputs.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtMath>

namespace {

// The colour is set for every colour group, so it holds in the active, inactive and disabled
// states alike.
template <typename Widget> void setPaletteColour(Widget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::All, role, colour);
    widget->setPalette(palette);
}

} // namespace

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void TextField::setPlaceholderColor(const QColor &colour)
{
    setPaletteColour(this, QPalette::PlaceholderText, colour);
}

QColor TextField::placeholderColor() const
{
    return palette().color(QPalette::PlaceholderText);
}

TextView::TextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The size hint ignores contents; callers size the view with contentHeight instead.
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
}

void TextView::setPlaceholderColor(const QColor &colour)
{
    setPaletteColour(this, QPalette::PlaceholderText, colour);
}

QColor TextView::placeholderColor() const
{
    return palette().color(QPalette::PlaceholderText);
}

void TextView::setTextColor(const QColor &colour)
{
    setPaletteColour(this, QPalette::Text, colour);
}

int TextView::contentHeight() const
{
    // Laid-out block heights, so that fallback fonts (Chinese text) count at their real height.
    qreal height = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        height += blockBoundingRect(block).height();
    // Falls back to one line spacing when the blocks report no height, so an empty view never
    // measures zero.
    if (height <= 0)
        height = fontMetrics().lineSpacing();
    const QMargins margins = contentsMargins();
    // qCeil rounds fractional block heights up so the last line isn't clipped.
    return qCeil(height + 2 * document()->documentMargin()) + 2 * frameWidth() + margins.top() + margins.bottom();
}
