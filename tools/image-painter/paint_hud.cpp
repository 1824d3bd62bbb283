// The message HUD's icons and marks, and the loading indicator's animation.
#include "GifWriter.h"
#include "ImagePainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kAccent(0xc8, 0x10, 0x2e);
const QColor kOk(0x3a, 0x9a, 0x4a);
const QColor kBox(0x3a, 0x3a, 0x3a); // the HUDs' grey

using ImagePainter::polyline;

// A 44-point white ring with a symbol drawn by `symbol` inside it.
QImage hudIcon(int scale, const ImagePainter::Draw &symbol)
{
    return ImagePainter::draw(44, 44, scale, [&](QPainter &p) {
        p.setPen(QPen(Qt::white, 2.5));
        p.setBrush(Qt::NoBrush);
        // The ring's rect is inset by 2.5, so the outer edge of the 2.5-wide stroke lies at 1.25
        // and stays inside the 44-point square.
        p.drawEllipse(QRectF(2.5, 2.5, 39, 39));
        // The symbol callback draws with this thick, white, round-capped pen. None of the lambdas
        // passed below sets a pen of its own.
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        symbol(p);
    });
}

// An 18-point round badge in the colour with a white symbol.
QImage mark(int scale, const QColor &colour, const ImagePainter::Draw &symbol)
{
    // mark only forwards to ImagePainter::badge. The symbols passed to it set no pen, so the
    // stroke they draw with comes from badge.
    return ImagePainter::badge(18, scale, colour, symbol);
}

} // namespace

LANYU_PAINT_IMAGES(hud)
{
    bool ok = true;
    for (int scale : {2, 3}) {
        const QString suffix = ImagePainter::scaleSuffix(scale);
        ok &= ImagePainter::savePng(out, "images/Compose_HUD_success" + suffix, hudIcon(scale, [](QPainter &p) {
                                        // The tick bends at (19, 30) and rises to (32, 15), in the
                                        // 44-point ring's own coordinates.
                                        p.drawPath(polyline({{12, 23}, {19, 30}, {32, 15}}));
                                    }));
        ok &= ImagePainter::savePng(out, "images/Compose_HUD_notice" + suffix, hudIcon(scale, [](QPainter &p) {
                                        p.drawLine(QPointF(22, 11), QPointF(22, 26));
                                        // With the 3.5-wide round-capped pen, drawPoint leaves a
                                        // round dot 3.5 across, set 7 points below the end of the
                                        // stroke above it.
                                        p.drawPoint(QPointF(22, 33));
                                    }));
        ok &= ImagePainter::savePng(out, "images/Compose_HUD_failure" + suffix, hudIcon(scale, [](QPainter &p) {
                                        // The two strokes cross at (22, 22), the centre of the
                                        // ring.
                                        p.drawLine(QPointF(15, 15), QPointF(29, 29));
                                        p.drawLine(QPointF(29, 15), QPointF(15, 29));
                                    }));
        ok &= ImagePainter::savePng(out, "images/pop_icon_ok" + suffix, mark(scale, kOk, [](QPainter &p) {
                                        p.drawPath(polyline({{5.5, 9.5}, {8, 12}, {12.5, 6.5}}));
                                    }));
        ok &= ImagePainter::savePng(out, "images/pop_icon_no" + suffix, mark(scale, kAccent, [](QPainter &p) {
                                        p.drawLine(QPointF(6, 6), QPointF(12, 12));
                                        p.drawLine(QPointF(12, 6), QPointF(6, 12));
                                    }));
    }
    return ok;
}

// The loading indicator: a red arc running round a grey track on a dark
// rounded square, 100 points drawn at 2x, twelve frames a turn.
LANYU_PAINT_IMAGES(loading)
{
    constexpr int side = 200;
    constexpr int frames = 12;
    // Every pixel is a blend of the box with the accent, the track or white.
    QList<QRgb> colours{qRgba(0, 0, 0, 0)};
    const QColor ends[] = {kAccent, QColor(0x75, 0x75, 0x75), Qt::white};
    for (const QColor &to : ends) {
        for (int i = 0; i < 85; ++i) {
            // t runs from 0 at i = 0 to 1 at i = 84, so each ramp starts on the box's grey and
            // ends exactly on its target. For the accent's red at i = 42, the value is 58 + (200 −
            // 58) × 0.5 = 129.
            const double t = i / 84.0;
            colours.append(qRgb(int(kBox.red() + (to.red() - kBox.red()) * t),
                                int(kBox.green() + (to.green() - kBox.green()) * t),
                                int(kBox.blue() + (to.blue() - kBox.blue()) * t)));
        }
    }
    GifWriter gif(QSize(side, side), colours);
    for (int f = 0; f < frames; ++f) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        // The corners outside the rounded square stay transparent because no later step paints
        // them.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kBox);
        p.drawRoundedRect(QRectF(0, 0, side, side), 24, 24);
        // The 96-point ring is centred at (100, 88). This keeps it above the text band, which runs
        // from y 146 to 186.
        const QRectF ring(52, 40, 96, 96);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x75, 0x75, 0x75), 10, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(ring);
        p.setPen(QPen(kAccent, 10, Qt::SolidLine, Qt::RoundCap));
        // Qt measures angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Frame 0 starts at 90°, which is twelve o'clock, and each later frame moves 30°
        // clockwise. For example, frame 3 gives 1440 − 3 × 480 = 0, which is three o'clock.
        const int start = 90 * 16 - f * (360 * 16 / frames);
        // The negative span draws the 100° arc clockwise from its start, the same direction in
        // which it moves from frame to frame.
        p.drawArc(ring, start, -100 * 16);
        p.setFont(ImagePainter::cjk(26));
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 146, side, 40), Qt::AlignCenter, QStringLiteral("加载中"));
        // Ending the painter finishes the drawing on the image before the image is passed on as a
        // frame.
        p.end();
        gif.addFrame(image, 8);
    }
    // Unlike the PNGs, the animation is a single file under out.root, with no scale suffix.
    return gif.save(out.root + "/images/Compose_HUD_loading.gif");
}
