#pragma once

#include <QRect>
#include <QWidget>

class QMovie;

// The loading indicator: a 100 x 100 view playing the animated GIF
// "Compose_HUD_loading" in a loop from the moment it is made. The caller
// adds it, places it and shows or hides it.
class MRVTQCustomActivityIndicatorView : public QWidget
{
    Q_OBJECT
public:
    // 100 x 100 at the origin, the animation running.
    explicit MRVTQCustomActivityIndicatorView(QWidget *parent = nullptr);
    // The frame given and no image (the plain view's own initialiser).
    MRVTQCustomActivityIndicatorView(const QRect &frame, QWidget *parent);

    // Adds the image view that plays the GIF, centred on the indicator.
    void initGifImage();
    // The playing animation, null before initGifImage().
    QMovie *movie() const { return m_movie; }

private:
    QMovie *m_movie = nullptr;
};
