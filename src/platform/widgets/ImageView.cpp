/*
 * Shows an image that may arrive later by address. setImageWithURL shows the placeholder and
 * numbers the request before loadImage fetches, decodes or refuses the address. The answer always
 * comes back later through the event queue. A request is applied only if its number is still
 * current, and setImage and cancelImageLoad advance that number. paintEvent picks the highlighted
 * or normal image, clips to rounded corners if asked, and maps the image into the widget by its
 * content mode.
 */
#include "platform/widgets/ImageView.h"
#include "platform/services/ImageLoader.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>

namespace {

// Decodes an image of the app's own resources (qrc:) on the thread pool, or
// has the shared image loader fetch an http(s) one, and hands it back on the
// main thread. Nothing else is read: a local path could name a pipe or a
// device that blocks whoever reads it.
void loadImage(const QUrl &url, QObject *context, std::function<void(const QImage &)> done)
{
    if (ImageLoader::isFetchable(url)) {
        // The loader's second argument is ignored; only the image is passed on.
        ImageLoader::shared()->load(url, context, [done](const QImage &image, bool) { done(image); });
        return;
    }
    if (url.scheme() != QLatin1String("qrc")) {
        // Refused addresses also answer through the queue with a null image, so done never runs
        // inside the caller's own call.
        QMetaObject::invokeMethod(
            context, [done] { done(QImage()); }, Qt::QueuedConnection);
        return;
    }
    // The context may be destroyed while the pool decodes. The guard is checked before posting and
    // again on the main thread before done runs.
    QPointer<QObject> guard(context);
    // For example, qrc:/images/a.png becomes the resource path :/images/a.png.
    const QString path = QLatin1Char(':') + url.path();
    QThreadPool::globalInstance()->start([path, guard, done = std::move(done)] {
        QImageReader reader(path);
        // Orientation stored in the file is applied, so the picture is drawn upright.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, image, done] {
                if (guard)
                    done(image);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{}

ImageView::ImageView(const QImage &image, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
{
    resize(sizeHint());
}

void ImageView::setImage(const QImage &image)
{
    // Advancing the request number makes any pending load's answer stale, so it cannot overwrite
    // this image later.
    cancelImageLoad();
    m_url.clear();
    m_image = image;
    update();
}

void ImageView::setHighlightedImage(const QImage &image)
{
    m_highlightedImage = image;
    update();
}

void ImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

void ImageView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void ImageView::cancelImageLoad()
{
    ++m_request;
}

void ImageView::setImageWithURL(const QUrl &url, const QImage &placeholder, Completion completion)
{
    // For example, a load of A takes number 5 and a later load of B takes 6. When A answers,
    // m_request is 6, so A is dropped.
    const quint64 request = ++m_request;
    m_url = url;
    // The placeholder replaces what showed, also when it is null: a reused
    // row must not show its previous picture while the new one loads.
    m_image = placeholder;
    update();
    if (url.isEmpty()) {
        // An empty address completes at once, on the caller's stack, with a null image, and emits
        // no signal.
        if (completion)
            completion(QImage(), url);
        return;
    }
    loadImage(url, this, [this, request, url, completion = std::move(completion)](const QImage &image) {
        if (request != m_request)
            return;
        // A failed load leaves the placeholder showing, yet the completion and signal still report
        // the null image.
        if (!image.isNull()) {
            m_image = image;
            update();
        }
        if (completion)
            completion(image, url);
        Q_EMIT imageLoaded(image, url);
    });
}

QSize ImageView::sizeHint() const
{
    // 40 by 40 is the size for a view with no image.
    return m_image.isNull() ? QSize(40, 40) : m_image.deviceIndependentSize().toSize();
}

void ImageView::paintEvent(QPaintEvent *)
{
    const QImage &image = m_highlighted && !m_highlightedImage.isNull() ? m_highlightedImage : m_image;
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.setClipPath(clip);
    }
    const QSizeF source = image.deviceIndependentSize();
    QRectF target(rect());
    switch (m_contentMode) {
    // The image is stretched to the whole widget, ignoring its aspect ratio.
    case ContentMode::ScaleToFill:
        break;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // For example, a 100×50 image in an 80×80 view becomes 80×40 at y = 20 with Fit, and
        // 160×80 at x = -40 with Fill.
        const QSizeF scaled =
            source.scaled(size(), m_contentMode == ContentMode::ScaleAspectFit ? Qt::KeepAspectRatio
                                                                               : Qt::KeepAspectRatioByExpanding);
        target = QRectF(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        // Intersecting keeps any rounded-corner clip while cutting off the overflow from Fill.
        painter.setClipRect(rect(), Qt::IntersectClip);
        break;
    }
    case ContentMode::Center:
        // The image keeps its own size; if it is larger than the view, its edges fall outside.
        target = QRectF(QPointF((width() - source.width()) / 2, (height() - source.height()) / 2), source);
        break;
    }
    painter.drawImage(target, image);
}
