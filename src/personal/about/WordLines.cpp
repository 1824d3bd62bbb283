#include "personal/about/WordLines.h"

#include <QFontMetricsF>

namespace {

bool opensBracket(QChar c)
{
    return c.category() == QChar::Punctuation_Open;
}

// Marks after which a line may break: closing brackets and the full-width
// marks of Chinese text. ASCII marks inside an address ("@", ".", "-") are
// part of their word.
bool breaksAfter(QChar c)
{
    if (c.category() == QChar::Punctuation_Close)
        return true;
    return c.unicode() >= 0x3000 && c.category() == QChar::Punctuation_Other;
}

// The pieces between break opportunities, each with the space that ends it.
QStringList pieces(const QString &text)
{
    QStringList result;
    QString piece;
    for (const QChar c : text) {
        if (!piece.isEmpty() && opensBracket(c)) {
            result << piece;
            piece.clear();
        }
        piece += c;
        if (c.isSpace() || breaksAfter(c)) {
            result << piece;
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        result << piece;
    return result;
}

qreal advance(const QFontMetricsF &metrics, const QString &text)
{
    // Trailing spaces take no room at the end of a line.
    QString shown = text;
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    return metrics.horizontalAdvance(shown);
}

} // namespace

QStringList wordLines(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    QStringList lines;
    QString line;
    const auto finish = [&] {
        QString done = line;
        while (!done.isEmpty() && done.back().isSpace())
            done.chop(1);
        lines << done;
        line.clear();
    };
    for (const QString &piece : pieces(text)) {
        if (!line.isEmpty() && advance(metrics, line + piece) > width)
            finish();
        if (line.isEmpty() && advance(metrics, piece) > width) {
            // Wider than a whole line: broken where it must be.
            for (const QChar c : piece) {
                if (!line.isEmpty() && advance(metrics, line + c) > width)
                    finish();
                line += c;
            }
            continue;
        }
        line += piece;
    }
    if (!line.isEmpty() || lines.isEmpty())
        finish();
    return lines;
}
