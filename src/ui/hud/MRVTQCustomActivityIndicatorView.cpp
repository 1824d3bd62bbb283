#include "ui/hud/MRVTQCustomActivityIndicatorView.h"

#include "platform/widgets/Images.h"

#include <QMovie>
#include <QPainter>

namespace {

// Shows the movie's current frame scaled into its bounds. The movie pauses
// while the view is hidden (the indicator hidden, or its screen under
// another): decoding frames nobody sees would cost the main thread at every
// tick, also in every frame of a list scrolling above a hidden indicator.
class GifImageView : public QWidget
{
public:
    GifImageView(QMovie *movie, QWidget *parent)
        : QWidget(parent)
        , m_movie(movie)
    {
        setObjectName(QStringLiteral("gifImageView"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (m_movie)
            connect(m_movie, &QMovie::frameChanged, this, [this] { update(); });
    }

protected:
    void showEvent(QShowEvent *) override
    {
        if (m_movie && m_movie->state() == QMovie::Paused)
            m_movie->setPaused(false);
    }
    void hideEvent(QHideEvent *) override
    {
        if (m_movie && m_movie->state() == QMovie::Running)
            m_movie->setPaused(true);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!m_movie)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), m_movie->currentPixmap());
    }

private:
    QMovie *m_movie;
};

constexpr int kSide = 100;

} // namespace

MRVTQCustomActivityIndicatorView::MRVTQCustomActivityIndicatorView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MRVTQCustomActivityIndicatorView"));
    resize(kSide, kSide);
    initGifImage();
}

MRVTQCustomActivityIndicatorView::MRVTQCustomActivityIndicatorView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MRVTQCustomActivityIndicatorView"));
    setGeometry(frame);
}

void MRVTQCustomActivityIndicatorView::initGifImage()
{
    m_movie = Images::movieNamed(QStringLiteral("Compose_HUD_loading"), this);
    auto *imageView = new GifImageView(m_movie, this);
    imageView->setGeometry(0, 0, kSide, kSide);
    imageView->move(width() / 2 - kSide / 2, height() / 2 - kSide / 2);
    if (m_movie)
        m_movie->start();
}
