#include "platform/widgets/Drawing.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>
#include <functional>

namespace Drawing {

namespace {

QPixmap blank(QSizeF size, double scale)
{
    const double s = scale > 0 ? scale : screenScale();
    QPixmap pixmap((size * s).toSize().expandedTo(QSize(1, 1)));
    pixmap.setDevicePixelRatio(s);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Three box blurs come close to a gaussian one.
void boxBlurAlpha(QImage &img, int r)
{
    if (r < 1)
        return;
    const int w = img.width(), h = img.height();
    QList<int> line(qMax(w, h));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto px = [&](int i) -> QRgb & {
                return reinterpret_cast<QRgb *>(img.scanLine(horizontal ? o : i))[horizontal ? i : o];
            };
            for (int i = 0; i < inner; ++i)
                line[i] = qAlpha(px(i));
            int sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += line[qBound(0, i, inner - 1)];
            for (int i = 0; i < inner; ++i) {
                const int a = sum / (2 * r + 1);
                px(i) = qRgba(0, 0, 0, a);
                sum += line[qMin(i + r + 1, inner - 1)] - line[qMax(i - r, 0)];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

// Lays the text out in lines of maxWidth (words first, anywhere when a word
// is longer than a line) and hands each line over; returns the line count.
int layoutLines(const QString &text, const QFont &font, double maxWidth, const std::function<void(QTextLine &)> &each)
{
    if (text.isEmpty())
        return 0;
    QString body = text;
    body.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(body, font);
    QTextOption option;
    option.setWrapMode(maxWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (maxWidth > 0)
            line.setLineWidth(maxWidth);
        each(line);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

} // namespace

double screenScale()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QPixmap imageWithColor(const QColor &color, QSizeF size, double scale)
{
    QPixmap pixmap = blank(size, scale);
    pixmap.fill(color);
    return pixmap;
}

QPixmap gradientImage(QSizeF size, const QGradientStops &stops, Qt::Orientation orientation, double scale)
{
    QPixmap pixmap = blank(size, scale);
    QLinearGradient gradient(0, 0, orientation == Qt::Horizontal ? size.width() : 0,
                             orientation == Qt::Vertical ? size.height() : 0);
    gradient.setStops(stops);
    QPainter p(&pixmap);
    p.fillRect(QRectF(QPointF(), size), gradient);
    return pixmap;
}

QPixmap roundedImage(const QPixmap &image, double radius)
{
    if (image.isNull())
        return image;
    const QSizeF size = image.deviceIndependentSize();
    QPixmap out = blank(size, image.devicePixelRatio());
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(), size), radius, radius);
    p.setClipPath(path);
    p.drawPixmap(QRectF(QPointF(), size), image, image.rect());
    return out;
}

QPixmap circularImage(const QPixmap &image)
{
    const QSizeF size = image.deviceIndependentSize();
    const double side = qMin(size.width(), size.height());
    const QPixmap square = crop(image, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side));
    return roundedImage(square, side / 2);
}

QPixmap scaleToSize(const QPixmap &image, QSizeF size)
{
    if (image.isNull() || size.isEmpty())
        return QPixmap();
    const double ratio = image.devicePixelRatio();
    QPixmap out = image.scaled((size * ratio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.setDevicePixelRatio(ratio);
    return out;
}

QPixmap scaleAspectFit(const QPixmap &image, QSizeF size)
{
    if (image.isNull() || size.isEmpty())
        return QPixmap();
    return scaleToSize(image, image.deviceIndependentSize().scaled(size, Qt::KeepAspectRatio));
}

QPixmap scaleAspectFill(const QPixmap &image, QSizeF size)
{
    if (image.isNull() || size.isEmpty())
        return QPixmap();
    const QSizeF filled = image.deviceIndependentSize().scaled(size, Qt::KeepAspectRatioByExpanding);
    const QPixmap scaled = scaleToSize(image, filled);
    return crop(scaled,
                QRectF(QPointF((filled.width() - size.width()) / 2, (filled.height() - size.height()) / 2), size));
}

QPixmap crop(const QPixmap &image, const QRectF &rect)
{
    const double ratio = image.devicePixelRatio();
    const QRect pixels = QRectF(rect.topLeft() * ratio, rect.size() * ratio).toAlignedRect().intersected(image.rect());
    if (pixels.isEmpty())
        return QPixmap();
    QPixmap out = image.copy(pixels);
    out.setDevicePixelRatio(ratio);
    return out;
}

void drawBorder(QPainter &painter, const QRectF &rect, double width, const QColor &color, double cornerRadius)
{
    if (width <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    const QRectF inner = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    if (cornerRadius > 0)
        painter.drawRoundedRect(inner, qMax(0.0, cornerRadius - width / 2), qMax(0.0, cornerRadius - width / 2));
    else
        painter.drawRect(inner);
    painter.restore();
}

void paintShadow(QPainter &painter, const QRectF &shape, const Shadow &shadow, double cornerRadius)
{
    if (shadow.opacity <= 0 || shape.isEmpty())
        return;
    const double margin = shadow.radius * 2 + 2;
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF area = shape.adjusted(-margin, -margin, margin, margin);
    QImage mask((area.size() * scale).toSize(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        m.scale(scale, scale);
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::black);
        m.drawRoundedRect(QRectF(QPointF(margin, margin), shape.size()), cornerRadius, cornerRadius);
    }
    boxBlurAlpha(mask, qRound(shadow.radius * scale / 2));
    // Tint the blurred alpha with the shadow's colour.
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(shadow.color);
    {
        QPainter t(&tinted);
        t.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        t.drawImage(0, 0, mask);
    }
    tinted.setDevicePixelRatio(scale);
    painter.save();
    painter.setOpacity(painter.opacity() * shadow.opacity);
    painter.drawImage(area.topLeft() + shadow.offset, tinted);
    painter.restore();
}

QSizeF textSize(const QString &text, const QFont &font, double maxWidth, double lineSpacing)
{
    double height = 0, width = 0;
    const int lines = layoutLines(text, font, maxWidth, [&](QTextLine &line) {
        line.setPosition(QPointF(0, height));
        height += line.height() + lineSpacing;
        width = qMax(width, line.naturalTextWidth());
    });
    if (lines > 0)
        height -= lineSpacing;
    return QSizeF(std::ceil(width), std::ceil(height));
}

int lineCount(const QString &text, const QFont &font, double maxWidth)
{
    return layoutLines(text, font, maxWidth, [](QTextLine &) {});
}

} // namespace Drawing
