#include "platform/core/FirstFrameProbe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

FirstFrameProbe::FirstFrameProbe(QObject *parent)
    : QObject(parent)
{}

void FirstFrameProbe::installIfRequested(QWidget *window)
{
    if (!window || qEnvironmentVariableIsEmpty("LANYU_REPORT_FIRST_FRAME"))
        return;
    // Opaque screens cover the window, which then paints nothing itself: any
    // widget of the window painting is its first frame.
    qApp->installEventFilter(new FirstFrameProbe(window));
}

long FirstFrameProbe::peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

bool FirstFrameProbe::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!m_reported && event->type() == QEvent::Paint && widget && widget->window() == parent()) {
        m_reported = true;
        // Queued so the report follows the paint and the flush to the screen.
        QTimer::singleShot(0, this, [] {
            std::printf("first-frame %ld\n", peakResidentKilobytes());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return QObject::eventFilter(watched, event);
}
