/*
 * Times start-up for a benchmark driven by environment variables. installIfRequested, when asked,
 * hangs a probe on the window and installs it as an application-wide event filter, so it sees the
 * paint events of every widget. The first paint that belongs to the window (and, when a class is
 * named, to a widget of that class) is marked, and a queued call then prints the report with the
 * peak resident size and quits. mark can be called anywhere in start-up to print timings or to
 * stop the process.
 */
#include "platform/core/FirstFrameProbe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <csignal>
#include <cstdio>

FirstFrameProbe::FirstFrameProbe(QObject *parent, const QByteArray &className)
    : QObject(parent)
    , m_className(className)
{}

void FirstFrameProbe::installIfRequested(QWidget *window)
{
    if (!window)
        return;
    const QByteArray className = qgetenv("LANYU_REPORT_FIRST_PAINT_OF");
    if (className.isEmpty() && qEnvironmentVariableIsEmpty("LANYU_REPORT_FIRST_FRAME"))
        return;
    // Opaque screens cover the window, which then paints nothing itself: any
    // widget of the window painting is its first frame.
    qApp->installEventFilter(new FirstFrameProbe(window, className));
}

qint64 FirstFrameProbe::steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FirstFrameProbe::mark(const char *name)
{
    // Read once per process: marks print only when LANYU_PROBE_MARKS is set and T0 parses to a
    // positive number, since toLongLong gives 0 for an empty or bad value.
    static const qint64 t0 =
        qEnvironmentVariableIsEmpty("LANYU_PROBE_MARKS") ? -1 : qgetenv("LANYU_PROBE_T0").toLongLong();
    static const QList<QByteArray> stops = qgetenv("LANYU_PROBE_STOP_AT").split(',');
    if (t0 > 0)
        std::fprintf(stderr, "mark %s %.3f\n", name, double(steadyNanoseconds() - t0) / 1e6);
    if (stops.contains(QByteArray(name)))
        ::raise(SIGSTOP);
}

long FirstFrameProbe::peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // A line such as "VmHWM:\t  51234 kB" becomes "51234 kB" once the label is cut and the
        // rest trimmed, and its first word, 51234, is returned; -1 when the file cannot be opened
        // or has no such line.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

bool FirstFrameProbe::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!m_reported && event->type() == QEvent::Paint && widget && widget->window() == parent() &&
        (m_className.isEmpty() || widget->inherits(m_className.constData()))) {
        // Set first so later paints, including those before the queued report runs, are ignored.
        m_reported = true;
        mark("paint");
        // Queued so the report follows the paint and the flush to the screen.
        QTimer::singleShot(0, this, [this] {
            // Unlike mark, this timing needs only LANYU_PROBE_T0, which is read afresh here.
            const qint64 t0 =
                qEnvironmentVariableIsEmpty("LANYU_PROBE_T0") ? -1 : qgetenv("LANYU_PROBE_T0").toLongLong();
            const char *what = m_className.isEmpty() ? "first-frame" : "first-paint";
            if (t0 > 0)
                std::printf("%s %ld %.3f\n", what, peakResidentKilobytes(), double(steadyNanoseconds() - t0) / 1e6);
            else
                std::printf("%s %ld\n", what, peakResidentKilobytes());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    // The base filter lets every event through, so the paint itself goes on.
    return QObject::eventFilter(watched, event);
}
