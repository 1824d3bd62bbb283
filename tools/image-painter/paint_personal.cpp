// The personal centre's row icons, the offline page's button ground and the
// theme chooser's preview pictures.
#include "ImagePainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

using ImagePainter::Draw;
using ImagePainter::draw;

// The rows' icons are not themed: one tint that reads on the day list's light
// ground and on the night list's dark one.
const QColor kTint(0xd9, 0x4f, 0x3d);

QPen line(const QColor &colour = kTint, qreal width = 1.6)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// 22-point line icons, one per row of the personal centre.
const std::pair<const char *, Draw> kRowIcons[] = {
    {"BoardSide_person_icon_colloection",
     [](QPainter &p) {
         p.setPen(line());
         QPolygonF star;
         for (int i = 0; i < 10; ++i) {
             const qreal radius = i % 2 ? 3.6 : 8.5;
             const qreal angle = (-90 + i * 36) * M_PI / 180;
             star << QPointF(11 + radius * std::cos(angle), 11.5 + radius * std::sin(angle));
         }
         p.drawPolygon(star);
     }},
    {"BoardSide_person_icon_history",
     [](QPainter &p) {
         p.setPen(line());
         p.drawEllipse(QRectF(3, 3, 16, 16));
         p.drawPolyline(QPolygonF({{11, 6.5}, {11, 11}, {14.5, 13}}));
     }},
    {"BoardSide_person_icon_late",
     [](QPainter &p) {
         p.setPen(line());
         QPainterPath mark;
         mark.moveTo(6, 3.5);
         mark.lineTo(16, 3.5);
         mark.lineTo(16, 18.5);
         mark.lineTo(11, 14.5);
         mark.lineTo(6, 18.5);
         mark.closeSubpath();
         p.drawPath(mark);
         p.drawLine(QPointF(8.5, 7.5), QPointF(13.5, 7.5));
     }},
    {"BoardSide_person_icon_note",
     [](QPainter &p) {
         p.setPen(line());
         p.drawRoundedRect(QRectF(4, 3, 12, 16), 1.5, 1.5);
         p.drawLine(QPointF(7, 8), QPointF(13, 8));
         p.drawLine(QPointF(7, 11.5), QPointF(13, 11.5));
         p.drawLine(QPointF(19, 6), QPointF(13.5, 17));
     }},
    {"BoardSide_person_icon_download",
     [](QPainter &p) {
         p.setPen(line());
         p.drawLine(QPointF(11, 3), QPointF(11, 14));
         p.drawPolyline(QPolygonF({{6.5, 10}, {11, 14.5}, {15.5, 10}}));
         p.drawPolyline(QPolygonF({{3.5, 15}, {3.5, 19}, {18.5, 19}, {18.5, 15}}));
     }},
};

// A small page of the app in a theme's colours: bar, title lines and text.
QImage themePreview(int scale, const QColor &ground, const QColor &bar, const QColor &text)
{
    return draw(120, 180, scale, [&](QPainter &p) {
        QPainterPath page;
        page.addRoundedRect(QRectF(0, 0, 120, 180), 6, 6);
        p.setClipPath(page);
        p.fillRect(QRectF(0, 0, 120, 180), ground);
        p.fillRect(QRectF(0, 0, 120, 26), bar);
        p.setPen(Qt::NoPen);
        p.setBrush(text);
        p.drawRoundedRect(QRectF(12, 38, 70, 8), 2, 2);
        for (int row = 0; row < 7; ++row)
            p.drawRoundedRect(QRectF(12, 58 + row * 15, row % 3 == 2 ? 60 : 96, 5), 2, 2);
        // An edge, so the page stands out on a ground of its own colour.
        p.setClipping(false);
        p.setPen(QPen(text, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0.5, 0.5, 119, 179), 6, 6);
    });
}

} // namespace

LANYU_PAINT_IMAGES(personal)
{
    bool ok = true;
    for (int scale : {2, 3}) {
        for (const auto &[name, paint] : kRowIcons)
            ok &= ImagePainter::savePng(
                out, QStringLiteral("images/") + QLatin1String(name) + ImagePainter::scaleSuffix(scale),
                draw(22, 22, scale, paint));
    }
    // The offline page's small button ground: a pill whose grey outline and
    // faint fill read on the day's light bar and the night's dark one.
    ok &= ImagePainter::saveScales(out, QStringLiteral("images/download_btn_bg"), 45, 25, {2, 3}, [](QPainter &p) {
        p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 1));
        p.setBrush(QColor(0x9a, 0x9a, 0x9a, 0x1f));
        p.drawRoundedRect(QRectF(0.5, 0.5, 44, 24), 12, 12);
    });
    // A themed picture: the night folder has no fallback to another scale at 1x.
    for (int scale : {1, 2, 3}) {
        const QString suffix = ImagePainter::scaleSuffix(scale);
        ok &= ImagePainter::savePng(
            out, QStringLiteral("images/theme_1") + suffix,
            themePreview(scale, QColor(0xf7, 0xf4, 0xee), QColor(0xd9, 0x4f, 0x3d), QColor(0x9a, 0x94, 0x8a)));
        ok &= ImagePainter::savePng(
            out, QStringLiteral("theme/1/theme_1") + suffix,
            themePreview(scale, QColor(0x1e, 0x1e, 0x1e), QColor(0x33, 0x33, 0x33), QColor(0x6a, 0x6a, 0x6a)));
    }
    return ok;
}
