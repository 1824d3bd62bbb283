// The side menu's icons, avatars, platform login buttons and guide hints.
#include "ImagePainter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using ImagePainter::cjk;
using ImagePainter::Draw;
using ImagePainter::draw;

const QColor kWhite(255, 255, 255);
const QColor kGold(0xf5, 0xb8, 0x2e);

// With no arguments this gives the white 1.6-point stroke used by every row icon.
QPen line(const QColor &colour = kWhite, qreal width = 1.6)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// 22-point line icons of the menu rows and the theme switch.
const std::pair<const char *, Draw> kRowIcons[] = {
    {"BoardSide_icon_integral",
     [](QPainter &p) {
         p.setPen(line());
         p.drawRoundedRect(QRectF(3, 8, 16, 11), 1.5, 1.5);
         p.drawLine(QPointF(3, 12), QPointF(19, 12));
         p.drawLine(QPointF(11, 8), QPointF(11, 19));
         // The two arcs form the bow loops; angles are in sixteenths of a degree, each loop
         // sweeping 270° so its open quarter faces the other loop.
         p.drawArc(QRectF(6, 3, 5, 5), 0, 270 * 16);
         p.drawArc(QRectF(11, 3, 5, 5), -90 * 16, 270 * 16);
     }},
    {"BoardSide_icon_personal",
     [](QPainter &p) {
         p.setPen(line());
         p.drawEllipse(QRectF(7, 3, 8, 8));
         QPainterPath body;
         body.moveTo(3.5, 19.5);
         // One cubic curve makes the shoulders: both ends sit on y 19.5 and the control points
         // pull the middle up to about y 14.
         body.cubicTo(4, 13, 18, 13, 18.5, 19.5);
         p.drawPath(body);
     }},
    {"BoardSide_icon_download",
     [](QPainter &p) {
         p.setPen(line());
         p.drawLine(QPointF(11, 3), QPointF(11, 14));
         p.drawPolyline(QPolygonF({{6.5, 10}, {11, 14.5}, {15.5, 10}}));
         p.drawPolyline(QPolygonF({{3.5, 15}, {3.5, 19}, {18.5, 19}, {18.5, 15}}));
     }},
    {"BoardSide_icon_book",
     [](QPainter &p) {
         p.setPen(line());
         QPainterPath book;
         // One path traces the left page out from the top of the spine and back, then the right
         // page, and ends with the spine line from y 6 down to y 19.
         book.moveTo(11, 6);
         book.cubicTo(8, 4, 5, 4, 3, 5);
         book.lineTo(3, 18);
         book.cubicTo(5, 17, 8, 17, 11, 19);
         book.cubicTo(14, 17, 17, 17, 19, 18);
         book.lineTo(19, 5);
         book.cubicTo(17, 4, 14, 4, 11, 6);
         book.lineTo(11, 19);
         p.drawPath(book);
     }},
    {"BoardSide_icon_setting",
     [](QPainter &p) {
         p.setPen(line());
         p.drawEllipse(QRectF(8, 8, 6, 6));
         for (int i = 0; i < 8; ++i) {
             // Each tooth is drawn at the same local coordinates after rotating about the centre
             // (11, 11); save and restore keep the rotations from adding up, so tooth i sits at 45
             // × i degrees.
             p.save();
             p.translate(11, 11);
             p.rotate(45 * i);
             // Teeth run from radius 5.5, the outer ring drawn below, out to radius 8.
             p.drawLine(QPointF(0, -5.5), QPointF(0, -8));
             p.restore();
         }
         p.drawEllipse(QRectF(5.5, 5.5, 11, 11));
     }},
    {"BoardSide_icon_skin",
     [](QPainter &p) {
         QPainterPath moon;
         moon.addEllipse(QRectF(3, 3, 16, 16));
         QPainterPath bite;
         bite.addEllipse(QRectF(8, 0, 14, 14));
         p.setPen(Qt::NoPen);
         p.setBrush(kWhite);
         // The crescent is the disc minus an offset disc, filled rather than stroked, so it has no
         // line width.
         p.drawPath(moon.subtracted(bite));
     }},
};

// A round head on a grey ground: the avatar before a portrait arrives.
QImage head(int size, int scale, const QColor &ground)
{
    // Every measure is a fraction of size: at 64 the head is a circle of diameter about 20.5 whose
    // top is at y 12.8.
    return draw(size, size, scale, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawEllipse(QRectF(0, 0, size, size));
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawEllipse(QRectF(size * 0.34, size * 0.2, size * 0.32, size * 0.32));
        QPainterPath body;
        body.moveTo(size * 0.18, size * 0.86);
        body.cubicTo(size * 0.22, size * 0.5, size * 0.78, size * 0.5, size * 0.82, size * 0.86);
        // The shoulder curve is closed by a straight line along y = 0.86 × size, giving a filled
        // body with a flat base.
        body.closeSubpath();
        p.drawPath(body);
    });
}

QImage coin(int scale, const QColor &colour)
{
    // A 16-point disc with a white Y-shaped mark and a crossbar at y 9.
    return draw(16, 16, scale, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(line(QColor(255, 255, 255, 230), 1.4));
        p.drawLine(QPointF(5.5, 5), QPointF(8, 8));
        p.drawLine(QPointF(10.5, 5), QPointF(8, 8));
        p.drawLine(QPointF(8, 8), QPointF(8, 12));
        p.drawLine(QPointF(5.5, 9), QPointF(10.5, 9));
    });
}

// A 40-point platform login button: a coloured disc with the platform's mark.
QImage platform(int scale, const QColor &ground, const QString &mark, bool outline, int size = 40)
{
    return draw(size, size, scale, [&](QPainter &p) {
        // Outlined buttons have a ring and no fill; filled ones have a disc and no ring.
        if (outline) {
            p.setPen(QPen(ground, 1.5));
            p.setBrush(Qt::NoBrush);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(ground);
        }
        p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
        // Integer arithmetic: size 40 gives 16 and size 46 gives 18 (46 × 2 = 92, then 92 / 5 =
        // 18).
        const int markSize = size * 2 / 5; // whole pixels
        p.setFont(cjk(markSize, true));
        // With no disc behind the mark, an outlined button draws its mark in the ground colour;
        // otherwise the mark is white on the disc.
        p.setPen(outline ? ground : kWhite);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, mark);
    });
}

QImage hint(int scale, int w, int h, const QString &text)
{
    return draw(w, h, scale, [&](QPainter &p) {
        // The font is at most 15 and shrinks for short boxes: height 17 gives 14, and 19 or more
        // gives 15.
        p.setFont(cjk(qMin(15, h - 3)));
        p.setPen(kWhite);
        p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter | Qt::TextWordWrap, text);
    });
}

// A white arrow from one corner of its box to the opposite point (in unit
// coordinates), its head at the end.
QImage arrow(int scale, int w, int h, QPointF from, QPointF to)
{
    return draw(w, h, scale, [&](QPainter &p) {
        // from and to are fractions of the box, so (0.5, 0.95) in a 28 × 39 box is (14, 37.05).
        const QPointF a(from.x() * w, from.y() * h);
        const QPointF b(to.x() * w, to.y() * h);
        p.setPen(QPen(kWhite, 1.5, Qt::DashLine, Qt::RoundCap));
        p.drawLine(a, b);
        // The line runs from the tip back toward the start, so rotating it ±30° gives the two
        // strokes of the head; its length is capped at 6, or at the whole length if the arrow is
        // shorter than that.
        QLineF dir(b, a);
        dir.setLength(qMin(6.0, dir.length()));
        QLineF left = dir;
        // QLineF angles are in degrees, counter-clockwise.
        left.setAngle(dir.angle() + 30);
        QLineF right = dir;
        right.setAngle(dir.angle() - 30);
        p.setPen(line(kWhite, 1.5));
        p.drawLine(left);
        p.drawLine(right);
    });
}

} // namespace

LANYU_PAINT_IMAGES(sidemenu)
{
    bool ok = true;
    // Only 2x and 3x are written to images/; the single 1x file is the night login button.
    for (int scale : {2, 3}) {
        const QString suffix = ImagePainter::scaleSuffix(scale);
        // The lambda captures the suffix of the current pass and folds each result into ok, so one
        // failure does not stop later files.
        auto save = [&](const QString &name, const QImage &image) {
            ok &= ImagePainter::savePng(out, QStringLiteral("images/") + name + suffix, image);
        };
        for (const auto &[name, paint] : kRowIcons)
            save(QLatin1String(name), draw(22, 22, scale, paint));
        save(QStringLiteral("BoardSide_icon_photo"), head(64, scale, QColor(0x9a, 0xa4, 0xae)));
        save(QStringLiteral("sidebar_icon_login_head"), head(64, scale, QColor(0xc8, 0xce, 0xd4)));
        save(QStringLiteral("BoardSide_icon_money"), coin(scale, kGold));
        save(QStringLiteral("BoardSide_settings_money"), coin(scale, QColor(0xe0, 0x5a, 0x3c)));
        // The side menu's, the settings header's and the login page's
        // (which the night theme dims) platform buttons.
        const std::tuple<const char *, const char *, QColor, QString> platforms[] = {
            {"weibo", "weibo", QColor(0xe6, 0x16, 0x2d), QStringLiteral("微")},
            {"qq", "qq", QColor(0x12, 0xb7, 0xf5), QStringLiteral("Q")},
            {"weixin", "wechat", QColor(0x2a, 0xae, 0x67), QStringLiteral("信")},
        };
        // The short name is used for the side menu's files and the long name for the settings and
        // login files; the colour and mark are shared by all three.
        for (const auto &[name, longName, colour, mark] : platforms) {
            // Three variants per platform: a filled 40-point disc, an outlined 40-point ring, and
            // a filled 46-point login button.
            save(QStringLiteral("sidebar_icon_") + QLatin1String(name), platform(scale, colour, mark, false));
            save(QStringLiteral("BoardSide_settings_") + QLatin1String(longName), platform(scale, colour, mark, true));
            const QString login = QStringLiteral("BoardSide_loginPage_btn_") + QLatin1String(longName);
            save(login, platform(scale, colour, mark, false, 46));
            // The night login button uses the colour at darker(150), that is, its value divided by
            // 1.5; its 1x copy is written only during the scale-2 pass, so it is written once.
            ok &= ImagePainter::savePng(out, QStringLiteral("theme/1/") + login + suffix,
                                        platform(scale, colour.darker(150), mark, false, 46));
            // The night lookup at 1x has no fallback: the night folder has that scale too.
            if (scale == 2)
                ok &= ImagePainter::savePng(out, QStringLiteral("theme/1/") + login + ImagePainter::scaleSuffix(1),
                                            platform(1, colour.darker(150), mark, false, 46));
        }
        // The points task page's guide.
        save(QStringLiteral("guide_task"), hint(scale, 235, 61, QStringLiteral("每天做任务，轻松赚积分")));
        save(QStringLiteral("guide_more"), hint(scale, 245, 45, QStringLiteral("积分可以兑换好礼哦")));
        // The arrow runs down from near the top left of its box to the bottom middle, with its
        // head at the bottom.
        save(QStringLiteral("guide_login_arrow"), arrow(scale, 28, 39, {0.3, 0.05}, {0.5, 0.95}));
        save(QStringLiteral("guide_login"), hint(scale, 154, 19, QStringLiteral("登录后积分永久保存")));
        save(QStringLiteral("guide_sidetask_arrow"), arrow(scale, 40, 28, {0.8, 0.05}, {0.05, 0.95}));
        save(QStringLiteral("guide_sidetask"), hint(scale, 121, 33, QStringLiteral("做任务，赚积分")));
        // A 29 × 11 box with a horizontal arrow pointing left; its length of about 26 leaves the
        // head at the full 6.
        save(QStringLiteral("guide_monry_arrow"), arrow(scale, 29, 11, {0.95, 0.5}, {0.05, 0.5}));
        save(QStringLiteral("guide_money"), hint(scale, 93, 25, QStringLiteral("积分换好礼")));
        // Points straight up, with its head at the top.
        save(QStringLiteral("guide_tqbook_arrow"), arrow(scale, 9, 44, {0.5, 0.98}, {0.5, 0.02}));
        save(QStringLiteral("guide_tqbook"), hint(scale, 82, 17, QStringLiteral("好书免费读")));
    }
    return ok;
}
