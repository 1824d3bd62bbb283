#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

// Shows an image, scaled by its content mode; can load it by address with a
// placeholder shown until it arrives. When a newer address (or image) is set
// before an older one has arrived, the older one is dropped, so reused rows
// never show a stale picture.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };
    // image is null when the address could not be loaded.
    using Completion = std::function<void(const QImage &image, const QUrl &url)>;

    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QImage &image, QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QImage highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const QImage &image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    void setCornerRadius(qreal radius);

    // Shows placeholder at once (a null one clears the view), then the image
    // at url: an http(s) address, or a qrc address of the app's own
    // resources. Any other address (a local path, a file: address) is
    // refused, as a load that fails: the placeholder stays.
    void setImageWithURL(const QUrl &url, const QImage &placeholder = QImage(), Completion completion = {});
    QUrl imageURL() const { return m_url; }
    // Forgets a pending load; what shows stays.
    void cancelImageLoad();

    QSize sizeHint() const override;

Q_SIGNALS:
    void imageLoaded(const QImage &image, const QUrl &url);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QImage m_highlightedImage;
    bool m_highlighted = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    qreal m_cornerRadius = 0;
    QUrl m_url;
    quint64 m_request = 0; // the load whose answer may still show
};
