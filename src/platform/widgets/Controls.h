#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

class QVariantAnimation;

// The small phone controls. Each reports a change the reader makes with its
// valueChanged signal; a change made in code (setOn, setValue,
// setSelectedSegmentIndex) moves the control and reports nothing.

// An on/off switch, 51 x 31 points.
class Switch : public QWidget
{
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    void setOnTintColor(const QColor &colour);
    void setTintColor(const QColor &colour); // the outline when off
    void setThumbTintColor(const QColor &colour);
    QSize sizeHint() const override { return {51, 31}; }

Q_SIGNALS:
    void valueChanged(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toggleByUser();

    bool m_on = false;
    bool m_pressed = false;
    qreal m_position = 0; // 0 off … 1 on, animated
    QColor m_onTint{76, 217, 100};
    QColor m_tint{229, 229, 234};
    QColor m_thumbTint{Qt::white};
    QVariantAnimation *m_animation;
};

// A horizontal slider between a minimum and a maximum value. A drag of the
// thumb, or a press on the track, reports every change of the value.
class Slider : public QWidget
{
    Q_OBJECT
public:
    explicit Slider(QWidget *parent = nullptr);

    float value() const { return m_value; }
    void setValue(float value, bool animated = false);
    float minimumValue() const { return m_minimum; }
    float maximumValue() const { return m_maximum; }
    void setMinimumValue(float minimum);
    void setMaximumValue(float maximum);
    void setThumbImage(const QImage &image);
    void setMinimumTrackTintColor(const QColor &colour);
    void setMaximumTrackTintColor(const QColor &colour);
    QSize sizeHint() const override { return {200, 31}; }

Q_SIGNALS:
    void valueChanged(float value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSizeF thumbSize() const;
    float valueAt(qreal x) const;
    qreal thumbCentreX(float value) const;
    void setValueByUser(float value);

    float m_minimum = 0;
    float m_maximum = 1;
    float m_value = 0;
    float m_shownValue = 0; // animated towards m_value
    bool m_dragging = false;
    QImage m_thumb;
    QColor m_minimumTrack{0, 122, 255};
    QColor m_maximumTrack{183, 183, 183};
    QVariantAnimation *m_animation;
};

// A row of segments of which at most one is selected; -1 selects none.
// Tapping the selected segment again reports nothing.
class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList &items = {}, QWidget *parent = nullptr);

    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    int numberOfSegments() const { return int(m_items.size()); }
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    void setTintColor(const QColor &colour);
    // Title colour and font of the selected segment, and of the others.
    void setTitleTextAttributes(const QColor &colour, const QFont &font, bool selected);
    // The title colour and font a segment is drawn in, selected or not.
    QColor titleColor(bool selected) const;
    QFont titleFont(bool selected) const { return m_titleFonts[selected ? 1 : 0]; }
    QRect segmentRect(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void valueChanged(int selectedSegmentIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int segmentAt(const QPoint &point) const;
    QColor tintShown() const;

    QStringList m_items;
    int m_selected = -1;
    int m_pressed = -1;
    QColor m_tint{0, 122, 255};
    QColor m_titleColours[2]; // [normal, selected]; invalid = derived from the tint
    QFont m_titleFonts[2];
};
