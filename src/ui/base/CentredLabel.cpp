/*
 * Makes a centred Label with the given pixel size and WindowText colour, keeping the rest of the
 * font it inherits.
 */
#include "ui/base/CentredLabel.h"

#include "platform/widgets/Label.h"

QLabel *makeCentredLabel(QWidget *parent, const QString &objectName, int pixelSize, const QColor &color)
{
    auto *label = new Label(parent);
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
