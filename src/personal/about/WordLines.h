#pragma once

#include <QString>
#include <QStringList>

class QFontMetricsF;

// Breaks text into lines no wider than width. A line breaks between words (at
// a space, which the break takes) or at punctuation (before an opening
// bracket, after a closing bracket or a full-width mark), never inside a
// word: a run of letters, an address or a Chinese name stays whole. Only a
// word wider than a whole line is broken inside, where it must.
QStringList wordLines(const QString &text, const QFontMetricsF &metrics, qreal width);
