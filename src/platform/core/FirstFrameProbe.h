#pragma once

#include <QByteArray>
#include <QObject>

class QWidget;

// Reports the first frame a window paints, for the start-up benchmark.
// When LANYU_REPORT_FIRST_FRAME is set, prints "first-frame <peak-kB>" on
// standard output once the window has painted, then quits the application.
// When LANYU_REPORT_FIRST_PAINT_OF names a widget class instead, the report
// is "first-paint <peak-kB>", made once a widget of that class (or of a
// subclass) has painted in the window. When LANYU_PROBE_T0 holds a steady
// clock reading in nanoseconds (a launcher's time of start), the report ends
// with the milliseconds from it to the paint.
class FirstFrameProbe : public QObject
{
    Q_OBJECT
public:
    static void installIfRequested(QWidget *window);
    static long peakResidentKilobytes();
    // The steady clock now, in nanoseconds: what a launcher puts in LANYU_PROBE_T0.
    static qint64 steadyNanoseconds();
    // When LANYU_PROBE_MARKS is set as well as LANYU_PROBE_T0, prints
    // "mark <name> <ms since T0>" on standard error: where start-up time goes.
    // When LANYU_PROBE_STOP_AT names the step (a list split by commas), the
    // process stops itself there (SIGSTOP) until it is sent SIGCONT: a test
    // acts at that point of start-up, before the event loop runs.
    static void mark(const char *name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstFrameProbe(QObject *parent, const QByteArray &className);
    QByteArray m_className; // empty: any widget of the window
    bool m_reported = false;
};
