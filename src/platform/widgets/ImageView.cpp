#include "platform/widgets/ImageView.h"
#include "platform/services/ImageLoader.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>

namespace {

// Where a local address points, or empty for a remote one.
QString localPath(const QUrl &url)
{
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    if (url.scheme().isEmpty() && !url.path().isEmpty())
        return url.path();
    return QString();
}

// Decodes a local image on the thread pool and hands it back on the main thread.
void loadImage(const QUrl &url, QObject *context, std::function<void(const QImage &)> done)
{
    const QString path = localPath(url);
    if (path.isEmpty()) {
        // Remote addresses go through the shared image loader and its caches.
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
            ImageLoader::shared()->load(url, context, [done](const QImage &image, bool) { done(image); });
            return;
        }
        QMetaObject::invokeMethod(
            context, [done] { done(QImage()); }, Qt::QueuedConnection);
        return;
    }
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([path, guard, done = std::move(done)] {
        QImageReader reader(path);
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
    const quint64 request = ++m_request;
    m_url = url;
    // The placeholder replaces what showed, also when it is null: a reused
    // row must not show its previous picture while the new one loads.
    m_image = placeholder;
    update();
    if (url.isEmpty()) {
        if (completion)
            completion(QImage(), url);
        return;
    }
    loadImage(url, this, [this, request, url, completion = std::move(completion)](const QImage &image) {
        if (request != m_request)
            return;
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
    case ContentMode::ScaleToFill:
        break;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const QSizeF scaled =
            source.scaled(size(), m_contentMode == ContentMode::ScaleAspectFit ? Qt::KeepAspectRatio
                                                                               : Qt::KeepAspectRatioByExpanding);
        target = QRectF(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.setClipRect(rect(), Qt::IntersectClip);
        break;
    }
    case ContentMode::Center:
        target = QRectF(QPointF((width() - source.width()) / 2, (height() - source.height()) / 2), source);
        break;
    }
    painter.drawImage(target, image);
}
