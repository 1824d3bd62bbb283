#pragma once

#include <QColor>
#include <QWidget>

// A thin progress bar: the track across the whole width, the progress
// (0 to 1) from the left, both with rounded ends.
class ProgressView : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressView(QWidget *parent = nullptr);

    float progress() const { return m_progress; }
    // Clamped to 0..1.
    void setProgress(float progress);
    void setProgressTintColor(const QColor &colour);
    void setTrackTintColor(const QColor &colour);
    QColor progressTintColor() const { return m_progressTint; }
    QColor trackTintColor() const { return m_trackTint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_progress = 0;
    QColor m_progressTint = QColor(0, 122, 255);
    QColor m_trackTint = QColor(183, 183, 183);
};
