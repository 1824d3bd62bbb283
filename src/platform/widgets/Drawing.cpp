/*
 * Makes and reshapes pixmaps at a device pixel ratio, strokes borders, paints soft shadows and
 * measures wrapped text, with sizes in points and pixmaps carrying their ratio. shadowImage draws
 * a rounded rectangle into an alpha mask, blurs it with three box-blur pairs and tints it.
 * shadowTile keeps up to eight small such tiles, keyed by colour, radius, corner radius and scale.
 * paintShadow stretches a tile's nine pieces over the shape, and blurs afresh only when the area
 * is too small for the corners. textSize and lineCount share layoutLines.
 */
#include "platform/widgets/Drawing.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>

#include <cmath>
#include <functional>

namespace Drawing {

namespace {

QPixmap blank(QSizeF size, double scale)
{
    // A scale of zero or less uses the screen's. The size rounds to whole pixels, never below 1 x
    // 1: 10.3 x 4 points at scale 2 give 21 x 8 pixels.
    const double s = scale > 0 ? scale : screenScale();
    QPixmap pixmap((size * s).toSize().expandedTo(QSize(1, 1)));
    pixmap.setDevicePixelRatio(s);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Three box blurs come close to a gaussian one.
void boxBlurAlpha(QImage &img, int r)
{
    // Blurs only alpha and rewrites every pixel as black with the blurred alpha, so it serves
    // masks. The image must hold 32-bit pixels, since each is read as a QRgb. A radius below 1
    // leaves it unchanged.
    if (r < 1)
        return;
    const int w = img.width(), h = img.height();
    uchar *bits = img.bits(); // detaches once, not per pixel
    const qsizetype stride = img.bytesPerLine();
    // One buffer holds a copy of a row or column, so each pass reads unblurred values while
    // writing in place.
    QList<int> line(qMax(w, h));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto px = [&](int i) -> QRgb & {
                const int x = horizontal ? i : o, y = horizontal ? o : i;
                return reinterpret_cast<QRgb *>(bits + y * stride)[x];
            };
            for (int i = 0; i < inner; ++i)
                line[i] = qAlpha(px(i));
            int sum = 0;
            // The first window of 2r + 1 values is centred on pixel 0, with edge pixels repeated
            // beyond the ends; with r = 1 the first output is (line[0] + line[0] + line[1]) / 3.
            for (int i = -r; i <= r; ++i)
                sum += line[qBound(0, i, inner - 1)];
            for (int i = 0; i < inner; ++i) {
                const int a = sum / (2 * r + 1);
                px(i) = qRgba(0, 0, 0, a);
                // Slides the window one step: adds the value entering at i + r + 1 and drops the
                // one leaving at i - r, both clamped like the first window.
                sum += line[qMin(i + r + 1, inner - 1)] - line[qMax(i - r, 0)];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

// The tinted, blurred shadow of a rounded rectangle of `shape` pixels,
// `margin` pixels around it on each side.
QImage shadowImage(QSize shape, int margin, const Shadow &shadow, double cornerPixels, double blurPixels)
{
    QImage mask(shape + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::black);
        m.drawRoundedRect(QRectF(QPointF(margin, margin), QSizeF(shape)), cornerPixels, cornerPixels);
    }
    // Three box passes of radius blurPixels / 2 stand in for the gaussian; a blur of 8 gives box
    // radius 4.
    boxBlurAlpha(mask, qRound(blurPixels / 2));
    // Tint the blurred alpha with the shadow's colour.
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(shadow.color);
    {
        QPainter t(&tinted);
        t.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        t.drawImage(0, 0, mask);
    }
    return tinted;
}

// A shadow tile: the shadow of a small rounded square whose middle row and
// column are plain edge, so that cut into nine pieces it draws the shadow of
// any larger rectangle with the same blur and corners. Blurring is the
// costly part, and a moving, resizing view would otherwise blur at every frame.
struct ShadowTile
{
    QImage image;
    int margin = 0; // pixels of shadow outside the square
    int edge = 0;   // pixels from the square's side to its middle row or column
};

const ShadowTile &shadowTile(const Shadow &shadow, double cornerRadius, double scale)
{
    struct Entry
    {
        QRgb color;
        double radius, cornerRadius, scale;
        ShadowTile tile;
    };
    static QList<Entry> cache;
    const QRgb color = shadow.color.rgba();
    // Entries match only on exact equality of the colour with its alpha and of the three doubles.
    for (const Entry &e : cache)
        if (e.color == color && e.radius == shadow.radius && e.cornerRadius == cornerRadius && e.scale == scale)
            return e.tile;
    // At eight entries the whole cache is emptied. The returned reference lives in the list, so it
    // holds only until a later call clears or grows it.
    if (cache.size() >= 8)
        cache.clear();
    ShadowTile tile;
    // For radius 4, corner radius 6 and scale 2: margin = ceil(10 × 2) = 20 and edge = 12 + 20 + 1
    // = 33. The square is then 67 pixels and the image 107, with its middle column at pixel 53.
    tile.margin = qCeil((shadow.radius * 2 + 2) * scale);
    tile.edge = qCeil(cornerRadius * scale) + tile.margin + 1;
    const int side = 2 * tile.edge + 1;
    tile.image = shadowImage(QSize(side, side), tile.margin, shadow, cornerRadius * scale, shadow.radius * scale);
    cache.append({color, shadow.radius, cornerRadius, scale, tile});
    return cache.last().tile;
}

// Lays the text out in lines of maxWidth (words first, anywhere when a word
// is longer than a line) and hands each line over; returns the line count.
int layoutLines(const QString &text, const QFont &font, double maxWidth, const std::function<void(QTextLine &)> &each)
{
    if (text.isEmpty())
        return 0;
    QString body = text;
    // Newlines become line separators, which QTextLayout breaks at.
    body.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(body, font);
    QTextOption option;
    // Without a positive width, lines break only at those separators and get no width.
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
    // The result keeps the image's pixel ratio, and the clip is laid out in points, so the radius
    // is in points; a null image comes back unchanged.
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
    // Takes the centred square of the shorter side: 300 x 200 points crop to the 200 square at x =
    // 50, rounded with radius 100 into a circle.
    const QPixmap square = crop(image, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side));
    return roundedImage(square, side / 2);
}

QPixmap scaleToSize(const QPixmap &image, QSizeF size)
{
    if (image.isNull() || size.isEmpty())
        return QPixmap();
    const double ratio = image.devicePixelRatio();
    // The target is in points, so the pixel size is size × ratio; setting the ratio back keeps the
    // requested point size.
    QPixmap out = image.scaled((size * ratio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.setDevicePixelRatio(ratio);
    return out;
}

QPixmap scaleAspectFit(const QPixmap &image, QSizeF size)
{
    if (image.isNull() || size.isEmpty())
        return QPixmap();
    // Fits inside, keeping proportions: 400 x 200 into 100 x 100 gives 100 x 50.
    return scaleToSize(image, image.deviceIndependentSize().scaled(size, Qt::KeepAspectRatio));
}

QPixmap scaleAspectFill(const QPixmap &image, QSizeF size)
{
    if (image.isNull() || size.isEmpty())
        return QPixmap();
    // Covers the size, then crops the middle: 400 x 200 into 100 x 100 scales to 200 x 100 and
    // keeps the part from x = 50.
    const QSizeF filled = image.deviceIndependentSize().scaled(size, Qt::KeepAspectRatioByExpanding);
    const QPixmap scaled = scaleToSize(image, filled);
    return crop(scaled,
                QRectF(QPointF((filled.width() - size.width()) / 2, (filled.height() - size.height()) / 2), size));
}

QPixmap crop(const QPixmap &image, const QRectF &rect)
{
    const double ratio = image.devicePixelRatio();
    // The point rectangle becomes pixels, grows outward to whole pixels and is cut to the image;
    // if nothing is left, the result is a null pixmap.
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
    // The pen is centred on its path, so insetting by half the width and shrinking the radius by
    // half keeps the stroke inside rect, with its outer edge on cornerRadius.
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
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const ShadowTile &tile = shadowTile(shadow, cornerRadius, scale);
    // On whole device pixels, so that the nine pieces meet without seams.
    auto snap = [scale](double v) { return std::round(v * scale) / scale; };
    const double reach = tile.margin / scale;
    const QRectF area(
        QPointF(snap(shape.left() - reach + shadow.offset.x()), snap(shape.top() - reach + shadow.offset.y())),
        QPointF(snap(shape.right() + reach + shadow.offset.x()), snap(shape.bottom() + reach + shadow.offset.y())));
    painter.save();
    painter.setOpacity(painter.opacity() * shadow.opacity);
    const int corner = tile.margin + tile.edge; // pixels of a corner piece
    const double cornerSize = corner / scale;
    // Each corner piece is margin + edge pixels: 53 in the shadowTile example, or 26.5 points at
    // scale 2. An area under 53.5 points either way leaves no room for the stretched middle.
    if (area.width() < 2 * cornerSize + 1 / scale || area.height() < 2 * cornerSize + 1 / scale) {
        // Too small for the tile's corners: blurred for its own size.
        QImage image = shadowImage((QSizeF(area.size()) * scale).toSize() - QSize(2 * tile.margin, 2 * tile.margin),
                                   tile.margin, shadow, cornerRadius * scale, shadow.radius * scale);
        image.setDevicePixelRatio(scale);
        painter.drawImage(area.topLeft(), image);
        painter.restore();
        return;
    }
    // The middle pieces stretch a single pixel row or column; without smoothing they are not
    // blended with neighbouring pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const double xs[4] = {area.left(), area.left() + cornerSize, area.right() - cornerSize, area.right()};
    const double ys[4] = {area.top(), area.top() + cornerSize, area.bottom() - cornerSize, area.bottom()};
    const int full = tile.image.width();
    // Source cuts in tile pixels: a corner, the one-pixel middle, then the far corner, as in 0,
    // 53, 54, 107.
    const int us[4] = {0, corner, corner + 1, full};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            painter.drawImage(QRectF(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1])), tile.image,
                              QRectF(QPointF(us[col], us[row]), QPointF(us[col + 1], us[row + 1])));
    painter.restore();
}

QSizeF textSize(const QString &text, const QFont &font, double maxWidth, double lineSpacing)
{
    double height = 0, width = 0;
    const int lines = layoutLines(text, font, maxWidth, [&](QTextLine &line) {
        // Each line sits below the previous one with lineSpacing between. The spacing after the
        // last line is removed, so two 17-point lines with spacing 4 measure 38. Width and height
        // round up to whole points.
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
    // Lays out as textSize does, only counting lines; empty text gives 0.
    return layoutLines(text, font, maxWidth, [](QTextLine &) {});
}

} // namespace Drawing
