/*
 * Makes a platform Label under the parent. It sets the object name, then the pixel size and text
 * colour through copies of its font and palette that are written back.
 */
#include "browsing/rows/ArticleRowLabel.h"

#include "platform/widgets/Label.h"

QLabel *makeArticleRowLabel(QWidget *parent, const char *name, int pixelSize, const QColor &colour)
{
    auto *label = new Label(parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}
