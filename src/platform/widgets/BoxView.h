#pragma once

#include <QColor>
#include <QWidget>

// A plain view filled with a colour, its corners rounded by a radius (a
// phone view's background colour with its layer's corner radius).
class BoxView : public QWidget
{
    Q_OBJECT
public:
    explicit BoxView(const QColor &color = Qt::transparent, qreal cornerRadius = 0, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    qreal m_cornerRadius;
};
