// The first-run guide: its three full-screen pages, the button picture of the
// last page, the channel logos of the default channel rows, the logo
// placeholder and the selected mark of the channel grid.
#include "ImagePainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor kSea(0x0b, 0x4f, 0x8a);
const QColor kSky(0x3f, 0x9c, 0xd8);
const QColor kCoral(0xe5, 0x8e, 0x7a);

using ImagePainter::cjk;
using ImagePainter::prepare;
using ImagePainter::saveJpeg;

// One guide page, drawn for a 375 × 667 point screen at 2x: a sky over the
// sea with the page's own motif and two lines of text.
QImage splash(int page)
{
    constexpr int W = 750;
    constexpr int H = 1334;
    QImage image(W, H, QImage::Format_RGB32);
    QPainter p(&image);
    prepare(p);
    static const QColor tops[] = {QColor(0x0b, 0x3d, 0x6e), QColor(0x1d, 0x5c, 0x4f), QColor(0x5a, 0x2a, 0x4e)};
    static const QColor lows[] = {kSky, QColor(0x6f, 0xc2, 0x9b), QColor(0xf0, 0x9a, 0x6c)};
    QLinearGradient sky(0, 0, 0, H);
    sky.setColorAt(0, tops[page]);
    sky.setColorAt(0.62, lows[page]);
    sky.setColorAt(1, QColor(0xf7, 0xf4, 0xee));
    p.fillRect(image.rect(), sky);

    // Waves along the foot.
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        QPainterPath wave;
        const qreal base = H * 0.74 + row * 70;
        wave.moveTo(0, base);
        for (int x = 0; x <= W; x += 150)
            wave.quadTo(x + 75, base + (row % 2 ? 28 : -28), x + 150, base);
        wave.lineTo(W, H);
        wave.lineTo(0, H);
        wave.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 50 + row * 40));
        p.drawPath(wave);
    }

    // The page's motif in the middle.
    const QPointF centre(W / 2.0, H * 0.40);
    p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (page == 0) { // a folded newspaper
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRoundedRect(QRectF(centre.x() - 170, centre.y() - 130, 340, 260), 18, 18);
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(centre.x() - 120, centre.y() - 60 + i * 45),
                       QPointF(centre.x() + (i == 0 ? 120 : 60), centre.y() - 60 + i * 45));
        p.drawRect(QRectF(centre.x() + 80, centre.y() - 15, 40, 90));
    } else if (page == 1) { // a speech bubble with sound waves
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawEllipse(centre, 150, 115);
        for (int i = 1; i <= 3; ++i)
            p.drawArc(QRectF(centre.x() - 30 * i - 20, centre.y() - 30 * i, 60 * i, 60 * i), -45 * 16, 90 * 16);
        p.drawEllipse(QRectF(centre.x() - 50, centre.y() - 10, 20, 20));
    } else { // a lighthouse with its beam
        QPainterPath beam;
        beam.moveTo(centre.x(), centre.y() - 110);
        beam.lineTo(centre.x() + 300, centre.y() - 190);
        beam.lineTo(centre.x() + 300, centre.y() - 40);
        beam.closeSubpath();
        p.fillPath(beam, QColor(255, 246, 200, 90));
        QPainterPath tower;
        tower.moveTo(centre.x() - 45, centre.y() + 150);
        tower.lineTo(centre.x() - 25, centre.y() - 90);
        tower.lineTo(centre.x() + 25, centre.y() - 90);
        tower.lineTo(centre.x() + 45, centre.y() + 150);
        tower.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawPath(tower);
        p.setBrush(QColor(255, 240, 180));
        p.drawEllipse(QPointF(centre.x(), centre.y() - 115), 28, 28);
    }

    static const char *const titles[] = {"每天清晨，澜屿在你手中", "听新闻，也能读新闻", "订阅你关心的频道"};
    static const char *const lines[] = {"本地要闻 · 民生 · 港口 · 文体", "收藏、笔记、离线阅读，随时随地",
                                        "左右滑动浏览，开始你的阅读"};
    p.setPen(Qt::white);
    p.setFont(cjk(52, true));
    p.drawText(QRectF(0, H * 0.58, W, 80), Qt::AlignCenter, QString::fromUtf8(titles[page]));
    p.setFont(cjk(30));
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(QRectF(0, H * 0.58 + 90, W, 50), Qt::AlignCenter, QString::fromUtf8(lines[page]));
    return image;
}

// The button picture of the last page: a coral pill with its text.
QImage goButton(int scale)
{
    return ImagePainter::draw(160, 44, scale, [](QPainter &p) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(kCoral);
        p.drawRoundedRect(QRectF(1, 1, 158, 42), 21, 21);
        p.setFont(cjk(18, true));
        p.drawText(QRectF(0, 0, 160, 44), Qt::AlignCenter, QStringLiteral("立即体验"));
    });
}

// The selected mark of a channel tile: a check in a coral disc.
QImage selectedMark(int scale)
{
    return ImagePainter::badge(20, scale, kCoral, [](QPainter &p) {
        p.drawPath(ImagePainter::polyline({{5.5, 10.5}, {8.8, 13.6}, {14.5, 6.8}}));
    });
}

// Logos are square JPEGs, shown at 50 points.
constexpr int S = 120;
QImage logoCanvas(const QColor &fill)
{
    QImage image(S, S, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// A channel logo: the channel's first character on a disc of its own colour.
QImage channelLogo(const QString &name, const QColor &colour)
{
    QImage image = logoCanvas(QColor(252, 252, 252));
    QPainter p(&image);
    prepare(p);
    QRadialGradient disc(S * 0.35, S * 0.3, S * 0.8);
    disc.setColorAt(0, colour.lighter(130));
    disc.setColorAt(1, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawRect(image.rect());
    p.setPen(Qt::white);
    p.setFont(cjk(56, true));
    p.drawText(QRectF(0, 0, S, S), Qt::AlignCenter, name.left(1));
    return image;
}

// The placeholder shown while a logo loads: a grey disc with three dots.
QImage loadingLogo()
{
    QImage image = logoCanvas(QColor(0xe4, 0xe4, 0xe4));
    QPainter p(&image);
    prepare(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb8, 0xb8, 0xb8));
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(S / 2.0 + i * 24, S / 2.0), 7, 7);
    return image;
}

} // namespace

LANYU_PAINT_IMAGES(guide)
{
    bool ok = true;
    for (int page = 0; page < 3; ++page)
        ok &= saveJpeg(out, QStringLiteral("images/splash_%1.jpg").arg(page + 1), splash(page));
    for (int scale : {2, 3}) {
        const QString suffix = QStringLiteral("@%1x.png").arg(scale);
        ok &= ImagePainter::savePng(out, QStringLiteral("images/guide_btn_go") + suffix, goButton(scale));
        ok &= ImagePainter::savePng(out, QStringLiteral("images/guide_channel_selected") + suffix, selectedMark(scale));
    }
    // The default channel rows (resources/channels.sql) name these logos.
    const struct
    {
        int id;
        const char *name;
        QColor colour;
    } channels[] = {
        {1, "要闻", kSea},
        {2, "本地", QColor(0x2f, 0x8f, 0x83)},
        {3, "民生", QColor(0xd9, 0x7b, 0x3c)},
        {4, "财经", QColor(0xc0, 0x9a, 0x2b)},
        {5, "文体", QColor(0x8a, 0x4f, 0xb5)},
        {6, "港口", QColor(0x2d, 0x6f, 0xb8)},
        {7, "教育", QColor(0x4d, 0x9a, 0x3f)},
        {8, "健康", QColor(0xd0, 0x4f, 0x5e)},
        {9, "旅游", QColor(0x1f, 0xa3, 0xc4)},
        {10, "视频", QColor(0x5b, 0x5b, 0x6e)},
        {144, "书城", QColor(0x9b, 0x6a, 0x43)},
    };
    for (const auto &c : channels)
        ok &=
            saveJpeg(out, QStringLiteral("images/c%1.jpg").arg(c.id), channelLogo(QString::fromUtf8(c.name), c.colour));
    ok &= saveJpeg(out, QStringLiteral("images/source_loading.jpg"), loadingLogo());
    return ok;
}
