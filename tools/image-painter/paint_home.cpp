// The home screen's bar buttons, its title and the hints of its first-use guide.
#include "ImagePainter.h"

#include <QFont>
#include <QPainter>

namespace {

const QColor kGold(0xf2, 0xc2, 0x4b);
const QColor kGoldDark(0xb8, 0x86, 0x1b);

using ImagePainter::cjk;
using ImagePainter::draw;
using ImagePainter::polylines;

// Three rounded bars: the menu button.
QImage menuButton(int scale, const QColor &colour)
{
    // The three bars sit at y 7, 13 and 19, 6 points apart, and span x 4 to 23, which leaves 4
    // points on each side of the 27-point square. The 1.2 radius is half the 2.4 height, so each
    // bar's ends are fully round.
    return draw(27, 27, scale, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(4, 7 + i * 6, 19, 2.4), 1.2, 1.2);
    });
}

// A coin with the yuan sign: the points button.
QImage coinButton(int scale)
{
    return draw(27, 27, scale, [](QPainter &p) {
        p.setPen(QPen(kGoldDark, 1.2));
        p.setBrush(kGold);
        // The disc spans 3.5 to 23.5 and is centred on 13.5. The sign's V and stem meet on that
        // same x.
        p.drawEllipse(QRectF(3.5, 3.5, 20, 20));
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The sign is four open white strokes: a V that meets at the centre, a stem from there
        // down to 19.5, and two crossbars at y 14 and 17.
        p.drawPath(polylines({{{9, 8}, {13.5, 13.5}, {18, 8}},
                              {{13.5, 13.5}, {13.5, 19.5}},
                              {{10, 14}, {17, 14}},
                              {{10, 17}, {17, 17}}}));
    });
}

// The paper's name in white, centred.
QImage title(int scale)
{
    return draw(207, 27, scale, [](QPainter &p) {
        p.setFont(cjk(20, true));
        p.setPen(Qt::white);
        // The text is centred in the whole 207 x 27 rectangle, so the title sits in the middle of
        // the picture.
        p.drawText(QRectF(0, 0, 207, 27), Qt::AlignCenter, QStringLiteral("澜屿晨报"));
    });
}

// A hand tapping, with the hint beside it.
QImage guideClick(int scale)
{
    return draw(145, 64, scale, [](QPainter &p) {
        p.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // The dashed ring around (23, 11) marks the tap. The finger's line starts at that ring's
        // centre and runs down into the rounded palm below it.
        p.drawEllipse(QRectF(14, 2, 18, 18));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(23, 11), QPointF(23, 34));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(15, 26, 18, 22), 7, 7);
        p.setFont(cjk(14));
        p.setPen(Qt::white);
        // The text starts at x 38, to the right of the hand, and is centred vertically in rows 30
        // to 60, level with the palm.
        p.drawText(QRectF(38, 30, 107, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("点击切换频道"));
    });
}

// Arrows both ways under the hint to swipe between channels.
QImage guideSlide(int scale)
{
    return draw(302, 79, scale, [](QPainter &p) {
        p.setFont(cjk(16));
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 302, 36), Qt::AlignCenter, QStringLiteral("左右滑动切换频道"));
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // One line runs from x 40 to 262, 40 points in from each edge of the 302-wide picture. It
        // lies below the text's 36-point band and has a head drawn at each end.
        p.drawLine(QPointF(40, 56), QPointF(262, 56));
        p.drawPath(polylines({{{52, 46}, {40, 56}, {52, 66}}, {{250, 46}, {262, 56}, {250, 66}}}));
    });
}

} // namespace

LANYU_PAINT_IMAGES(home)
{
    bool ok = true;
    // Each picture is written at 2x and 3x. With `&=`, every save still runs after an earlier one
    // fails, and the result is false if any save failed.
    for (int scale : {2, 3}) {
        const QString suffix = ImagePainter::scaleSuffix(scale);
        ok &= ImagePainter::savePng(out, QStringLiteral("images/HomePage_nav_btn_menu_nor") + suffix,
                                    menuButton(scale, Qt::white));
        // The pressed menu button is the same bars in white at alpha 140 of 255, a little over
        // half opaque.
        ok &= ImagePainter::savePng(out, QStringLiteral("images/HomePage_nav_btn_menu_pre") + suffix,
                                    menuButton(scale, QColor(255, 255, 255, 140)));
        ok &= ImagePainter::savePng(out, QStringLiteral("images/nav_btn_money") + suffix, coinButton(scale));
        ok &= ImagePainter::savePng(out, QStringLiteral("images/HomePage_nav_title") + suffix, title(scale));
        ok &= ImagePainter::savePng(out, QStringLiteral("images/guide_click") + suffix, guideClick(scale));
        ok &= ImagePainter::savePng(out, QStringLiteral("images/guide_slide") + suffix, guideSlide(scale));
    }
    return ok;
}
