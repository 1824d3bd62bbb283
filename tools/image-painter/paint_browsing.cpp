// The news lists' picture placeholders and the news player's buttons.
#include "ImagePainter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The card's background, also used to cut blocks back out of the inked sheet.
const QColor kPaper(0xee, 0xee, 0xee);
// The grey of the placeholder's newspaper sheet.
const QColor kInk(0xc4, 0xc4, 0xc4);

using ImagePainter::draw;
using ImagePainter::polyline;

// A grey card with a folded newspaper in its middle: the picture shown until
// an article's or advert's picture arrives.
QImage placeholder(int w, int h, int scale)
{
    return draw(w, h, scale, [&](QPainter &p) {
        p.fillRect(QRectF(0, 0, w, h), kPaper);
        // The sheet's width is 42% of the shorter side and its height 80% of that, centred; at 100
        // × 65 points it is about 27.3 × 21.8.
        const qreal size = qMin(w, h) * 0.42;
        const QRectF sheet(w / 2.0 - size / 2, h / 2.0 - size * 0.4, size, size * 0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRoundedRect(sheet, size * 0.06, size * 0.06);
        // Card-coloured shapes drawn over the inked sheet leave a headline block at the top left
        // and three bars starting at 58% of the sheet's height, in 12% steps.
        p.setBrush(kPaper);
        const qreal m = size * 0.1;
        p.drawRect(QRectF(sheet.left() + m, sheet.top() + m, sheet.width() * 0.4, sheet.height() * 0.35));
        for (int i = 0; i < 3; ++i) {
            const qreal y = sheet.top() + sheet.height() * (0.58 + 0.12 * i);
            p.drawRect(QRectF(sheet.left() + m, y, sheet.width() - 2 * m, size * 0.04));
        }
    });
}

// A 24-point round button with a play triangle or pause bars.
QImage playerButton(int scale, const QColor &colour, bool pauseBars)
{
    // A ring at 1.5 with a 1.5-point pen keeps its stroke within the 24-point square.
    return draw(24, 24, scale, [&](QPainter &p) {
        p.setPen(QPen(colour, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        if (pauseBars) {
            p.drawRect(QRectF(8, 7, 3, 10));
            p.drawRect(QRectF(13, 7, 3, 10));
        } else {
            // Closing the subpath adds the triangle's third side, so it fills as a solid shape.
            QPainterPath triangle = polyline({{9.5, 6.5}, {17.5, 12}, {9.5, 17.5}});
            triangle.closeSubpath();
            p.drawPath(triangle);
        }
    });
}

} // namespace

// Registered as browsing, so running lanyu-image-painter DIR browsing redraws only these files.
LANYU_PAINT_IMAGES(browsing)
{
    bool ok = true;
    const QColor white(Qt::white);
    // White at alpha 110 of 255 marks the pressed play button, so that file is saved with alpha.
    const QColor dimmed(255, 255, 255, 110);
    // Only 2x and 3x files are made; no scale-1 file is written.
    for (int scale : {2, 3}) {
        const QString suffix = ImagePainter::scaleSuffix(scale);
        // &= evaluates savePng every time, so a failure does not skip later files but still makes
        // the painter report failure.
        ok &= ImagePainter::savePng(out, QStringLiteral("images/HomePage_default_small") + suffix,
                                    placeholder(100, 65, scale));
        ok &= ImagePainter::savePng(out, QStringLiteral("images/HomePage_default_big") + suffix,
                                    placeholder(320, 200, scale));
        ok &= ImagePainter::savePng(out, QStringLiteral("images/HomePage_nav_btn_play_nor") + suffix,
                                    playerButton(scale, white, false));
        ok &= ImagePainter::savePng(out, QStringLiteral("images/HomePage_nav_btn_play_pre") + suffix,
                                    playerButton(scale, dimmed, false));
        ok &= ImagePainter::savePng(out, QStringLiteral("images/HomePage_nav_btn_pause_pre") + suffix,
                                    playerButton(scale, white, true));
    }
    return ok;
}

namespace {

// A 22-point round mark: a tick when the channel is subscribed, a plus when not.
QImage subscriptionMark(int scale, bool selected)
{
    return draw(22, 22, scale, [&](QPainter &p) {
        // Selected marks are an orange filled disc with a white tick; unselected ones are a grey
        // outline with a grey plus.
        const QColor colour = selected ? QColor(229, 134, 79) : QColor(134, 130, 126);
        p.setPen(QPen(colour, 1.5));
        p.setBrush(selected ? colour : QColor(Qt::transparent));
        p.drawEllipse(QRectF(1, 1, 20, 20));
        p.setPen(QPen(selected ? QColor(Qt::white) : colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (selected) {
            p.drawPath(polyline({{6.5, 11.5}, {9.5, 14.5}, {15.5, 8}}));
        } else {
            p.drawLine(QPointF(11, 6.5), QPointF(11, 15.5));
            p.drawLine(QPointF(6.5, 11), QPointF(15.5, 11));
        }
    });
}

} // namespace

// The headline slider's and the front page's picture placeholder and the
// subscription marks.
LANYU_PAINT_IMAGES(pages)
{
    bool ok = true;
    for (int scale : {2, 3}) {
        const QString suffix = ImagePainter::scaleSuffix(scale);
        // The slider placeholder reuses the card picture at 320 × 187 points.
        ok &= ImagePainter::savePng(out, QStringLiteral("images/main_loading") + suffix, placeholder(320, 187, scale));
        ok &= ImagePainter::savePng(out, QStringLiteral("images/btn_selected") + suffix, subscriptionMark(scale, true));
        ok &= ImagePainter::savePng(out, QStringLiteral("images/btn_add") + suffix, subscriptionMark(scale, false));
    }
    return ok;
}
