#pragma once

#include <QMutex>
#include <QString>
#include <QVariantMap>

// Stand-in for the usage-analytics service: every event is appended as one
// JSON line ({"time", "event", "attributes", "version", "channel"}) to
// analytics/events.jsonl in the caches folder. The key given at start is kept
// in memory only. Safe to use from any thread.
class AnalyticsClient
{
public:
    static AnalyticsClient &shared();

    void start(const QString &appKey, int reportPolicy, const QString &channelId);
    void setAppVersion(const QString &version);
    bool isStarted() const;

    void event(const QString &eventId, const QVariantMap &attributes = {});

    // The log of the current sandbox home, and what it holds (for tests and tools).
    static QString logPath();
    static QList<QVariantMap> recordedEvents();

private:
    mutable QMutex m_mutex;
    QString m_key;
    int m_reportPolicy = 0;
    QString m_channelId;
    QString m_version;
};
