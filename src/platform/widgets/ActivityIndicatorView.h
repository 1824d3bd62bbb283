#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// A spinning wheel of twelve fading spokes, as a phone platform draws its
// activity indicator. 20 x 20 points (37 x 37 for the large style).
class ActivityIndicatorView : public QWidget
{
    Q_OBJECT
public:
    enum class Style { White, WhiteLarge, Gray };

    explicit ActivityIndicatorView(Style style = Style::White, QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    // Hidden while stopped (the default).
    void setHidesWhenStopped(bool hides);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QColor m_color;
    QTimer *m_timer;
    int m_step = 0;
    bool m_hidesWhenStopped = true;
};
