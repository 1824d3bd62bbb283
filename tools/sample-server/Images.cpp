/*
 * Draws placeholder pictures that come out the same for the same arguments. drawPicture hashes
 * kind and key with MD5 into a seed whose bytes choose the hue and nudge the sun and lighthouse;
 * pictureSize gives the canvas. The painted image is then encoded to JPEG or PNG bytes. Menu
 * pictures get a single disc instead of the seaside scene, and never a caption.
 */
#include "Images.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace sample {

QSize pictureSize(const QString &kind)
{
    if (kind == QLatin1String("thumb"))
        return {228, 170};
    if (kind == QLatin1String("ad") || kind == QLatin1String("topic") || kind == QLatin1String("banner"))
        return {640, 400};
    if (kind == QLatin1String("start"))
        return {640, 960};
    if (kind == QLatin1String("menu"))
        return {64, 64};
    if (kind == QLatin1String("book"))
        return {240, 320};
    // Any kind not matched above, the empty string included, gets this size.
    return {640, 420}; // article pictures
}

QByteArray drawPicture(const QString &kind, const QString &key, const QString &caption, const QString &format)
{
    const QByteArray seed = QCryptographicHash::hash((kind + u'/' + key).toUtf8(), QCryptographicHash::Md5);
    // The index wraps modulo the seed length, so any non-negative i reads a valid byte of the
    // digest.
    const auto byte = [&](int i) { return static_cast<unsigned char>(seed.at(i % seed.size())); };
    const QSize size = pictureSize(kind);
    const qreal w = size.width();
    const qreal h = size.height();
    // Maps a byte of 0..255 to a hue of 0..358; for example, byte 128 gives hue 180.
    const int hue = byte(0) * 360 / 256;

    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor::fromHsv(hue, 90, 250));
    sky.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 140, 200));
    p.fillRect(image.rect(), sky);

    if (kind == QLatin1String("menu")) {
        p.setBrush(QColor::fromHsv((hue + 180) % 360, 160, 230));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(8, 8, w - 16, h - 16));
    } else {
        // Sun, sea in three waves and a lighthouse.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 236, 170, 220));
        const qreal r = qMin(w, h) * 0.12;
        // The sun's centre moves right with byte(1), from 0.2w up to about 0.84w when the byte is
        // 255.
        p.drawEllipse(QPointF(w * (0.2 + byte(1) / 400.0), h * 0.28), r, r);
        for (int wave = 0; wave < 3; ++wave) {
            QPainterPath path;
            const qreal y = h * (0.58 + wave * 0.12);
            path.moveTo(0, y);
            for (int x = 0; x <= 8; ++x)
                path.quadTo(w * (x + 0.5) / 8, y + ((x + wave) % 2 ? -1 : 1) * h * 0.04, w * (x + 1) / 8, y);
            path.lineTo(w, h);
            path.lineTo(0, h);
            path.closeSubpath();
            // Each later, lower wave is drawn over the earlier one with more saturation and less
            // brightness, so the front wave is the darkest.
            p.setBrush(QColor::fromHsv((hue + 190) % 360, 120 + wave * 40, 220 - wave * 40));
            p.drawPath(path);
        }
        const qreal lx = w * (0.62 + byte(2) / 1000.0);
        p.setBrush(QColor(250, 250, 245));
        p.drawRect(QRectF(lx, h * 0.30, w * 0.05, h * 0.30));
        p.setBrush(QColor(200, 60, 50));
        p.drawRect(QRectF(lx, h * 0.38, w * 0.05, h * 0.05));
        p.drawRect(QRectF(lx, h * 0.50, w * 0.05, h * 0.05));
    }

    if (!caption.isEmpty() && kind != QLatin1String("menu")) {
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        // Text is a ninth of the height, or a fourteenth for start pictures, and never under 12
        // px; a thumb (h 170) gets 18 px and a start picture (h 960) gets 68 px.
        font.setPixelSize(int(qMax(12.0, h / (kind == QLatin1String("start") ? 14 : 9))));
        font.setBold(true);
        p.setFont(font);
        const QRectF band(0, h * 0.80, w, h * 0.20);
        p.fillRect(band, QColor(0, 0, 0, 90));
        p.setPen(Qt::white);
        // Elides to 92% of the width, matching the 4% margin left on each side of the band.
        p.drawText(band.adjusted(w * 0.04, 0, -w * 0.04, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   QFontMetrics(font).elidedText(caption, Qt::ElideRight, int(w * 0.92)));
    }
    p.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Any format other than "png" is encoded as JPEG.
    image.save(&buffer, format == QLatin1String("png") ? "PNG" : "JPEG", 85);
    return bytes;
}

} // namespace sample
