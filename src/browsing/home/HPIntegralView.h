#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// The home's task bubble: a callout with rounded corners and a small arrow
// pointing up at the tab row, holding two white lines. Once shown it stays
// for its life, then fades out and goes.
class HPIntegralView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ArrowHeight = 6;
    static constexpr int ArrowWidth = 12;
    // From the arrow's middle to the bubble's right edge.
    static constexpr int ArrowInset = 22;
    static constexpr double Life = 3.0;
    static constexpr double FadeSeconds = 0.25;

    explicit HPIntegralView(QWidget *parent = nullptr);

    static QColor fillColor() { return QColor(220, 121, 105); }
    QLabel *label() const { return m_label; }
    // The lines as rich text; the bubble takes their size.
    void setAttributeStr(const QString &richText);
    // Fades out `seconds` from now, then deletes itself.
    void removeAfter(double seconds);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
};
