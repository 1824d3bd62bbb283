// The settings screen's row icons, by day and (in the night theme) by night.
#include "ImagePainter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using ImagePainter::Draw;
using ImagePainter::draw;

// Round caps and joins keep the short strokes of these 22-point drawings from ending in square
// corners; the width 1.6 is in the same units as the coordinates below.
QPen line(const QColor &colour)
{
    return QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// 22-point line icons in one colour.
using Icon = std::function<void(QPainter &, const QColor &)>;

// Each entry pairs a file-name stem with a painter that takes its colour, so one set of geometry
// yields both the day and the night pictures; a new entry is written at 2x and 3x in images/ and
// at 1x, 2x and 3x in theme/1/.
const std::pair<const char *, Icon> kIcons[] = {
    {"BoardSide_settings_icon_download",
     [](QPainter &p, const QColor &c) {
         p.setPen(line(c));
         p.drawLine(QPointF(11, 3), QPointF(11, 14));
         p.drawPath(ImagePainter::polyline({{6.5, 9.5}, {11, 14}, {15.5, 9.5}}));
         p.drawPath(ImagePainter::polyline({{4, 14}, {4, 19}, {18, 19}, {18, 14}}));
     }},
    {"BoardSide_settings_icon_clear",
     [](QPainter &p, const QColor &c) {
         p.setPen(line(c));
         p.drawLine(QPointF(3.5, 6), QPointF(18.5, 6));
         p.drawPath(ImagePainter::polyline({{8.5, 6}, {8.5, 3.5}, {13.5, 3.5}, {13.5, 6}}));
         p.drawPath(ImagePainter::polyline({{5.5, 6}, {6.5, 19}, {15.5, 19}, {16.5, 6}}));
         p.drawLine(QPointF(9.5, 9.5), QPointF(9.5, 15.5));
         p.drawLine(QPointF(12.5, 9.5), QPointF(12.5, 15.5));
     }},
    {"BoardSide_settings_icon_version",
     [](QPainter &p, const QColor &c) {
         p.setPen(line(c));
         // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock: the
         // arc starts at 60° and sweeps 300°, leaving the upper-right sixth open; its start point
         // (15, about 4.1) is where the arrowhead of the next line sits.
         p.drawArc(QRectF(3, 3, 16, 16), 60 * 16, 300 * 16);
         p.drawPath(ImagePainter::polyline({{14.5, 2.5}, {15, 4.2}, {13, 5.5}}));
         // The two hands meet at (11, 11.5), just below the circle's centre at (11, 11).
         p.drawLine(QPointF(11, 7), QPointF(11, 11.5));
         p.drawLine(QPointF(11, 11.5), QPointF(14, 13.5));
     }},
    {"BoardSide_settings_icon_feedback",
     [](QPainter &p, const QColor &c) {
         p.setPen(line(c));
         QPainterPath bubble;
         bubble.addRoundedRect(QRectF(3, 4, 16, 11), 2.5, 2.5);
         p.drawPath(bubble);
         // The tail hangs from the bubble's bottom edge at y 15 and reaches y 19.
         p.drawPath(ImagePainter::polyline({{7, 15}, {7, 19}, {11, 15}}));
         p.drawLine(QPointF(7, 8.5), QPointF(15, 8.5));
         p.drawLine(QPointF(7, 11.5), QPointF(12.5, 11.5));
     }},
    {"BoardSide_settings_icon_logout",
     [](QPainter &p, const QColor &c) {
         p.setPen(line(c));
         p.drawPath(ImagePainter::polyline({{12, 3.5}, {4, 3.5}, {4, 18.5}, {12, 18.5}}));
         p.drawLine(QPointF(9, 11), QPointF(19, 11));
         p.drawPath(ImagePainter::polyline({{15.5, 7.5}, {19, 11}, {15.5, 14.5}}));
     }},
    {"BoardSide_settings_icon_about",
     [](QPainter &p, const QColor &c) {
         p.setPen(line(c));
         p.drawEllipse(QRectF(3, 3, 16, 16));
         p.drawLine(QPointF(11, 10), QPointF(11, 15.5));
         // The dot is filled rather than stroked, so the pen is dropped and the brush takes the
         // colour; the brush stays set on this painter for any later drawing.
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawEllipse(QPointF(11, 7), 1.1, 1.1);
     }},
};

} // namespace

LANYU_PAINT_IMAGES(settings)
{
    // Failures are folded in with &= so every remaining file is still written; the result is false
    // if any single save failed.
    bool ok = true;
    const QColor day(0x6b, 0x6b, 0x6b);
    const QColor night(0xa0, 0xa4, 0xa8);
    // The night theme's pictures are looked up at the screen's own scale.
    for (int scale : {1, 2, 3}) {
        // With 6 icons this loop writes 6 × (3 night + 2 day) = 30 files.
        const QString suffix = ImagePainter::scaleSuffix(scale);
        for (const auto &entry : kIcons) {
            const Icon &icon = entry.second;
            const QString file = QLatin1String(entry.first) + suffix;
            // Day pictures are written only at 2x and 3x.
            if (scale > 1)
                ok &= ImagePainter::savePng(out, QStringLiteral("images/") + file,
                                            draw(22, 22, scale, [&](QPainter &p) { icon(p, day); }));
            // Night pictures go to theme/1/ at every scale, 1x included.
            ok &= ImagePainter::savePng(out, QStringLiteral("theme/1/") + file,
                                        draw(22, 22, scale, [&](QPainter &p) { icon(p, night); }));
        }
    }
    return ok;
}
