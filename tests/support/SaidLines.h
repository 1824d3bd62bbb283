#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The messages Qt is told (qWarning, qCWarning…) from any thread while this
// lives, kept to be looked at and passed on as ever. One at a time.
class SaidLines
{
public:
    SaidLines() { s_previous = qInstallMessageHandler(&take); }
    ~SaidLines()
    {
        qInstallMessageHandler(s_previous);
        QMutexLocker lock(&s_mutex);
        s_lines.clear();
    }
    SaidLines(const SaidLines &) = delete;
    SaidLines &operator=(const SaidLines &) = delete;

    static QStringList linesWith(const QString &text)
    {
        QMutexLocker lock(&s_mutex);
        return s_lines.filter(text);
    }

private:
    static void take(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            QMutexLocker lock(&s_mutex);
            s_lines << message;
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};
