#include "platform/widgets/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

namespace {

// Half a point of slack: a glyph's last fraction of a point is its bearing.
constexpr qreal kSlack = 0.5;
// A line shows when no more than its descent's empty foot is cut.
constexpr qreal kLineSlack = 1.5;

QString withoutLineEnd(QString line)
{
    while (!line.isEmpty() && (line.back().isSpace() || line.back() == QChar::LineSeparator))
        line.chop(1);
    return line;
}

// The whole lines of a wrapped text that fit the height (one at least), the
// last one ending in "…" when more follows, placed as QPainter::drawText
// places the lines of a wrapped text; empty when every line fits.
QString fittedLines(const QString &text, const QFont &font, const QSizeF &area)
{
    const QFontMetricsF metrics(font);
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    qreal top = -metrics.leading();
    bool more = false;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        top = std::ceil(top + metrics.leading());
        if (!lines.isEmpty() && top + line.height() > area.height() + kLineSlack) {
            more = true;
            break;
        }
        line.setPosition(QPointF(0, top));
        top += line.height();
        lines << line;
    }
    layout.endLayout();
    if (!more)
        return {};

    QStringList shown;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        shown << withoutLineEnd(laid.mid(lines.at(i).textStart(), lines.at(i).textLength()));
    // The last line shown runs on with the rest of the text, to its "…".
    QString rest = laid.mid(lines.last().textStart());
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    shown << metrics.elidedText(withoutLineEnd(rest), Qt::ElideRight, area.width());
    return shown.join(QLatin1Char('\n'));
}

} // namespace

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

Label::Label(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    // The format first: setting the text of an automatic label already parses it.
    setTextFormat(Qt::PlainText);
    setText(text);
}

void Label::setTruncatesTail(bool truncates)
{
    if (m_truncatesTail == truncates)
        return;
    m_truncatesTail = truncates;
    update();
}

bool Label::isTruncated() const
{
    return fit().truncated;
}

QString Label::shownText() const
{
    return fit().shown;
}

QRect Label::textRect() const
{
    return fit().textRect;
}

// The rectangle QLabel lays its text out in.
QRect Label::layoutRect() const
{
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int inset = indent();
    if (inset < 0 && frameWidth() > 0)
        inset = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (inset > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + inset);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - inset);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + inset);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - inset);
    }
    return area;
}

int Label::drawFlags() const
{
    return int(QStyle::visualAlignment(layoutDirection(), alignment())) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
}

const Label::Fit &Label::fit() const
{
    const QRect area = layoutRect();
    const int flags = drawFlags();
    const QString current = text();
    if (m_fitKnown && m_fit.text == current && m_fit.area == area && m_fit.flags == flags &&
        m_fit.truncates == m_truncatesTail && m_fit.font == font())
        return m_fit;
    m_fitKnown = true;
    m_fit = Fit{current, font(), area, flags, m_truncatesTail, current, {}, false};

    const QFontMetricsF metrics(font());
    const QRectF whole = metrics.boundingRect(QRectF(area), flags, current);
    // Rich text, pictures and empty rectangles are QLabel's own.
    const bool plain = textFormat() == Qt::PlainText && !current.isEmpty() && area.width() > 0 && area.height() > 0;
    if (m_truncatesTail && plain) {
        if (wordWrap()) {
            // Only lines below the bottom are cut short: a wrapped line may
            // hang its closing punctuation past the edge, as drawn text does.
            const QString fitted =
                whole.height() > area.height() + kSlack ? fittedLines(current, font(), area.size()) : QString();
            if (!fitted.isEmpty())
                m_fit.shown = fitted;
        } else {
            QStringList lines = current.split(QLatin1Char('\n'));
            for (QString &line : lines) {
                if (metrics.horizontalAdvance(line) > area.width() + kSlack)
                    line = metrics.elidedText(line, Qt::ElideRight, area.width());
            }
            m_fit.shown = lines.join(QLatin1Char('\n'));
        }
        m_fit.truncated = m_fit.shown != current;
    }
    const QRectF drawn =
        m_fit.truncated ? metrics.boundingRect(QRectF(area), flags & ~int(Qt::TextWordWrap), m_fit.shown) : whole;
    m_fit.textRect = current.isEmpty() ? QRect() : drawn.toAlignedRect().intersected(rect());
    return m_fit;
}

void Label::paintEvent(QPaintEvent *event)
{
    const Fit &shown = fit();
    if (!shown.truncated) {
        QLabel::paintEvent(event);
        return;
    }
    // As QLabel draws a plain text, with the lines that fit.
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, shown.area, shown.flags & ~int(Qt::TextWordWrap), option.palette, isEnabled(),
                          shown.shown, foregroundRole());
}
