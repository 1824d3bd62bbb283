// The web-page share panel's images: a glyph per platform in its colour
// (normal) and in white (pressed, over the colour), the close cross, the
// default share picture; and the advert page's toolbar background.
#include "ImagePainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// The picture at 2x and 3x in images/.
bool saveScales(const ImagePainter::Output &out, const QString &name, int w, int h, const ImagePainter::Draw &paint)
{
    return ImagePainter::saveScales(out, QStringLiteral("images/") + name, w, h, {2, 3}, paint);
}

constexpr int kIcon = 44;

// A speech bubble with a tail at the lower left.
QPainterPath bubble(QRectF box)
{
    QPainterPath path;
    path.addEllipse(box);
    QPainterPath tail;
    tail.moveTo(box.left() + box.width() * 0.22, box.bottom() - box.height() * 0.2);
    tail.lineTo(box.left() + box.width() * 0.08, box.bottom() + box.height() * 0.12);
    tail.lineTo(box.left() + box.width() * 0.42, box.bottom() - box.height() * 0.06);
    tail.closeSubpath();
    return path.united(tail);
}

// Microblog: a bubble with a spark of three rays.
void microblog(QPainter &p, QColor c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(bubble(QRectF(5, 12, 28, 22)));
    p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(26, 5, 14, 14), 0, 90 * 16);
    p.drawArc(QRectF(30, 9, 6, 6), 0, 90 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(13, 20, 5, 5));
    p.drawEllipse(QRectF(21, 20, 5, 5));
}

// WeChat friend: two overlapping bubbles.
void wechat(QPainter &p, QColor c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(bubble(QRectF(4, 8, 25, 20)));
    QPainterPath second = bubble(QRectF(17, 18, 23, 18));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawPath(QTransform(-1, 0, 0, 1, 57, 0).map(second));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(11, 15, 3.5, 3.5));
    p.drawEllipse(QRectF(19, 15, 3.5, 3.5));
}

// WeChat moments: an aperture of six blades.
void moments(QPainter &p, QColor c)
{
    const QPointF centre(22, 22);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        QColor blade = c;
        blade.setAlphaF(0.55 + 0.075 * i);
        p.setBrush(blade);
        QPainterPath path;
        const double a = qDegreesToRadians(60.0 * i);
        path.moveTo(centre + QPointF(16 * std::cos(a), 16 * std::sin(a)));
        path.arcTo(QRectF(6, 6, 32, 32), -60.0 * i, -60);
        path.lineTo(centre + QPointF(6 * std::cos(a + M_PI / 3), 6 * std::sin(a + M_PI / 3)));
        path.closeSubpath();
        p.drawPath(path);
    }
}

// QQ: a round figure with a scarf.
void qq(QPainter &p, QColor c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(11, 4, 22, 24));
    p.drawEllipse(QRectF(9, 18, 26, 22));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(16, 11, 4, 6));
    p.drawEllipse(QRectF(24, 11, 4, 6));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(12, 20, 20, 10), 200 * 16, 140 * 16);
}

// QZone: a five-pointed star.
void qzone(QPainter &p, QColor c)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 19 : 8;
        const double a = qDegreesToRadians(-90 + 36.0 * i);
        const QPointF point(22 + r * std::cos(a), 23 + r * std::sin(a));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(star);
}

// Mail: an envelope with its flap.
void mail(QPainter &p, QColor c)
{
    p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(7, 11, 30, 22), 3, 3);
    p.drawPolyline(QPolygonF({{8, 13}, {22, 24}, {36, 13}}));
}

struct Icon
{
    const char *name;
    QRgb colour;
    void (*paint)(QPainter &, QColor);
};

} // namespace

LANYU_PAINT_IMAGES(share)
{
    const Icon icons[] = {{"weibo", 0xFF6A67, microblog}, {"wechat", 0x75CB57, wechat}, {"friends", 0x39D2EC, moments},
                          {"qq", 0x469BD5, qq},           {"qzone", 0xFFCA25, qzone},   {"mail", 0x5B8DD6, mail}};
    bool ok = true;
    for (const Icon &icon : icons) {
        const QColor colour = QColor::fromRgb(icon.colour);
        const QString base = QStringLiteral("share_icon_%1_").arg(QLatin1String(icon.name));
        ok = saveScales(out, base + QStringLiteral("nor"), kIcon, kIcon, [&](QPainter &p) { icon.paint(p, colour); }) &&
             ok;
        ok = saveScales(out, base + QStringLiteral("pre"), kIcon, kIcon,
                        [&](QPainter &p) { icon.paint(p, Qt::white); }) &&
             ok;
        // The reading page's share panel asks the theme for the normal glyph:
        // by night a dimmer one, at every scale (the night lookup at 1x has no
        // fallback).
        ok = ImagePainter::saveScales(out, QStringLiteral("theme/1/") + base + QStringLiteral("nor"), kIcon, kIcon,
                                      {1, 2, 3}, [&](QPainter &p) { icon.paint(p, colour.darker(125)); }) &&
             ok;
    }
    ok = saveScales(out, QStringLiteral("btn_delete"), 20, 20,
                    [](QPainter &p) {
                        p.setPen(QPen(QColor(0x99, 0x99, 0x99), 2, Qt::SolidLine, Qt::RoundCap));
                        p.drawLine(QPointF(4, 4), QPointF(16, 16));
                        p.drawLine(QPointF(16, 4), QPointF(4, 16));
                    }) &&
         ok;
    // The paper's mark on a sea-blue tile.
    ok = saveScales(out, QStringLiteral("shareDefault"), 120, 120,
                    [](QPainter &p) {
                        QLinearGradient sea(0, 0, 0, 120);
                        sea.setColorAt(0, QColor(0x1f, 0x7a, 0xa8));
                        sea.setColorAt(1, QColor(0x0d, 0x4a, 0x6e));
                        p.setPen(Qt::NoPen);
                        p.setBrush(sea);
                        p.drawRoundedRect(QRectF(0, 0, 120, 120), 22, 22);
                        p.setPen(QPen(QColor(255, 255, 255, 90), 2));
                        for (int i = 0; i < 3; ++i)
                            p.drawArc(QRectF(-20 + i * 8, 78 + i * 8, 160, 60), 20 * 16, 140 * 16);
                        p.setFont(ImagePainter::cjk(40, true));
                        p.setPen(Qt::white);
                        p.drawText(QRectF(0, 16, 120, 60), Qt::AlignCenter, QStringLiteral("澜屿"));
                    }) &&
         ok;
    return ok;
}

LANYU_PAINT_IMAGES(web)
{
    // A light bar with a hairline at its top edge.
    return saveScales(out, QStringLiteral("article_bg_tab"), 375, 44, [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 44);
        g.setColorAt(0, QColor(0xfb, 0xfb, 0xfb));
        g.setColorAt(1, QColor(0xf0, 0xf0, 0xf0));
        p.fillRect(QRectF(0, 0, 375, 44), g);
        p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 0.5));
        p.drawLine(QPointF(0, 0.25), QPointF(375, 0.25));
    });
}
