/*
 * Routes Qt messages through one process-wide handler: while a LogLines lives, messages of its
 * category, or all when none is named, are kept in a mutex-guarded list that with() filters, and
 * others go to the handler it replaced. The constructor resets the state before installing; the
 * destructor reinstalls the previous handler and clears.
 */
#include "support/LogLines.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>

namespace lanyu::test {
namespace {

QMutex s_mutex;
QByteArray s_category; // empty: every category
QStringList s_lines;
QtMessageHandler s_previous = nullptr;

void take(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        const QMutexLocker lock(&s_mutex);
        if (s_category.isEmpty() || (context.category && s_category == context.category)) {
            s_lines << message;
            return;
        }
    }
    if (s_previous)
        s_previous(type, context, message);
}

} // namespace

LogLines::LogLines(const char *category)
{
    {
        const QMutexLocker lock(&s_mutex);
        s_category = category;
        s_lines.clear();
    }
    s_previous = qInstallMessageHandler(&take);
}

LogLines::~LogLines()
{
    qInstallMessageHandler(s_previous);
    const QMutexLocker lock(&s_mutex);
    s_category.clear();
    s_lines.clear();
}

QStringList LogLines::with(const QString &text) const
{
    const QMutexLocker lock(&s_mutex);
    return s_lines.filter(text);
}

} // namespace lanyu::test
