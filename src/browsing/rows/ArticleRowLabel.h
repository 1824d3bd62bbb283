#pragma once

#include <QColor>
#include <QLabel>

// A label of the article rows: its object name, text size and colour.
QLabel *makeArticleRowLabel(QWidget *parent, const char *name, int pixelSize, const QColor &colour);
