#include "support/RendererProcess.h"

#include "platform/widgets/WebView.h"

#include <QFile>
#include <QList>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace lanyu::test {

namespace {

// The fields of /proc/PID/stat after the command's name, from the state on
// (field 3 of the kernel's numbering is index 0 here); none when it is gone.
QList<QByteArray> statFields(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = file.readAll();
    // The name, in brackets, may hold spaces and brackets itself.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    return nameEnd < 0 ? QList<QByteArray>() : stat.mid(nameEnd + 2).split(' ');
}

constexpr int kState = 0;      // field 3
constexpr int kUserTicks = 11; // field 14
constexpr int kSystemTicks = 12;
constexpr int kNice = 16;       // field 19
constexpr int kStartTicks = 19; // field 22

} // namespace

RendererProcess::RendererProcess(WebView *view)
{
    // The engine's page is a child of the view; its type stays the module's.
    const QList<QObject *> children = view ? view->findChildren<QObject *>() : QList<QObject *>();
    for (QObject *child : children) {
        if (child->inherits("QWebEnginePage")) {
            m_pid = child->property("renderProcessPid").toLongLong();
            break;
        }
    }
    const QList<QByteArray> fields = m_pid > 0 ? statFields(m_pid) : QList<QByteArray>();
    if (fields.size() > kStartTicks)
        m_startTicks = fields[kStartTicks].toLongLong();
}

qint64 RendererProcess::processorMs() const
{
    if (hasEnded())
        return -1;
    const QList<QByteArray> fields = statFields(m_pid);
    if (fields.size() <= kSystemTicks)
        return -1;
    const qint64 ticks = fields[kUserTicks].toLongLong() + fields[kSystemTicks].toLongLong();
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

bool RendererProcess::hasEnded() const
{
    const QList<QByteArray> fields = m_pid > 0 ? statFields(m_pid) : QList<QByteArray>();
    if (fields.size() <= kStartTicks)
        return true;
    const QByteArray state = fields[kState];
    return state == "Z" || state == "X" || fields[kStartTicks].toLongLong() != m_startTicks;
}

int RendererProcess::niceness() const
{
    const QList<QByteArray> fields = statFields(m_pid);
    return hasEnded() || fields.size() <= kNice ? -100 : fields[kNice].toInt();
}

bool RendererProcess::sendSignal(int signalNumber) const
{
    return !hasEnded() && ::kill(pid_t(m_pid), signalNumber) == 0;
}

} // namespace lanyu::test
