#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>

class QMovie;
class QObject;

// The app package's images: files under ":/images/". A name is looked up
// with the variant for the screen's scale first ("name@3x.png",
// "name@2x.png", "name.png"), then the others; a name may carry ".png"
// itself. The pixmap carries its scale as its device pixel ratio, so it
// draws at its size in points. A name with no file gives a null pixmap.
namespace Images {

QPixmap named(const QString &name);
// The same as an image (ImageView takes images).
QImage imageNamed(const QString &name);

// Starts decoding named images, in order, on a worker thread; the next
// imageNamed() or named() of each takes the result (waiting for it if need
// be) instead of decoding on the calling thread. For large pictures the first
// screen shows.
void prefetch(const QStringList &names);
// Hands the named image to done: at once, unless it is being prefetched, then
// on the main thread once it is ready, so that the caller never waits for it.
// Nothing is handed over when the context goes first.
void namedWhenReady(const QString &name, QObject *context, std::function<void(const QPixmap &)> done);

// An animated GIF of the package ("name.gif" or the name as given), ready to
// start, owned by parent; null when there is no such file.
QMovie *movieNamed(const QString &name, QObject *parent = nullptr);

// The scale images are picked for: the screen's, truncated to a whole
// number, unless set. Tests set it to try other screens; 0 follows the
// screen again.
int screenScale();
void setScreenScale(int scale);

// A PNG file loaded at the given scale (its device pixel ratio); null when
// the file is missing or not an image, and when it is no regular file or
// larger than maxBytes (neither is read).
QPixmap fromFile(const QString &path, int scale, qint64 maxBytes);

} // namespace Images
