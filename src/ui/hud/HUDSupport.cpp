/*
 * Text-fitting helpers shared by the HUDs. shrinkFontToFit steps a label's pixel size down one at
 * a time until widestLine or lineCount says the text fits. It keeps the label's full size and its
 * rich text in dynamic properties, so repeated calls start again from the full size. widthToFit
 * and widestOn size a box before that shrink, and removeFromSuperview takes views off screen.
 */
#include "ui/hud/HUDSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace HUDSupport {

namespace {

constexpr int kSmallestFontPx = 6;
constexpr int kScreenMargin = 20;
// This property is set on each shrunk label. fullSizeFont reads it back, so a second shrink of a
// 16 px label already at 12 px starts again from 16.
const char *const kBaseFontProperty = "lanyuBaseFontPx";
const char *const kBaseTextProperty = "lanyuBaseRichText";
const char *const kShownTextProperty = "lanyuShownRichText";

// The label's font at its full size: the size it had before any shrinking.
QFont fullSizeFont(const QLabel *label)
{
    QFont font = label->font();
    const QVariant base = label->property(kBaseFontProperty);
    if (base.isValid())
        font.setPixelSize(base.toInt());
    return font;
}

double widestLine(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

int lineCount(QTextDocument &document, qreal width)
{
    document.setTextWidth(width);
    // Asking for the size forces the layout now, so each block's line count below is current.
    document.documentLayout()->documentSize(); // lays the document out
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

// A copy of the document with every character's size scaled by factor; a
// character without a size of its own takes the default font's.
std::unique_ptr<QTextDocument> scaled(const QTextDocument &document, double factor)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    const QFont fallback = document.defaultFont();
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Example: a factor of 0.75 turns 16 px into 12 px, and 12 pt (16 px at 96/72) into 12
            // px as well. qMax keeps every result at 1 px or more.
            double px = fallback.pixelSize();
            if (format.hasProperty(QTextFormat::FontPixelSize))
                px = format.intProperty(QTextFormat::FontPixelSize);
            else if (format.hasProperty(QTextFormat::FontPointSize))
                px = format.doubleProperty(QTextFormat::FontPointSize) * 96.0 / 72.0;
            QTextCharFormat size;
            size.setProperty(QTextFormat::FontPixelSize, qMax(1, int(std::lround(px * factor))));
            QTextCursor cursor(copy.get());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(size);
        }
    }
    return copy;
}

// Our own markup names its sizes, so the label's font alone would not shrink
// it: the whole text is scaled with the font.
void shrinkRichTextToFit(QLabel *label, QFont font, int lines)
{
    QString html = label->text();
    // If the label still shows the text this function set, that scaled copy is swapped for the
    // stored original, so sizes are never scaled twice.
    if (label->property(kShownTextProperty).toString() == html)
        html = label->property(kBaseTextProperty).toString();
    label->setProperty(kBaseTextProperty, html);

    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setHtml(html);
    const int largest = font.pixelSize();
    const int smallest = qMax(kSmallestFontPx, largest / 2);
    std::unique_ptr<QTextDocument> shown;
    int px = largest;
    // With a 16 px font the search runs from 16 down to 8 (half, at least 6). If no size fits, the
    // loop leaves px at 7, qMax puts it back to 8, and shown is the copy scaled at 8.
    for (; px >= smallest; --px) {
        shown = scaled(document, double(px) / largest);
        if (lineCount(*shown, label->contentsRect().width()) <= lines)
            break;
    }
    px = qMax(px, smallest);
    font.setPixelSize(px);
    label->setFont(font);
    // At full size the unscaled original is shown rather than a round-tripped copy.
    const QString text = px == largest ? html : shown->toHtml();
    label->setText(text);
    label->setProperty(kShownTextProperty, text);
}

bool fits(const QLabel *label, const QFont &font, int lines)
{
    if (lines <= 1)
        return widestLine(label->text(), font) <= label->width();
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setPlainText(label->text());
    return lineCount(document, label->width()) <= lines;
}

} // namespace

void removeFromSuperview(QWidget *view)
{
    if (!view)
        return;
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}

void shrinkFontToFit(QLabel *label, int lines)
{
    QFont font = fullSizeFont(label);
    label->setProperty(kBaseFontProperty, font.pixelSize());
    if (label->textFormat() == Qt::RichText) {
        shrinkRichTextToFit(label, font, lines);
        return;
    }
    const int largest = font.pixelSize();
    const int smallest = qMax(kSmallestFontPx, largest / 2);
    for (int px = largest; px >= smallest; --px) {
        font.setPixelSize(px);
        if (fits(label, font, lines))
            break;
    }
    label->setFont(font);
}

int widthToFit(const QLabel *label, const QString &text, int padding, int minimum, int maximum)
{
    const int needed = int(std::ceil(widestLine(text, fullSizeFont(label)))) + 2 * padding;
    // Example: a widest line of 171.3 px with padding 8 gives 172 + 16 = 188, which stays 188
    // within [150, 335]. qMax keeps the upper bound at least minimum, so qBound gets a valid
    // range.
    return qBound(minimum, needed, qMax(minimum, maximum));
}

int widestOn(const QWidget *host, int ownWidth)
{
    // Example: a 375 px host gives 375 - 40 = 335. With no host, only the own width is returned.
    return host ? qMax(ownWidth, host->width() - 2 * kScreenMargin) : ownWidth;
}

QColor backgroundColor()
{
    return QColor(0x3a, 0x3a, 0x3a, 240);
}

} // namespace HUDSupport
