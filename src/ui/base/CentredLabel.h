#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// A centred text label of one pixel size and text colour, as the empty views
// of the lists and pages lay them out.
QLabel *makeCentredLabel(QWidget *parent, const QString &objectName, int pixelSize, const QColor &color);
