// The fold arrows of the topic page's sections and the book store's
// categories: a chevron pointing up (open, tap to shrink) or down (folded,
// tap to spread), in a day and a night ink.
#include "ImagePainter.h"

#include <QPainter>

namespace {

QImage chevron(int scale, const QColor &ink, bool up)
{
    return ImagePainter::draw(24, 24, scale, [&](QPainter &p) {
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal tip = up ? 8.5 : 15.5;
        const qreal ends = up ? 15.5 : 8.5;
        p.drawPath(ImagePainter::polyline({{6, ends}, {12, tip}, {18, ends}}));
    });
}

} // namespace

LANYU_PAINT_IMAGES(books)
{
    bool ok = true;
    const QColor day(0x8a, 0x8a, 0x8a);
    const QColor night(0x9a, 0x9a, 0x9a);
    for (int scale : {1, 2, 3}) {
        const QString suffix = ImagePainter::scaleSuffix(scale);
        for (bool up : {true, false}) {
            const QString name = up ? QStringLiteral("theme_btn_shrink") : QStringLiteral("theme_btn_spread");
            if (scale > 1)
                ok &= ImagePainter::savePng(out, QStringLiteral("images/") + name + suffix, chevron(scale, day, up));
            ok &= ImagePainter::savePng(out, QStringLiteral("theme/1/") + name + suffix, chevron(scale, night, up));
        }
    }
    return ok;
}
