/*
 * Publishes what the app is playing on the D-Bus session bus, read-only, under the MPRIS
 * interfaces. defaultCenter() keeps one center on a named connection and rebuilds it when that
 * connection is lost. The center's constructor attaches two adaptors, exports them at objectPath()
 * and claims a service name that includes the process id. setNowPlayingInfo() stores the map,
 * bumps a track counter and emits PropertiesChanged, and the Player adaptor's Metadata property
 * reads metadata() back from the center.
 */
#include "platform/services/NowPlayingInfoCenter.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>

Q_LOGGING_CATEGORY(lcNowPlaying, "lanyu.nowplaying")

namespace {

// A named connection lets the center's bus be checked, dropped and rebuilt by name, apart from the
// default session connection.
const char *const kConnectionName = "lanyu-now-playing";
const char *const kPlayerInterface = "org.mpris.MediaPlayer2.Player";

} // namespace

// org.mpris.MediaPlayer2: the player as the desktop lists it. It can be
// neither raised nor quit from there.
class MediaPlayerRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ no)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    // The adaptor is parented to the center, so it is destroyed with it.
    explicit MediaPlayerRootAdaptor(NowPlayingInfoCenter *center)
        : QDBusAbstractAdaptor(center)
    {}

    // One getter serves every Can and Has flag, and they all read false.
    bool no() const { return false; }
    // This is the fixed display name the desktop shows for the player.
    QString identity() const { return QStringLiteral("澜屿晨报"); }
    QStringList none() const { return {}; }

public Q_SLOTS:
    // The interface requires these methods, and they do nothing.
    void Raise() {}
    void Quit() {}
};

// org.mpris.MediaPlayer2.Player: the metadata of what plays; no control is
// offered, and a command that comes all the same does nothing.
class MediaPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ one)
    Q_PROPERTY(double MinimumRate READ one)
    Q_PROPERTY(double MaximumRate READ one)
    Q_PROPERTY(double Volume READ one)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(bool CanGoNext READ no)
    Q_PROPERTY(bool CanGoPrevious READ no)
    Q_PROPERTY(bool CanPlay READ no)
    Q_PROPERTY(bool CanPause READ no)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ no)
public:
    explicit MediaPlayerAdaptor(NowPlayingInfoCenter *center)
        : QDBusAbstractAdaptor(center)
        , m_center(center)
    {}

    // The status is always Stopped, with position 0 and every rate 1.
    QString playbackStatus() const { return QStringLiteral("Stopped"); }
    double one() const { return 1.0; }
    qlonglong position() const { return 0; }
    // The metadata is read live from the center, so a property read returns the latest data from
    // setNowPlayingInfo().
    QVariantMap metadata() const { return m_center->metadata(); }
    bool no() const { return false; }

public Q_SLOTS:
    void Next() {}
    void Previous() {}
    void Pause() {}
    void PlayPause() {}
    void Stop() {}
    void Play() {}
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath &, qlonglong) {}
    void OpenUri(const QString &) {}

private:
    NowPlayingInfoCenter *m_center;
};

NowPlayingInfoCenter *NowPlayingInfoCenter::defaultCenter()
{
    // The QPointer turns null if the center is deleted elsewhere, which also leads to a rebuild.
    static QPointer<NowPlayingInfoCenter> center;
    const QString name = QString::fromLatin1(kConnectionName);
    // A live center on a bus that is still connected is reused.
    if (center && QDBusConnection(name).isConnected())
        return center;
    // The bus went away (its daemon ended): published anew on the next one.
    delete center;
    // The old named connection is dropped so that connectToBus() below makes a new one instead of
    // returning the dead one.
    QDBusConnection::disconnectFromBus(name);
    // The address is read here each time: the bus library reads it once per
    // process, and a later bus would not be found.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    // An empty variable falls back to Qt's own lookup of the session bus.
    const QDBusConnection bus = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                                  : QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected()) {
        qCInfo(lcNowPlaying) << "no session bus: no now-playing information";
        // Nothing is kept on failure, so the next call tries again.
        return nullptr;
    }
    // The center is parented to the application, so it is deleted at exit.
    center = new NowPlayingInfoCenter(name, QCoreApplication::instance());
    return center;
}

NowPlayingInfoCenter::NowPlayingInfoCenter(const QString &connectionName, QObject *parent)
    : QObject(parent)
    , m_connectionName(connectionName)
    , m_serviceName(
          QStringLiteral("org.mpris.MediaPlayer2.lanyu_reader.instance%1").arg(QCoreApplication::applicationPid()))
{
    // Each adaptor is parented to this center, so the bare new needs no owner here.
    new MediaPlayerRootAdaptor(this);
    new MediaPlayerAdaptor(this);
    QDBusConnection bus(m_connectionName);
    // The PID suffix keeps two running copies apart: a process with pid 4242, for example, gets
    // ...lanyu_reader.instance4242. Either failure is only logged, and the center then stays
    // unpublished.
    if (!bus.registerObject(QString::fromLatin1(objectPath()), this, QDBusConnection::ExportAdaptors) ||
        !bus.registerService(m_serviceName))
        qCWarning(lcNowPlaying) << "the now-playing information cannot be published:" << bus.lastError().message();
}

QVariantMap NowPlayingInfoCenter::metadata() const
{
    QVariantMap metadata;
    // With no info the map is empty, without even a track id.
    if (m_info.isEmpty())
        return metadata;
    // The track id changes with each setNowPlayingInfo(), for example /lanyu/reader/item/3 after
    // the third call, so listeners see a new item.
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(QStringLiteral("/lanyu/reader/item/%1").arg(m_track))));
    const QString title = m_info.value(MPMediaItemPropertyTitle).toString();
    // Only the title is passed on, and an empty title is left out.
    if (!title.isEmpty())
        metadata.insert(QStringLiteral("xesam:title"), title);
    return metadata;
}

void NowPlayingInfoCenter::setNowPlayingInfo(const QVariantMap &info)
{
    m_info = info;
    // The counter is bumped on every call, even one that repeats the same info.
    ++m_track;
    QDBusMessage changed =
        QDBusMessage::createSignal(QString::fromLatin1(objectPath()), QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The PropertiesChanged arguments are the interface name, the changed properties, and an empty
    // list of invalidated ones.
    changed << QString::fromLatin1(kPlayerInterface) << QVariantMap{{QStringLiteral("Metadata"), metadata()}}
            << QStringList();
    QDBusConnection(m_connectionName).send(changed);
}

#include "NowPlayingInfoCenter.moc"
