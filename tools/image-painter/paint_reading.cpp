// The reading page's icons (toolbar, praise, tread, listen), day and night,
// and the pictures of its newcomer overlay.
#include "ImagePainter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kAccent(0xc8, 0x10, 0x2e);
const QColor kDayInk(0x55, 0x55, 0x55);
const QColor kNightInk(0xa8, 0xa8, 0xa8);

// Shapes on a 24-point square.
QPainterPath heart()
{
    // The heart is four cubic curves starting from the bottom tip at (12, 20). They run up the
    // left lobe to (8.5, 4), into the dip at (12, 7), over the right lobe and back down. Each
    // control point mirrors its partner about x 12 (2 and 22, 3 and 21), so the shape is
    // symmetric.
    QPainterPath p;
    p.moveTo(12, 20);
    p.cubicTo(2, 13, 3, 4, 8.5, 4);
    p.cubicTo(10.5, 4, 11.5, 5.5, 12, 7);
    p.cubicTo(12.5, 5.5, 13.5, 4, 15.5, 4);
    p.cubicTo(21, 4, 22, 13, 12, 20);
    return p;
}

QPainterPath star()
{
    QPainterPath p;
    for (int i = 0; i < 10; ++i) {
        // The outer tips lie at radius 9.5 and the inner notches at 4.3. The points start straight
        // up and step by 36° around (12, 12.5), half a point below the square's centre.
        const double r = i % 2 ? 4.3 : 9.5;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(12 + r * std::cos(a), 12.5 + r * std::sin(a));
        if (i == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

using Draw = std::function<void(QPainter &, const QColor &ink)>;

// icon sets the shared pen (the ink, 1.6 wide, with round caps and joins) and clears the brush
// before calling the shape. A plain shape is therefore an outline in the theme's ink. A shape may
// override both settings, and it also receives the ink for any fills.
QImage icon(int scale, const QColor &ink, const Draw &draw)
{
    return ImagePainter::draw(24, 24, scale, [&](QPainter &p) {
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        draw(p, ink);
    });
}

void filled(QPainter &p, const QPainterPath &path)
{
    // Selected states use the accent for both the outline and the fill, so they look the same by
    // day and by night.
    p.setPen(QPen(kAccent, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kAccent);
    p.drawPath(path);
}

void crack(QPainter &p, const QColor &colour)
{
    // The crack takes its own colour: the ink on an outlined heart, and white on a filled one so
    // that it shows against the accent.
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{12, 7}, {10, 11}, {13.5, 14}, {11.5, 18}}));
}

void microphone(QPainter &p)
{
    p.drawRoundedRect(QRectF(9, 3, 6, 11), 3, 3);
    // The lower half-arc cradles the microphone's head, and a stand and a base line run below it.
    p.drawArc(QRectF(6, 6, 12, 11), 180 * 16, 180 * 16);
    p.drawLine(QPointF(12, 17), QPointF(12, 21));
    p.drawLine(QPointF(8.5, 21), QPointF(15.5, 21));
}

void checkMark(QPainter &p)
{
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.drawPolyline(QPolygonF({{7.5, 12.5}, {10.5, 15.5}, {16.5, 9}}));
}

void keyboard(QPainter &p)
{
    p.drawRoundedRect(QRectF(3, 6, 18, 12), 2, 2);
    // 18.0 rather than 18 keeps every element a double. A braced list mixing 18 with 6.5 could not
    // be deduced as one initializer_list type. With the 1.6-wide round-capped pen, each drawPoint
    // leaves a round key dot.
    for (double y : {9.5, 12.5})
        for (double x : {6.5, 9.5, 12.5, 15.5, 18.0})
            p.drawPoint(QPointF(x, y));
    p.drawLine(QPointF(8, 15.5), QPointF(16, 15.5));
}

void accented(QPainter &p, void (*shape)(QPainter &))
{
    // Only the pen changes here; the brush stays cleared by icon, so the held-down shapes remain
    // outlines.
    p.setPen(QPen(kAccent, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    shape(p);
}

const std::pair<const char *, Draw> kIcons[] = {
    {"NewsContent_btn_like", [](QPainter &p, const QColor &) { p.drawPath(heart()); }},
    {"NewsContent_btn_like_sel", [](QPainter &p, const QColor &) { filled(p, heart()); }},
    {"NewsContent_btn_dislike",
     [](QPainter &p, const QColor &ink) {
         p.drawPath(heart());
         crack(p, ink);
     }},
    {"NewsContent_btn_dislike_sel",
     [](QPainter &p, const QColor &) {
         filled(p, heart());
         crack(p, Qt::white);
     }},
    {"NewsContent_btn_collect", [](QPainter &p, const QColor &) { p.drawPath(star()); }},
    {"NewsContent_btn_collect_sel", [](QPainter &p, const QColor &) { filled(p, star()); }},
    {"NewsContent_btn_share",
     [](QPainter &p, const QColor &) {
         p.drawPolyline(QPolygonF({{8, 10}, {5, 10}, {5, 20}, {19, 20}, {19, 10}, {16, 10}}));
         p.drawLine(QPointF(12, 4), QPointF(12, 15));
         p.drawPolyline(QPolygonF({{8.5, 7.5}, {12, 4}, {15.5, 7.5}}));
     }},
    {"NewsContent_btn_more",
     [](QPainter &p, const QColor &ink) {
         // The dots are filled with the ink and have no pen. Each has a radius of 1.5, at x 6, 12
         // and 18.
         p.setBrush(ink);
         p.setPen(Qt::NoPen);
         for (int x : {6, 12, 18})
             p.drawEllipse(QPointF(x, 12), 1.5, 1.5);
     }},
    {"NewsContent_btn_comment",
     [](QPainter &p, const QColor &) {
         QPainterPath bubble;
         bubble.addRoundedRect(QRectF(3.5, 4.5, 17, 12), 3, 3);
         QPainterPath tail;
         tail.moveTo(8, 16);
         tail.lineTo(7, 20.5);
         tail.lineTo(12.5, 16);
         // united merges the tail into the bubble, so the outline runs round both as one shape
         // with no stroke where they join.
         p.drawPath(bubble.united(tail));
     }},
    {"NewsContent_btn_listen",
     [](QPainter &p, const QColor &ink) {
         p.setBrush(ink);
         // The speaker's body is filled with the ink. The two arcs, centred at (14.5, 12) and
         // (16.5, 12), each span 120° from −60°, begin at the left edge x 11 and open to the
         // right.
         p.drawPolygon(QPolygonF({{4, 9.5}, {8, 9.5}, {13, 5}, {13, 19}, {8, 14.5}, {4, 14.5}}));
         p.setBrush(Qt::NoBrush);
         p.drawArc(QRectF(11, 7, 7, 10), -60 * 16, 120 * 16);
         p.drawArc(QRectF(11, 4, 11, 16), -60 * 16, 120 * 16);
     }},
    // The like icon below the body: a heart in a ring.
    {"NewsContent_btn_weblike",
     [](QPainter &p, const QColor &) {
         p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
         // Scaling by 0.5 and then translating by (12, 13) in the scaled coordinates maps a heart
         // point (x, y) to ((x + 12)/2, (y + 13)/2). The tip (12, 20) lands at (12, 16.5) and the
         // top edge at y 4 lands at 8.5, inside the ring. The pen is scaled as well, so the
         // heart's stroke is 0.8 wide.
         p.scale(0.5, 0.5);
         p.translate(12, 13);
         p.drawPath(heart());
     }},
    {"NewsContent_btn_weblike_sel",
     [](QPainter &p, const QColor &) {
         p.setPen(Qt::NoPen);
         p.setBrush(kAccent);
         // The radius 10.3 is the unselected ring's 9.5 plus half its 1.6 stroke, so the filled
         // disc reaches exactly the outer edge of that outline.
         p.drawEllipse(QPointF(12, 12), 10.3, 10.3);
         p.setBrush(Qt::white);
         p.scale(0.5, 0.5);
         p.translate(12, 13);
         p.drawPath(heart());
     }},
    // The "more" panel's items: read later (a clock), the note, the text size.
    {"NewsContent_more_readlater",
     [](QPainter &p, const QColor &) {
         p.drawEllipse(QPointF(12, 12), 9, 9);
         p.drawPolyline(QPolygonF({{12, 7}, {12, 12}, {15.5, 14}}));
     }},
    {"NewsContent_more_readlater_sel",
     [](QPainter &p, const QColor &) {
         p.setPen(Qt::NoPen);
         p.setBrush(kAccent);
         // In the same way, 9.8 is the 9-point clock ring plus half of its 1.6 stroke.
         p.drawEllipse(QPointF(12, 12), 9.8, 9.8);
         p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         p.drawPolyline(QPolygonF({{12, 7}, {12, 12}, {15.5, 14}}));
     }},
    {"NewsContent_more_note",
     [](QPainter &p, const QColor &) {
         p.drawRoundedRect(QRectF(5, 3.5, 14, 17), 2, 2);
         // 12.0 rather than 12 keeps the list all double so that its type can be deduced.
         for (double y : {8.5, 12.0, 15.5})
             p.drawLine(QPointF(8, y), QPointF(16, y));
     }},
    {"NewsContent_more_font",
     [](QPainter &p, const QColor &) {
         // Two letter A shapes, each with a crossbar: a tall one from x 3 to 13 and a smaller one
         // from 13.5 to 21.5.
         p.drawPolyline(QPolygonF({{3, 19}, {8, 7}, {13, 19}}));
         p.drawLine(QPointF(5, 15), QPointF(11, 15));
         p.drawPolyline(QPolygonF({{13.5, 19}, {17.5, 10}, {21.5, 19}}));
         p.drawLine(QPointF(15, 16), QPointF(20, 16));
     }},
    // The note panel's button: the microphone while the text is empty, the
    // check mark once there is text; the voice bar's way back to the keyboard.
    // Held down (_pre) they are drawn in the accent colour.
    {"NewsContent_tab_more_note_speak_nor", [](QPainter &p, const QColor &) { microphone(p); }},
    {"NewsContent_tab_more_note_speak_pre", [](QPainter &p, const QColor &) { accented(p, microphone); }},
    {"NewsContent_tab_more_note_finish_nor", [](QPainter &p, const QColor &) { checkMark(p); }},
    {"NewsContent_tab_more_note_finish_pre", [](QPainter &p, const QColor &) { accented(p, checkMark); }},
    {"NewsContent_tab_more_note_keyboard_nor", [](QPainter &p, const QColor &) { keyboard(p); }},
    {"NewsContent_tab_more_note_keyboard_pre", [](QPainter &p, const QColor &) { accented(p, keyboard); }},
    // The font slider's thumb.
    {"NewsContent_btn_textsize",
     [](QPainter &p, const QColor &) {
         p.setPen(QPen(kAccent, 1.6));
         p.setBrush(Qt::white);
         // The thumb is a white disc ringed in the accent, with a 3-point accent dot at its
         // centre.
         p.drawEllipse(QPointF(12, 12), 10, 10);
         p.setPen(Qt::NoPen);
         p.setBrush(kAccent);
         p.drawEllipse(QPointF(12, 12), 3, 3);
     }},
};

// A white hint text in a rounded, dashed frame.
QImage hint(int scale, int w, int h, const QString &text)
{
    return ImagePainter::draw(w, h, scale, [&](QPainter &p) {
        p.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
        // The frame is inset by 1 so that the 1.5-wide dashed stroke stays inside the w x h image.
        // The text is inset 8 on each side and wraps onto more lines when it is too wide.
        p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 10, 10);
        p.setFont(ImagePainter::cjk(16));
        p.setPen(Qt::white);
        p.drawText(QRectF(8, 0, w - 16, h), Qt::AlignCenter | Qt::TextWordWrap, text);
    });
}

// A white curved arrow, pointing up (towards the control) or down.
QImage arrow(int scale, int w, int h, bool up)
{
    return ImagePainter::draw(w, h, scale, [&](QPainter &p) {
        if (!up) {
            // For a downward arrow, the y axis is flipped so that y maps to h − y. The head drawn
            // at y 3 then lands at h − 3 at the bottom, and the same drawing serves both
            // directions.
            p.translate(0, h);
            p.scale(1, -1);
        }
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath shaft;
        shaft.moveTo(w * 0.5, 3);
        // The shaft is an S-shaped curve from the head's point (w/2, 3) to (w/2, h − 2). For the
        // 40 x 48 play arrow, its control points are at (8, 16.8) and (32, 31.2).
        shaft.cubicTo(w * 0.2, h * 0.35, w * 0.8, h * 0.65, w * 0.5, h - 2);
        p.drawPath(shaft);
        // The head's two strokes meet at the start of the shaft, each reaching 6 points to the
        // side and 6 points down.
        p.drawPolyline(QPolygonF({{w * 0.5 - 6, 9}, {w * 0.5, 3}, {w * 0.5 + 6, 9}}));
    });
}

} // namespace

LANYU_PAINT_IMAGES(reading)
{
    bool ok = true;
    for (int scale : {1, 2, 3}) {
        const QString suffix = ImagePainter::scaleSuffix(scale);
        // The night theme looks for exactly the screen's scale at 1x, so it
        // gets all three; the app package's lookup falls back by itself.
        for (const auto &[name, draw] : kIcons) {
            // arg fills %1 with the icon's name and %2 with the scale suffix. Night icons are
            // drawn in the night ink at every scale, and day icons only when the scale is above 1.
            ok &= ImagePainter::savePng(out, QStringLiteral("theme/1/%1%2").arg(QLatin1String(name), suffix),
                                        icon(scale, kNightInk, draw));
            if (scale > 1)
                ok &= ImagePainter::savePng(out, QStringLiteral("images/%1%2").arg(QLatin1String(name), suffix),
                                            icon(scale, kDayInk, draw));
        }
        // The guide pictures are day-only and are not written at 1x. The continue comes after the
        // icon loop, so the 1x night icons are still written.
        if (scale == 1)
            continue;
        // The play guide's arrow points up, and the share guide's arrow below points down.
        ok &= ImagePainter::savePng(out, "images/guide_playnews_arrow" + suffix, arrow(scale, 40, 48, true));
        ok &= ImagePainter::savePng(out, "images/guide_playnews" + suffix,
                                    hint(scale, 206, 60, QStringLiteral("点这里，新闻读给你听")));
        ok &= ImagePainter::savePng(out, "images/guide_sharenews_arrow" + suffix, arrow(scale, 24, 55, false));
        ok &= ImagePainter::savePng(out, "images/guide_sharenews" + suffix,
                                    hint(scale, 180, 98, QStringLiteral("好新闻，分享给朋友")));
    }
    return ok;
}
