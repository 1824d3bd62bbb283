// The notes screens, by day and by night (every night scale): the notes
// list's empty-state picture, the note icon, the voice note's play image
// (still and animated) and the older voice row's play and stop controls.
#include "GifWriter.h"
#include "ImagePainter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using ImagePainter::Draw;
using ImagePainter::polyline;
using ImagePainter::saveScales;

const QString kDay = QStringLiteral("images/");
const QString kNight = QStringLiteral("theme/1/");
const QColor kAccent(0xc8, 0x10, 0x2e);

struct Tones
{
    QColor ink;
    QColor sheet;
};
const Tones kDayTones{QColor(0xc4, 0xbb, 0xab), QColor(0xfb, 0xf8, 0xf2)};
const Tones kNightTones{QColor(0x5a, 0x5a, 0x5a), QColor(0x22, 0x22, 0x22)};

// 160 x 150 points: a notepad with written lines and a pencil across it.
Draw emptyNotes(const Tones &tones)
{
    return [=](QPainter &p) {
        const QRectF card(32, 23, 96, 104);
        p.setPen(QPen(tones.ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(tones.sheet);
        p.drawRoundedRect(card, 8, 8);
        for (int i = 0; i < 4; ++i) {
            const double y = card.top() + 28 + i * 18;
            p.drawLine(QPointF(card.left() + 16, y), QPointF(card.right() - (i == 3 ? 46 : 16), y));
        }
        QPainterPath pencil = polyline({{118, 88}, {130, 100}, {96, 134}, {80, 138}, {84, 122}});
        pencil.closeSubpath();
        p.setBrush(tones.sheet);
        p.drawPath(pencil);
        p.drawLine(QPointF(84, 122), QPointF(96, 134));
    };
}

// The note icon, 16 points: a page with a folded corner and two lines.
void noteIcon(QPainter &p)
{
    p.setPen(QPen(kAccent, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(polyline({{3, 1.5}, {10, 1.5}, {13.5, 5}, {13.5, 14.5}, {3, 14.5}, {3, 1.5}}));
    p.drawPath(polyline({{10, 1.5}, {10, 5}, {13.5, 5}}));
    p.drawLine(QPointF(5.5, 8.5), QPointF(11, 8.5));
    p.drawLine(QPointF(5.5, 11.5), QPointF(11, 11.5));
}

// A loudspeaker on a 20-point square with `waves` arcs of sound.
void speaker(QPainter &p, const QColor &ink, int waves)
{
    QPainterPath body = polyline({{2.5, 7.5}, {6, 7.5}, {10.5, 3.5}, {10.5, 16.5}, {6, 12.5}, {2.5, 12.5}});
    body.closeSubpath();
    p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < waves; ++i) {
        const double r = 3.5 + i * 3;
        p.drawArc(QRectF(10.5 - r, 10 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
}

// The older row's control, 30 points: a ring with a play triangle or a stop square.
Draw wordControl(bool stop)
{
    return [=](QPainter &p) {
        p.setPen(QPen(kAccent, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5, 2.5, 25, 25));
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        if (stop)
            p.drawRect(QRectF(10.5, 10.5, 9, 9));
        else
            p.drawPolygon(QPolygonF({QPointF(12, 9), QPointF(21, 15), QPointF(12, 21)}));
    };
}

} // namespace

LANYU_PAINT_IMAGES(notes)
{
    const QList<int> hi{2, 3};
    const QList<int> all{1, 2, 3};
    bool ok = true;
    ok = saveScales(out, kDay + QStringLiteral("other_default_pic_note"), 160, 150, hi, emptyNotes(kDayTones)) && ok;
    ok = saveScales(out, kNight + QStringLiteral("other_default_pic_note"), 160, 150, all, emptyNotes(kNightTones)) &&
         ok;
    // The night lookup has no fallback at scale 1: the night folder has them all.
    const struct
    {
        const char *name;
        int side;
        Draw paint;
    } marks[] = {{"BoardSide_note_icon_mynote", 16, noteIcon},
                 {"BoardSide_note_btn_speak_play", 20, [](QPainter &p) { speaker(p, kAccent, 3); }},
                 {"article_comment_btn_speak_word_play", 30, wordControl(false)},
                 {"article_comment_btn_speak_word_stop", 30, wordControl(true)}};
    for (const auto &m : marks) {
        ok = saveScales(out, kDay + QString::fromLatin1(m.name), m.side, m.side, hi, m.paint) && ok;
        ok = saveScales(out, kNight + QString::fromLatin1(m.name), m.side, m.side, all, m.paint) && ok;
    }

    // While it plays the loudspeaker's waves come one by one.
    return GifWriter::saveInkAnimation(out.root + "/images/BoardSide_note_btn_speak_playing.gif", 20, kAccent, 4, 25,
                                       [](QPainter &p, int waves) { speaker(p, kAccent, waves); }) &&
           ok;
}
