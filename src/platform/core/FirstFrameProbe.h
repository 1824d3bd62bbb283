#pragma once

#include <QObject>

class QWidget;

// Reports the first frame a window paints, for the start-up benchmark.
// When LANYU_REPORT_FIRST_FRAME is set, prints "first-frame <peak-kB>" on
// standard output once the window has painted, then quits the application.
class FirstFrameProbe : public QObject
{
    Q_OBJECT
public:
    static void installIfRequested(QWidget *window);
    static long peakResidentKilobytes();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FirstFrameProbe(QObject *parent);
    bool m_reported = false;
};
