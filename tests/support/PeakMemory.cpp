#include "support/PeakMemory.h"

#include <QByteArray>
#include <QFile>

namespace lanyu::test {
namespace {

// A "VmHWM:" or "VmRSS:" line of /proc/<process>/status in KiB, or -1.
qint64 statusKiB(const QByteArray &field, const QString &process = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

PeakMemory::PeakMemory()
{
    // "5" sets the high-water mark to the resident size of this moment.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly) && clear.write("5") == 1 && clear.flush())
        m_startKiB = statusKiB("VmHWM:");
}

qint64 PeakMemory::growthKiB() const
{
    return isAvailable() ? statusKiB("VmHWM:") - m_startKiB : -1;
}

qint64 peakResidentKiBOf(qint64 pid)
{
    return statusKiB("VmHWM:", QString::number(pid));
}

} // namespace lanyu::test
