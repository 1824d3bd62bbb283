/*
 * start() and setAppVersion() only store fields under one mutex; event() turns the current Clock
 * time, the event id, its attributes, the version and the channel into a JSON object and appends
 * it as one line of a file in the caches folder. The key is only read back by isStarted(), and
 * events are written whether or not start() was called.
 */
#include "platform/services/AnalyticsClient.h"

#include "platform/core/Clock.h"
#include "platform/core/JsonLines.h"
#include "platform/core/Sandbox.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAnalytics, "lanyu.analytics")

AnalyticsClient &AnalyticsClient::shared()
{
    static AnalyticsClient client;
    return client;
}

void AnalyticsClient::start(const QString &appKey, int reportPolicy, const QString &channelId)
{
    QMutexLocker lock(&m_mutex);
    m_key = appKey;
    m_reportPolicy = reportPolicy;
    m_channelId = channelId;
}

void AnalyticsClient::setAppVersion(const QString &version)
{
    QMutexLocker lock(&m_mutex);
    m_version = version;
}

bool AnalyticsClient::isStarted() const
{
    QMutexLocker lock(&m_mutex);
    return !m_key.isEmpty();
}

void AnalyticsClient::event(const QString &eventId, const QVariantMap &attributes)
{
    // Holding the lock across the append keeps concurrent lines whole and each line's version and
    // channel consistent.
    QMutexLocker lock(&m_mutex); // one line at a time, whole
    // The time comes from Clock, not the system clock.
    const QJsonObject line{{QStringLiteral("time"), Clock::now().toString(Qt::ISODateWithMs)},
                           {QStringLiteral("event"), eventId},
                           {QStringLiteral("attributes"), QJsonObject::fromVariantMap(attributes)},
                           {QStringLiteral("version"), m_version},
                           {QStringLiteral("channel"), m_channelId}};
    QString error;
    // A failed append is only logged; the event is lost.
    if (!JsonLines::append(logPath(), line, &error))
        qCWarning(lcAnalytics) << "event" << eventId << "not recorded:" << error;
}

QString AnalyticsClient::logPath()
{
    // Taken on each call, so it follows the current sandbox home.
    return Sandbox::cachesDirectory() + QStringLiteral("/analytics/events.jsonl");
}

QList<QVariantMap> AnalyticsClient::recordedEvents()
{
    return JsonLines::read(logPath());
}
