#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// The now-playing information's key for the title of what plays.
inline const QString MPMediaItemPropertyTitle = QStringLiteral("title");

// The desktop's now-playing centre, which stands for the phone's: what the
// app says is playing, published on the session bus as a media player (the
// MPRIS interfaces), where the desktop's media controls and lock screen show
// it. Only the title is published. The player offers no control and takes
// none: the app receives no remote-control events. Main thread only.
class NowPlayingInfoCenter : public QObject
{
    Q_OBJECT
public:
    // The centre, or null where no session bus can be reached (asked again
    // at the next call).
    static NowPlayingInfoCenter *defaultCenter();

    QVariantMap nowPlayingInfo() const { return m_info; }
    // Replaces the information; an empty one clears it. Either way the
    // desktop is told.
    void setNowPlayingInfo(const QVariantMap &info);

    // The bus name the player is published under.
    QString serviceName() const { return m_serviceName; }
    // The MPRIS metadata the information makes.
    QVariantMap metadata() const;

    static const char *objectPath() { return "/org/mpris/MediaPlayer2"; }

private:
    explicit NowPlayingInfoCenter(const QString &connectionName, QObject *parent);

    QString m_connectionName;
    QString m_serviceName;
    QVariantMap m_info;
    quint64 m_track = 0; // numbers the items, for their MPRIS track ids
};
