// The base screens' images: the full-screen paper background, the two bar
// images, the back-to-empty pictures of the lists and pages; the themed ones
// also in the night folder (theme/1, every scale, as the night lookup has no
// fallback at scale 1).
#include "ImagePainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

using ImagePainter::Draw;
using ImagePainter::polyline;
using ImagePainter::saveScales;

const QString kDay = QStringLiteral("images/");
const QString kNight = QStringLiteral("theme/1/");

// Newsprint: a warm paper tone with faint column rules.
void paper(QPainter &p)
{
    QLinearGradient g(0, 0, 0, 667);
    g.setColorAt(0, QColor(0xf4, 0xef, 0xe5));
    g.setColorAt(1, QColor(0xe4, 0xda, 0xc8));
    p.fillRect(QRectF(0, 0, 375, 667), g);
    p.setPen(QPen(QColor(0xd6, 0xcb, 0xb6), 0.5));
    for (int x = 125; x < 375; x += 125)
        p.drawLine(QPointF(x, 24), QPointF(x, 643));
    p.setPen(QPen(QColor(0xdd, 0xd3, 0xc0), 0.5));
    for (int y = 40; y < 667; y += 14)
        for (int col = 0; col < 3; ++col)
            p.drawLine(QPointF(col * 125 + 14, y), QPointF(col * 125 + 111, y));
}

// A bar over the status bar: a vertical gradient with a hairline at the foot.
Draw bar(QColor top, QColor bottom, QColor line)
{
    return [=](QPainter &p) {
        QLinearGradient g(0, 0, 0, 64);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillRect(QRectF(0, 0, 375, 64), g);
        p.fillRect(QRectF(0, 63.5, 375, 0.5), line);
    };
}

// A folded newspaper with a blank front page: the picture of "no data".
Draw emptyPaper(QColor ink, QColor sheet, int w, int h)
{
    return [=](QPainter &p) {
        const QRectF page(w / 2.0 - 48, h / 2.0 - 52, 96, 104);
        p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(sheet);
        QPainterPath back;
        back.addRoundedRect(page.translated(10, -8), 4, 4);
        p.drawPath(back);
        QPainterPath front = polyline({page.topLeft(), QPointF(page.right() - 20, page.top()),
                                       QPointF(page.right(), page.top() + 20), page.bottomRight(), page.bottomLeft()});
        front.closeSubpath();
        p.drawPath(front);
        p.drawPolyline(QPolygonF({QPointF(page.right() - 20, page.top()), QPointF(page.right() - 20, page.top() + 20),
                                  QPointF(page.right(), page.top() + 20)}));
        p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(page.left() + 14, page.top() + 18), QPointF(page.right() - 34, page.top() + 18));
        p.setPen(QPen(ink, 2, Qt::DashLine, Qt::RoundCap));
        for (int i = 0; i < 4; ++i) {
            const double y = page.top() + 40 + i * 14;
            p.drawLine(QPointF(page.left() + 14, y), QPointF(page.right() - 14 - (i % 2) * 18, y));
        }
    };
}

// The paging page's empty logo: a sheet with a circular refresh arrow.
Draw refreshSheet(QColor ink)
{
    return [=](QPainter &p) {
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(22, 14, 76, 92), 6, 6);
        const QRectF ring(40, 40, 40, 40);
        p.drawArc(ring, 40 * 16, 280 * 16);
        p.drawPath(polyline({{76, 30}, {78, 45}, {64, 42}}));
    };
}

// The start screen's hold picture for a screen of w x h points: the paper's
// colours and name.
Draw startPicture(int w, int h)
{
    return [w, h](QPainter &p) {
        QLinearGradient sky(0, 0, 0, h);
        sky.setColorAt(0, QColor(0x0b, 0x4f, 0x8a));
        sky.setColorAt(0.7, QColor(0x3f, 0x9c, 0xd8));
        sky.setColorAt(1, QColor(0xf2, 0xf7, 0xfb));
        p.fillRect(QRectF(0, 0, w, h), sky);
        p.setPen(Qt::white);
        const int titleSize = w / 8, titleTop = h / 5, titleHeight = w / 4; // whole pixels
        p.setFont(ImagePainter::cjk(titleSize, true));
        p.drawText(QRectF(0, titleTop, w, titleHeight), Qt::AlignCenter, QStringLiteral("澜屿晨报"));
    };
}

} // namespace

LANYU_PAINT_IMAGES(start)
{
    // One per phone screen height, as the start screen names them.
    const struct
    {
        const char *name;
        int w, h;
    } screens[] = {
        {"start_img_35", 320, 480}, {"start_img_40", 320, 568}, {"start_img_47", 375, 667}, {"start_img_55", 414, 736}};
    bool ok = true;
    for (const auto &s : screens)
        ok = saveScales(out, kDay + QString::fromLatin1(s.name), s.w, s.h, {1, 2, 3}, startPicture(s.w, s.h)) && ok;
    return ok;
}

LANYU_PAINT_IMAGES(base)
{
    const QList<int> hi{2, 3};
    const QList<int> all{1, 2, 3};
    // The background every screen starts with also comes at scale 1, where
    // it is a quarter of the pixels to decode.
    bool ok = saveScales(out, kDay + QStringLiteral("BoardSide_backGourndImage"), 375, 667, all, paper);
    ok = saveScales(out, kDay + QStringLiteral("HomePage_nav_bg"), 375, 64, hi,
                    bar(QColor(0xd4, 0x1c, 0x36), QColor(0xb0, 0x0e, 0x26), QColor(0x8a, 0x0a, 0x1e))) &&
         ok;
    ok = saveScales(out, kNight + QStringLiteral("HomePage_nav_bg"), 375, 64, all,
                    bar(QColor(0x24, 0x24, 0x24), QColor(0x18, 0x18, 0x18), QColor(0x30, 0x30, 0x30))) &&
         ok;
    ok = saveScales(out, kDay + QStringLiteral("index_bg_top_ios_7"), 375, 64, hi,
                    bar(QColor(0xfa, 0xfa, 0xfa), QColor(0xf0, 0xf0, 0xf0), QColor(0xc8, 0xc8, 0xc8))) &&
         ok;
    ok = saveScales(out, kDay + QStringLiteral("other_default_pic_nodate"), 160, 150, hi,
                    emptyPaper(QColor(0xc4, 0xbb, 0xab), QColor(0xfb, 0xf8, 0xf2), 160, 150)) &&
         ok;
    ok = saveScales(out, kNight + QStringLiteral("other_default_pic_nodate"), 160, 150, all,
                    emptyPaper(QColor(0x5a, 0x5a, 0x5a), QColor(0x22, 0x22, 0x22), 160, 150)) &&
         ok;
    ok = saveScales(out, kDay + QStringLiteral("other_news_pice"), 150, 150, hi,
                    emptyPaper(QColor(0xc4, 0xbb, 0xab), QColor(0xfb, 0xf8, 0xf2), 150, 150)) &&
         ok;
    ok = saveScales(out, kDay + QStringLiteral("mai_image_none"), 120, 120, hi,
                    refreshSheet(QColor(0xc4, 0xbb, 0xab))) &&
         ok;
    return ok;
}
