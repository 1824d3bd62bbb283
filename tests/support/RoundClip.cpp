/*
 * Checks a round picture frame against three views of the same square: the ground under it
 * (grabbed with the frame hidden), the frame as shown, and the picture scaled and cropped as the
 * frame fills itself. Each of the four corners must differ from the ground in the picture yet
 * match the ground on screen, and the centre must match the picture. The first point that fails is
 * written to why and ends the check.
 */
#include "RoundClip.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace lanyu::test {

namespace {

// The window is grabbed, not the frame, so the grab holds whatever is painted under and around the
// frame; the rectangle is the frame's, mapped into window coordinates.
QImage shownUnder(QWidget *frame)
{
    QWidget *window = frame->window();
    return window->grab(QRect(frame->mapTo(window, QPoint(0, 0)), frame->size())).toImage();
}

// The colours differ by more than antialiasing and scaling account for.
bool differ(QColor a, QColor b)
{
    // Alpha is ignored; e.g. (100, 100, 100) against (110, 110, 110) sums to 30, over 24, so they
    // differ.
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 24;
}

} // namespace

bool showsPictureInsideTheCircleOnly(QWidget *frame, const QImage &picture, QString *why)
{
    frame->hide();
    // Scaled back to the frame's size so that one point in frame coordinates indexes both grabs
    // alike, whatever pixel ratio the grab was made at.
    const QImage under = shownUnder(frame).scaled(frame->size());
    frame->show();
    const QImage shown = shownUnder(frame).scaled(frame->size());
    // The picture as the frame fills itself with it (aspect fill, centred).
    const QImage filled = picture.scaled(frame->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The overflow is cropped equally on both sides; e.g. a 400×200 picture in a 100×100 frame
    // fills 200×100, offset (50, 0).
    const QPoint offset((filled.width() - frame->width()) / 2, (filled.height() - frame->height()) / 2);
    const auto pictureAt = [&](QPoint p) { return filled.pixelColor(p + offset); };

    const int w = frame->width();
    const int h = frame->height();
    for (const QPoint corner : {QPoint(2, 2), QPoint(w - 3, 2), QPoint(2, h - 3), QPoint(w - 3, h - 3)}) {
        // Where the picture matches the ground, clipping could not be seen, so the check fails
        // rather than pass by chance.
        if (!differ(pictureAt(corner), under.pixelColor(corner))) {
            *why = QStringLiteral("the picture's corner at (%1, %2) looks like the ground: nothing to tell apart")
                       .arg(corner.x())
                       .arg(corner.y());
            return false;
        }
        if (differ(shown.pixelColor(corner), under.pixelColor(corner))) {
            *why = QStringLiteral("at (%1, %2), outside the circle, %3 shows instead of the ground %4 (picture %5)")
                       .arg(corner.x())
                       .arg(corner.y())
                       .arg(shown.pixelColor(corner).name(), under.pixelColor(corner).name(), pictureAt(corner).name());
            return false;
        }
    }
    const QPoint centre(w / 2, h / 2);
    if (differ(shown.pixelColor(centre), pictureAt(centre))) {
        *why = QStringLiteral("the centre shows %1, not the picture's %2")
                   .arg(shown.pixelColor(centre).name(), pictureAt(centre).name());
        return false;
    }
    return true;
}

} // namespace lanyu::test
