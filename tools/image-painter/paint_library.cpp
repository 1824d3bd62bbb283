// The reader's library screens (collections, history, read later): their
// empty-state pictures, the bar's delete button, the read-later marker (a
// still picture and an animation) and the reader bar's controls, by day and
// by night (theme/1, every scale, as the night lookup has no fallback at
// scale 1).
#include "GifWriter.h"
#include "ImagePainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

using ImagePainter::Draw;
using ImagePainter::polyline;
using ImagePainter::saveScales;

// Day pictures go under images/ and night ones under theme/1/. Both folders use the same file
// names.
const QString kDay = QStringLiteral("images/");
const QString kNight = QStringLiteral("theme/1/");
const QColor kAccent(0xc8, 0x10, 0x2e);
// The marker's red, lighter so that it reads on the night list's dark ground.
const QColor kNightAccent(0xe8, 0x5a, 0x6a);
const QColor kDayInk(0x55, 0x55, 0x55);
const QColor kNightInk(0xa8, 0xa8, 0xa8);

// Holds the outline colour and the card's fill for an empty-state picture, with one set per theme.
struct Tones
{
    QColor ink;
    QColor sheet;
};
const Tones kDayTones{QColor(0xc4, 0xbb, 0xab), QColor(0xfb, 0xf8, 0xf2)};
const Tones kNightTones{QColor(0x5a, 0x5a, 0x5a), QColor(0x22, 0x22, 0x22)};

// An empty-state picture of 160 x 150 points: a card with the sign drawn on it.
Draw emptyCard(const Tones &tones, const std::function<void(QPainter &, const QRectF &)> &sign)
{
    // The lambda copies tones and sign by value, so the Draw it returns keeps working after the
    // caller's arguments are gone.
    return [=](QPainter &p) {
        // The 96 x 104 card leaves 32 points on each side of the 160 width and 23 above and below
        // in the 150 height. Its centre is at (80, 75).
        const QRectF card(32, 23, 96, 104);
        p.setPen(QPen(tones.ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(tones.sheet);
        p.drawRoundedRect(card, 8, 8);
        // The brush is cleared so that each sign is drawn as an outline over the card's fill.
        p.setBrush(Qt::NoBrush);
        sign(p, card);
    };
}

void starSign(QPainter &p, const QRectF &card)
{
    QPainterPath star;
    const QPointF c = card.center();
    for (int i = 0; i < 10; ++i) {
        // Even i are the 32-point tips and odd i are the 14-point notches between them. The angle
        // starts at −π/2, straight up, and steps by 36°, so ten points close one five-pointed
        // star.
        const double r = i % 2 ? 14 : 32;
        const double a = -M_PI / 2 + i * M_PI / 5;
        // The +2 lowers the star slightly from the card's centre. The first tip lands at (80, 75 +
        // 2 − 32) = (80, 45).
        const QPointF pt(c.x() + r * std::cos(a), c.y() + 2 + r * std::sin(a));
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
}

void clockSign(QPainter &p, const QRectF &card)
{
    const QPointF c = card.center();
    p.drawEllipse(c, 30, 30);
    // The hands run from 20 points above the centre down to the centre, then out to 14 right and 8
    // down.
    p.drawPath(polyline({{c.x(), c.y() - 20}, c, {c.x() + 14, c.y() + 8}}));
}

void bookmarkSign(QPainter &p, const QRectF &card)
{
    const QPointF c = card.center();
    // The path is a 40 x 64 ribbon around the centre. Its lower edge is notched up to 16 points
    // below the centre, between corners at 32 below.
    QPainterPath mark = polyline({{c.x() - 20, c.y() - 32},
                                  {c.x() + 20, c.y() - 32},
                                  {c.x() + 20, c.y() + 32},
                                  {c.x(), c.y() + 16},
                                  {c.x() - 20, c.y() + 32}});
    mark.closeSubpath();
    p.drawPath(mark);
}

// A loudspeaker on a 22-point square, with `waves` arcs of sound.
void speaker(QPainter &p, const QColor &ink, int waves)
{
    QPainterPath body = polyline({{3, 8}, {7, 8}, {12, 4}, {12, 18}, {7, 14}, {3, 14}});
    body.closeSubpath();
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < waves; ++i) {
        // Each wave's radius grows by 3.5, so the first two are 4 and 7.5. The arcs are centred at
        // (12, 11), on the body's open edge at x 12, and each spans 90° from −45°, so they open to
        // the right.
        const double r = 4 + i * 3.5;
        p.drawArc(QRectF(12 - r, 11 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

// The reader bar's controls on a 36-point square.
enum class Control { Previous, Play, Pause, Next, Stop };

Draw control(Control kind, const QColor &ink)
{
    // The returned lambda copies kind and ink. It draws a 30-point ring, 3 points in from the
    // edges of the 36-point square, with a filled glyph inside in the same ink.
    return [=](QPainter &p) {
        p.setPen(QPen(ink, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 3, 30, 30));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        switch (kind) {
        case Control::Play:
            p.drawPolygon(QPolygonF({QPointF(14, 11), QPointF(25, 18), QPointF(14, 25)}));
            break;
        case Control::Pause:
            p.drawRect(QRectF(13, 11, 3.5, 14));
            p.drawRect(QRectF(19.5, 11, 3.5, 14));
            break;
        case Control::Stop:
            p.drawRect(QRectF(12.5, 12.5, 11, 11));
            break;
        case Control::Next:
            p.drawPolygon(QPolygonF({QPointF(12, 12), QPointF(20, 18), QPointF(12, 24)}));
            // Next is a right-pointing triangle with a bar after its tip. Previous below mirrors
            // it exactly about x 18: 12 maps to 24, 20 to 16, and the bar at 21–23.5 to 12.5–15.
            p.drawRect(QRectF(21, 12, 2.5, 12));
            break;
        case Control::Previous:
            p.drawPolygon(QPolygonF({QPointF(24, 12), QPointF(16, 18), QPointF(24, 24)}));
            p.drawRect(QRectF(12.5, 12, 2.5, 12));
            break;
        }
    };
}

// A trash can in white for the bar, 27 points.
void trash(QPainter &p)
{
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The lid is this line at y 8, with the handle above it. The body narrows from 8–19 at the top
    // to 9–18 at the bottom and has two lines inside it.
    p.drawLine(QPointF(6, 8), QPointF(21, 8));
    p.drawPath(polyline({{11, 8}, {11, 5.5}, {16, 5.5}, {16, 8}}));
    p.drawPath(polyline({{8, 8}, {9, 22}, {18, 22}, {19, 8}}));
    p.drawLine(QPointF(12, 11.5), QPointF(12, 18.5));
    p.drawLine(QPointF(15, 11.5), QPointF(15, 18.5));
}

} // namespace

LANYU_PAINT_IMAGES(library)
{
    // Day pictures are written at 2x and 3x only, while night pictures are also written at 1x.
    const QList<int> hi{2, 3};
    const QList<int> all{1, 2, 3};
    bool ok = true;
    const struct
    {
        const char *name;
        void (*sign)(QPainter &, const QRectF &);
    } empties[] = {{"other_default_pic_collection", starSign},
                   {"other_default_pic_history", clockSign},
                   {"other_default_pic_late", bookmarkSign}};
    for (const auto &e : empties) {
        // The save is placed before `&& ok` so that it still runs after an earlier failure.
        // Written as `ok && save`, short-circuiting would skip every later save once one had
        // failed.
        ok = saveScales(out, kDay + QString::fromLatin1(e.name), 160, 150, hi, emptyCard(kDayTones, e.sign)) && ok;
        ok = saveScales(out, kNight + QString::fromLatin1(e.name), 160, 150, all, emptyCard(kNightTones, e.sign)) && ok;
    }
    ok = saveScales(out, kDay + QStringLiteral("boardside_btn_delete"), 27, 27, hi, trash) && ok;
    // The bar's button stays white on the night bar.
    ok = saveScales(out, kNight + QStringLiteral("boardside_btn_delete"), 27, 27, all, trash) && ok;
    ok = saveScales(out, kDay + QStringLiteral("BoardSide_late_p"), 22, 22, hi,
                    [](QPainter &p) { speaker(p, kAccent, 2); }) &&
         ok;
    ok = saveScales(out, kNight + QStringLiteral("BoardSide_late_p"), 22, 22, all,
                    [](QPainter &p) { speaker(p, kNightAccent, 2); }) &&
         ok;
    const struct
    {
        const char *name;
        Control kind;
    } controls[] = {{"BoardSide_late_btn_pre", Control::Previous},
                    {"BoardSide_late_btn_play", Control::Play},
                    {"BoardSide_late_btn_pause", Control::Pause},
                    {"BoardSide_late_btn_next", Control::Next},
                    {"BoardSide_late_btn_stop", Control::Stop}};
    for (const auto &c : controls) {
        ok = saveScales(out, kDay + QString::fromLatin1(c.name), 36, 36, hi, control(c.kind, kDayInk)) && ok;
        ok = saveScales(out, kNight + QString::fromLatin1(c.name), 36, 36, all, control(c.kind, kNightInk)) && ok;
    }

    // While it plays the loudspeaker's waves come one by one.
    return GifWriter::saveInkAnimation(out.root + "/images/BoardSide_late_playing.gif", 22, kAccent, 4, 25,
                                       [](QPainter &p, int waves) { speaker(p, kAccent, waves); }) &&
           ok;
}
