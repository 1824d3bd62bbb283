#include "ui/hud/HUDSupport.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTextDocument>

namespace HUDSupport {

void removeFromSuperview(QWidget *view)
{
    if (!view)
        return;
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}

namespace {

bool fits(const QLabel *label, const QFont &font, int lines)
{
    if (lines <= 1) {
        const QFontMetricsF metrics(font);
        double widest = 0;
        for (const QString &line : label->text().split(QLatin1Char('\n')))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        return widest <= label->width();
    }
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    if (label->textFormat() == Qt::RichText)
        document.setHtml(label->text());
    else
        document.setPlainText(label->text());
    document.setTextWidth(label->width());
    return document.size().height() <= label->height() + 0.5;
}

} // namespace

void shrinkFontToFit(QLabel *label, int lines)
{
    const QVariant base = label->property("lanyuBaseFontPx");
    QFont font = label->font();
    if (base.isValid())
        font.setPixelSize(base.toInt());
    else
        label->setProperty("lanyuBaseFontPx", font.pixelSize());
    const int largest = font.pixelSize();
    const int smallest = qMax(6, largest / 2);
    for (int px = largest; px >= smallest; --px) {
        font.setPixelSize(px);
        if (fits(label, font, lines))
            break;
    }
    label->setFont(font);
}

QColor backgroundColor()
{
    return QColor(0x3a, 0x3a, 0x3a, 240);
}

QLabel *makeLabel(QWidget *parent, const QString &objectName, int pixelSize, bool bold)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace HUDSupport
