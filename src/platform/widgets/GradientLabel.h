#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>

// A label whose text is painted with a gradient of colours running from a
// start point to an end point, both in unit coordinates of the label. With
// the two points equal, the text left of that fraction of the width takes the
// first colour and the rest the second: a hard split, as a tab strip uses to
// colour exactly the part of a tab that lies under its marker.
class GradientLabel : public QWidget
{
    Q_OBJECT
public:
    explicit GradientLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    void setColors(const QList<QColor> &colours);
    QList<QColor> colors() const { return m_colours; }
    void setStartPoint(const QPointF &point);
    void setEndPoint(const QPointF &point);
    QPointF startPoint() const { return m_start; }
    QPointF endPoint() const { return m_end; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QList<QColor> m_colours{Qt::black, Qt::black};
    QPointF m_start{0.5, 0};
    QPointF m_end{0.5, 1};
};
