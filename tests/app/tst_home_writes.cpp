#include "browsing/newslist/HPNewsContentLastRefreshOperation.h"
#include "common/BSMenuItem.h"
#include "common/HPNewsPlayer.h"
#include "personal/settingmenu/SMSettingMenuDataController.h"
#include "platform/core/FileWriter.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/AudioFileCodec.h"
#include "platform/services/AudioRecorder.h"
#include "platform/services/FileDownload.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/ProgressHUD.h"
#include "store/SqliteDatabase.h"
#include "store/StoreRecovery.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/ForwardingCodec.h"
#include "support/LogLines.h"
#include "support/OtherUser.h"
#include "support/TestRegistry.h"
#include "util/Digest.h"
#include "util/SettingMenuList.h"
#include "util/TQDocumentManager.h"

#include <QCborMap>
#include <QCborValue>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One writer of the home: where its file goes, how to make it write there,
// and whether what the home holds afterwards is what it wrote.
struct Writer
{
    QString place;
    std::function<bool()> write;
    std::function<bool(const QByteArray &)> wrote;
    // What the file outside the home holds (a file the writer reads first
    // counts as its own when it has its form).
    QByteArray outside = "outside the home\n";
    // Where the file ends up, when it is written under another name first.
    QString finalPlace = QString();
    // What is done before the stranger is planted (a cache forgets what it holds).
    std::function<void()> before = {};
    // The writer reads its file first and leaves one it cannot read (a
    // folder, a pipe) as a damaged one, which it never writes over.
    bool leavesWhatItCannotRead = false;
};

// What stands where a writer's file goes before it writes: a symbolic link
// to a file outside the home, a second name of a file outside the home (a
// hard link), a file of another user's, an empty folder, or a folder with
// a file in it.
enum class Stranger { Link, SecondName, OthersFile, EmptyFolder, FolderWithSomething };

bool isFolder(Stranger stranger)
{
    return stranger == Stranger::EmptyFolder || stranger == Stranger::FolderWithSomething;
}

// Where a folder with something in it at place is set aside.
QString asidePlace(const QString &place)
{
    return place + QStringLiteral(".damaged-1");
}

QString nameOf(Stranger stranger)
{
    switch (stranger) {
    case Stranger::Link:
        return QStringLiteral("link");
    case Stranger::SecondName:
        return QStringLiteral("second name");
    case Stranger::OthersFile:
        break;
    case Stranger::EmptyFolder:
        return QStringLiteral("empty folder");
    case Stranger::FolderWithSomething:
        return QStringLiteral("folder with something in it");
    }
    return QStringLiteral("another user's file");
}

const QString kNew = QStringLiteral("链接之后");

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What an open file holds, whatever names it has left.
QByteArray contentOfDescriptor(int fd)
{
    QByteArray content;
    char buffer[64 * 1024];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got <= 0)
            return content;
        content.append(buffer, got);
        at += got;
    }
}

// A planter's file: readable by everyone, as the app's files never are.
bool plantFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           ::fchmod(file.handle(), 0644) == 0;
}

bool giveToOtherUser(const QString &path)
{
    return ::chown(QFile::encodeName(path).constData(), lanyu::test::OtherUid, lanyu::test::OtherGid) == 0;
}

// The planted file (or folder), held open so that it can be looked at once
// its name in the home has gone; closed with this.
struct Planted
{
    int fd = -1;
    ino_t inode = 0; // of the file the stranger stood for (or the folder), which lives on while held
    Planted() = default;
    Planted(const Planted &) = delete;
    Planted &operator=(const Planted &) = delete;
    ~Planted()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Puts stranger at place, standing for a file with content that lies in
// outsideDir (or, another user's, at the place itself; or in the folder
// planted there, which is then what is held).
bool plant(Stranger stranger, const QString &place, const QString &outsideDir, const QByteArray &content,
           Planted *planted)
{
    if (!Sandbox::removeTree(place) || !Sandbox::removeTree(asidePlace(place)))
        return false;
    const QString original =
        stranger == Stranger::Link || stranger == Stranger::SecondName ? outsideDir + QStringLiteral("/kept") : place;
    const QByteArray from = QFile::encodeName(original);
    const QByteArray to = QFile::encodeName(place);
    switch (stranger) {
    case Stranger::Link:
        if (!plantFile(original, content) || ::symlink(from.constData(), to.constData()) != 0)
            return false;
        break;
    case Stranger::SecondName:
        if (!plantFile(original, content) || ::link(from.constData(), to.constData()) != 0)
            return false;
        break;
    case Stranger::OthersFile:
        if (!plantFile(original, content) || !giveToOtherUser(original))
            return false;
        break;
    case Stranger::EmptyFolder:
        if (!QDir().mkdir(place))
            return false;
        break;
    case Stranger::FolderWithSomething:
        if (!QDir().mkdir(place) || !plantFile(place + QStringLiteral("/kept"), content))
            return false;
        break;
    }
    planted->fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    struct stat status
    {};
    if (planted->fd < 0 || ::fstat(planted->fd, &status) != 0)
        return false;
    planted->inode = status.st_ino;
    return true;
}

// The planted file is as it was: its bytes, its mode and its owner, and its
// name in the home has gone (a link's target has no name there). An empty
// folder has gone; one with something in it is set aside whole.
void checkPlantedKept(Stranger stranger, const QString &place, const Planted &planted, const QByteArray &content)
{
    struct stat status
    {};
    if (stranger == Stranger::EmptyFolder) {
        QVERIFY(!QFileInfo::exists(asidePlace(place)));
        return;
    }
    if (stranger == Stranger::FolderWithSomething) {
        QCOMPARE(::lstat(QFile::encodeName(asidePlace(place)).constData(), &status), 0);
        QVERIFY(S_ISDIR(status.st_mode));
        QCOMPARE(status.st_ino, planted.inode);
        QCOMPARE(QDir(asidePlace(place)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("kept")});
        QCOMPARE(contentOf(asidePlace(place) + QStringLiteral("/kept")), content);
        return;
    }
    QCOMPARE(::fstat(planted.fd, &status), 0);
    QCOMPARE(contentOfDescriptor(planted.fd), content);
    QCOMPARE(status.st_mode & 07777, mode_t(0644));
    QCOMPARE(status.st_uid, stranger == Stranger::OthersFile ? lanyu::test::OtherUid : ::geteuid());
    QCOMPARE(status.st_nlink, nlink_t(stranger == Stranger::OthersFile ? 0 : 1));
}

// What the home holds at path is a new file of the user's alone (0600, no
// other name), not what was planted.
void checkOwnNewFile(const QString &path, const Planted &planted)
{
    struct stat status
    {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &status), 0);
    QVERIFY(S_ISREG(status.st_mode));
    QVERIFY(status.st_ino != planted.inode);
    QCOMPARE(status.st_nlink, nlink_t(1));
    QCOMPARE(status.st_uid, ::geteuid());
    QCOMPARE(status.st_mode & 07777, mode_t(0600));
}

QString archivedText(const QByteArray &content, const QString &key)
{
    return KeyedArchive::fromFileData(content).value_or(KeyedArchive()).decodeString(key);
}

// The module's codec, with a stranger planted where it wrote once the file
// is whole, before the recorder moves it into place.
class PlantingCodec : public ForwardingCodec
{
public:
    PlantingCodec(AudioFileCodec *real, std::function<void(const QString &)> plantAt)
        : ForwardingCodec(real)
        , m_plantAt(std::move(plantAt))
    {}
    bool writeAppleLossless(const QString &path, const qint16 *pcm, qint64 frames, int inRate, int inChannels,
                            int outRate, int outChannels, QString *error, std::optional<FileStamp> *written) override
    {
        if (!ForwardingCodec::writeAppleLossless(path, pcm, frames, inRate, inChannels, outRate, outChannels, error,
                                                 written))
            return false;
        m_plantAt(path);
        return true;
    }

private:
    std::function<void(const QString &)> m_plantAt;
};

} // namespace

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Stranger)

// Every writer of the home, with a stranger standing where its file goes: a
// symbolic link to a file outside the home, a second name of a file outside
// it, another user's file, or a folder. The stranger goes as itself, the
// file it stood for keeps its bytes, mode and owner (and nothing lands beside
// it), a folder with something in it is set aside whole, the log says so,
// and the home holds a new file of the user's alone with what was written.
class TestHomeWrites : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    // A database kept open while its journal is looked at.
    std::unique_ptr<SqliteDatabase> m_database;
    // The place of the row's file and what was planted there.
    QString m_place;
    ino_t m_plantedInode = 0;

    QString serverUrl(const QString &path) { return m_control.server().baseUrl().resolved(QUrl(path)).toString(); }

    // Whether a file other than the one planted stands at the row's place.
    bool placeTaken() const
    {
        struct stat status
        {};
        return ::lstat(QFile::encodeName(m_place).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
               status.st_ino != m_plantedInode;
    }

    // Loads a picture the way the app's screens do and waits until the
    // loader has put it on disk.
    bool loadPicture(const QString &url)
    {
        bool called = false;
        ImageLoader::shared()->load(QUrl(url), nullptr, [&called](const QImage &, bool) { called = true; });
        return QTest::qWaitFor([&] { return called; }, 30000) && QTest::qWaitFor([&] { return placeTaken(); }, 30000);
    }

    // The sample server's video, downloaded whole into a place of its own.
    QByteArray wholeVideo()
    {
        const QString target = Sandbox::cachesDirectory() + QStringLiteral("/videos/whole.webm");
        Sandbox::ownFolder(QFileInfo(target).absolutePath());
        FileDownload download(QNetworkRequest{QUrl(serverUrl(QStringLiteral("/media/video/lanyu-harbour.webm")))},
                              target);
        download.start();
        if (!QTest::qWaitFor([&] { return download.state() != FileDownload::State::Running; }, 60000))
            return {};
        return contentOf(target);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init() { QVERIFY(m_control.freshReader()); }
    void cleanup()
    {
        m_database.reset();
        Log::uninstall();
    }

    void aStrangerWhereAFileGoesGoesAsItself_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Stranger>("stranger");
        const QString caches = Sandbox::cachesDirectory();
        QList<std::pair<const char *, Writer>> writers;
        const auto addWriter = [&writers](const char *name, const Writer &writer) { writers.append({name, writer}); };

        addWriter(
            "defaults",
            Writer{Sandbox::preferencesDirectory() + QStringLiteral("/defaults.cbor"),
                   [] {
                       UserDefaults::standard().setObject(kNew, QStringLiteral("homeWrites"));
                       return UserDefaults::standard().synchronize();
                   },
                   [](const QByteArray &content) {
                       return QCborValue::fromCbor(content).toMap().value(QStringLiteral("homeWrites")).toString() ==
                              kNew;
                   }});
        addWriter("login archive",
                  Writer{UserInfo::archivePath(),
                         [] { return UserInfo::updateUserInfo([](UserInfo &record) { record.userName = kNew; }); },
                         [](const QByteArray &content) {
                             return archivedText(content, QStringLiteral("userName")) == kNew;
                         }});
        addWriter("side-menu archive", Writer{TQDocumentManager::getMenuItemPath(),
                                              [] {
                                                  BSMenuItem item;
                                                  item.menuName = kNew;
                                                  return BSMenuItem::insertMenuItems({item});
                                              },
                                              [](const QByteArray &content) {
                                                  const KeyedArchive root =
                                                      KeyedArchive::fromFileData(content).value_or(KeyedArchive());
                                                  return root.decodeArchiveList(QStringLiteral("root"))
                                                             .value(0)
                                                             .decodeString(QStringLiteral("menuName")) == kNew;
                                              }});
        addWriter("settings list",
                  Writer{SettingMenuList::cachesPath(),
                         [] {
                             QJsonArray list = SettingMenuList::read();
                             SMSettingMenuDataController::shareSettingMenuDataCtl()->updateEvent(
                                 QStringLiteral("showpicture"), QStringLiteral("showPic"), false, list);
                             return true;
                         },
                         [](const QByteArray &content) {
                             const QJsonArray list = QJsonDocument::fromJson(content).array();
                             return SettingMenuList::firstRowWithEvent(list, QStringLiteral("showpicture"))
                                        .value(QStringLiteral("showPic")) == QJsonValue(false);
                         }});
        addWriter("refresh times", Writer{HPNewsContentLastRefreshOperation::filePath(),
                                          [] {
                                              HPNewsContentLastRefreshOperation().refreshLastRefreshTimeWith(7);
                                              return true;
                                          },
                                          [](const QByteArray &content) {
                                              return HPNewsContentLastRefreshOperation::readPropertyList(content)
                                                  .value_or(HPNewsContentLastRefreshOperation::Dictionary())
                                                  .contains(QStringLiteral("7"));
                                          },
                                          HPNewsContentLastRefreshOperation::writePropertyList({}),
                                          QString(),
                                          {},
                                          true});
        addWriter("analytics events",
                  Writer{AnalyticsClient::logPath(),
                         [] {
                             AnalyticsClient::shared().event(kNew);
                             return true;
                         },
                         [](const QByteArray &content) { return content.contains(kNew.toUtf8()); }});
        addWriter("share records", Writer{LocalSocialClient::shareLogPath(),
                                          [] {
                                              LocalSocialClient client;
                                              ShareContent content;
                                              content.title = kNew;
                                              bool ended = false;
                                              client.share(SocialPlatform::WeChatMoments, content, nullptr,
                                                           [&ended](SocialClient::ShareState, const QString &,
                                                                    bool end) { ended = ended || end; });
                                              return QTest::qWaitFor([&] { return ended; }, 30000);
                                          },
                                          [](const QByteArray &content) { return content.contains(kNew.toUtf8()); }});
        const QString logs = caches + QStringLiteral("/Logs");
        addWriter("log",
                  Writer{logs + QStringLiteral("/lanyu-reader_%1.log").arg(QDate::currentDate().toString(Qt::ISODate)),
                         [logs] {
                             Log::install({logs, QStringLiteral("lanyu-reader"), false, 7});
                             qWarning("%s", qPrintable(kNew));
                             Log::flush();
                             Log::uninstall();
                             return true;
                         },
                         [](const QByteArray &content) { return content.contains(kNew.toUtf8()); }});
        const QString database = caches + QStringLiteral("/linked.sqlite");
        const auto writeDatabase = [this, database] {
            m_database = std::make_unique<SqliteDatabase>(database);
            return m_database->open() &&
                   m_database->executeUpdate(QStringLiteral("CREATE TABLE IF NOT EXISTS t (a TEXT)")) &&
                   m_database->executeUpdate(QStringLiteral("INSERT INTO t VALUES (?)"), {kNew});
        };
        const auto freshDatabase = [database] {
            for (const char *suffix : {"", "-wal", "-shm", "-journal"})
                QVERIFY(Sandbox::removeTree(database + QLatin1String(suffix)));
        };
        // An empty file outside is an empty database to SQLite.
        addWriter("database", Writer{database, writeDatabase,
                                     [](const QByteArray &content) { return content.startsWith("SQLite format 3"); },
                                     QByteArray(), QString(), freshDatabase});
        // Looked at while the database is open: closing it folds the journal in.
        addWriter("database journal", Writer{database + QStringLiteral("-wal"), writeDatabase,
                                             [](const QByteArray &content) { return content.size() > 32; },
                                             QByteArray(), QString(), freshDatabase});
        // The launch's look at a store that a killed run left with its
        // journal: SQLite reads it through the journal's shared index, which
        // it writes even on a connection that only reads.
        const QString left = caches + QStringLiteral("/left.sqlite");
        addWriter("store check's journal index",
                  Writer{left + QStringLiteral("-shm"), [left] { return StoreRecovery::damageOf(left).isEmpty(); },
                         [](const QByteArray &content) { return content.size() > 32; }, QByteArray(), QString(),
                         [this, database, left, freshDatabase, writeDatabase] {
                             freshDatabase();
                             QVERIFY(writeDatabase());
                             // Copied while open, as a kill leaves them.
                             for (const char *suffix : {"", "-wal"}) {
                                 QFile::remove(left + QLatin1String(suffix));
                                 QVERIFY(QFile::copy(database + QLatin1String(suffix), left + QLatin1String(suffix)));
                             }
                             m_database.reset();
                         }});
        // A voice note as the recorder has the codec write it: the codec
        // writes the file at its place (the recorder's part file).
        const QString note = TQDocumentManager::noteRecordPath(QStringLiteral("homeWrites.caf"));
        addWriter("voice note", Writer{note,
                                       [note] {
                                           const QList<qint16> silence(4410);
                                           return AudioFileCodec::shared()->writeAppleLossless(
                                               note, silence.constData(), silence.size(), 44100, 1, 44100, 1, nullptr);
                                       },
                                       [](const QByteArray &content) { return content.startsWith("caff"); }});
        const QString picture = serverUrl(QStringLiteral("/images/thumb/9001.jpg"));
        const QString cached =
            ImageLoader::shared()->diskDirectory() + QLatin1Char('/') + ImageLoader::fileNameFor(QUrl(picture));
        addWriter("picture cache", Writer{cached, [this, picture] { return loadPicture(picture); },
                                          [](const QByteArray &content) { return content.size() > 16; },
                                          QByteArray("outside the home\n"), QString(),
                                          [picture] { ImageLoader::shared()->removeImage(QUrl(picture)); }});
        const QString played = serverUrl(QStringLiteral("/images/article/9001_1.jpg"));
        const QString playedPlace =
            TQDocumentManager::ownImageCachePath() + QLatin1Char('/') + createMD5ByString(played);
        addWriter("news player pictures", Writer{playedPlace,
                                                 [this, played] {
                                                     HPNewsPlayer::downLoadPicWithArray({played});
                                                     return QTest::qWaitFor([&] { return placeTaken(); }, 30000);
                                                 },
                                                 [](const QByteArray &content) { return content.size() > 16; }});
        // A download to resume: the partial file's record names the address.
        const QString video = caches + QStringLiteral("/videos/lanyu-harbour.webm");
        addWriter("video download",
                  Writer{FileDownload::partialPathFor(video),
                         [this, video] {
                             const QString address = serverUrl(QStringLiteral("/media/video/lanyu-harbour.webm"));
                             QFile info(FileDownload::partialPathFor(video) + QStringLiteral(".info"));
                             if (!info.open(QIODevice::WriteOnly) ||
                                 info.write(QJsonDocument(QJsonObject{{"url", address}, {"validator", ""}}).toJson()) <
                                     0)
                                 return false;
                             info.close();
                             FileDownload download(QNetworkRequest{QUrl(address)}, video);
                             download.start();
                             return QTest::qWaitFor([&] { return download.state() != FileDownload::State::Running; },
                                                    60000) &&
                                    download.state() == FileDownload::State::Finished;
                         },
                         [](const QByteArray &content) { return content.size() > 1024; },
                         QByteArray("outside the home\n"), video});

        const std::pair<const char *, Stranger> strangers[] = {
            {"link", Stranger::Link},
            {"second name", Stranger::SecondName},
            {"another user's file", Stranger::OthersFile},
            {"empty folder", Stranger::EmptyFolder},
            {"folder with something in it", Stranger::FolderWithSomething}};
        for (const auto &[name, writer] : writers) {
            for (const auto &[what, stranger] : strangers) {
                if (writer.leavesWhatItCannotRead && isFolder(stranger))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(what))))
                    << writer << stranger;
            }
        }
    }

    void aStrangerWhereAFileGoesGoesAsItself()
    {
        QFETCH(Writer, writer);
        QFETCH(Stranger, stranger);
        if (stranger == Stranger::OthersFile && !lanyu::test::canActAsOtherUser())
            QSKIP("only root can give a file to another user");
        QTemporaryDir outside;
        QVERIFY(Sandbox::ownFolder(QFileInfo(writer.place).absolutePath()));
        if (writer.before) {
            writer.before();
            if (QTest::currentTestFailed())
                return;
        }
        Planted planted;
        QVERIFY(plant(stranger, writer.place, outside.path(), writer.outside, &planted));
        m_place = writer.place;
        m_plantedInode = planted.inode;

        const lanyu::test::LogLines said;
        QVERIFY(writer.write());

        const bool standsForOutside = stranger == Stranger::Link || stranger == Stranger::SecondName;
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 standsForOutside ? QStringList{QStringLiteral("kept")} : QStringList());
        checkPlantedKept(stranger, writer.place, planted, writer.outside);
        if (QTest::currentTestFailed())
            return;
        const QString written = writer.finalPlace.isEmpty() ? writer.place : writer.finalPlace;
        checkOwnNewFile(written, planted);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(writer.wrote(contentOf(written)), qPrintable(written));
        // Said to the log; the log says it in its own file.
        QVERIFY2(!said.with(writer.place).isEmpty() || contentOf(written).contains(QFile::encodeName(writer.place)),
                 qPrintable(writer.place));
    }

    // A partial download whose file is not the app's own starts again from
    // its first byte, whether what stands there stood at the start or came
    // while the request was on its way: the file it stands for is neither
    // appended to (by a host that honours Range) nor truncated and written
    // (by one that ignores it).
    void aPartialDownloadNotTheAppsStartsAgain_data()
    {
        QTest::addColumn<Stranger>("stranger");
        QTest::addColumn<bool>("rangeHonoured");
        QTest::addColumn<bool>("whileRequesting");
        for (const Stranger stranger : {Stranger::Link, Stranger::SecondName, Stranger::OthersFile}) {
            for (const bool honoured : {true, false}) {
                for (const bool whileRequesting : {false, true}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1, range %2, %3")
                                                 .arg(nameOf(stranger))
                                                 .arg(honoured ? QStringLiteral("honoured") : QStringLiteral("ignored"))
                                                 .arg(whileRequesting ? QStringLiteral("while requesting")
                                                                      : QStringLiteral("at the start"))))
                        << stranger << honoured << whileRequesting;
                }
            }
        }
    }
    void aPartialDownloadNotTheAppsStartsAgain()
    {
        QFETCH(Stranger, stranger);
        QFETCH(bool, rangeHonoured);
        QFETCH(bool, whileRequesting);
        if (stranger == Stranger::OthersFile && !lanyu::test::canActAsOtherUser())
            QSKIP("only root can give a file to another user");
        const QByteArray video = wholeVideo();
        QVERIFY(video.size() > 4096);
        const QString address = serverUrl(QStringLiteral("/media/video/lanyu-harbour.webm"));
        const QString target = Sandbox::cachesDirectory() + QStringLiteral("/videos/resumed.webm");
        const QString partial = FileDownload::partialPathFor(target);
        // An earlier start's own partial file and its record: a resume asks
        // for the bytes after them.
        QFile::remove(target);
        QVERIFY(FileWriter::replace(partial, video.left(1000)));
        QVERIFY(FileWriter::replace(partial + QStringLiteral(".info"),
                                    QJsonDocument(QJsonObject{{"url", address}, {"validator", ""}}).toJson()));
        if (!rangeHonoured)
            QVERIFY(m_control.fault({{"kind", "noRange"}, {"path", "/media/"}}));
        const QByteArray outsideBytes = "outside the home\n";
        QTemporaryDir outside;
        Planted planted;

        const lanyu::test::LogLines log("lanyu.http");
        FileDownload download(QNetworkRequest{QUrl(address)}, target);
        if (!whileRequesting)
            QVERIFY(plant(stranger, partial, outside.path(), outsideBytes, &planted));
        download.start();
        // The request is on its way; its answer is handled on a later turn.
        if (whileRequesting)
            QVERIFY(plant(stranger, partial, outside.path(), outsideBytes, &planted));
        QVERIFY(QTest::qWaitFor([&] { return download.state() != FileDownload::State::Running; }, 60000));
        QCOMPARE(download.state(), FileDownload::State::Finished);
        // What was found at the start goes with a line of its own.
        if (!whileRequesting)
            QCOMPARE(log.with(QStringLiteral("stood where the partial download %1 was kept; it was removed as itself")
                                  .arg(partial))
                         .size(),
                     1);

        checkPlantedKept(stranger, partial, planted, outsideBytes);
        if (QTest::currentTestFailed())
            return;
        checkOwnNewFile(target, planted);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(contentOf(target), video);
    }

    // A finished download and a voice note are moved into place by the name
    // they were written under. When a stranger took that name after their
    // file was opened, what was written is discarded and says so: the file
    // the stranger stands for is never put in the file's place, and keeps
    // its bytes, mode and owner; the stranger's name goes.
    void aNameTakenBeforeTheMoveDiscardsTheFile_data()
    {
        QTest::addColumn<bool>("voiceNote");
        QTest::addColumn<Stranger>("stranger");
        for (const bool voiceNote : {false, true}) {
            for (const Stranger stranger : {Stranger::Link, Stranger::SecondName, Stranger::OthersFile})
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(voiceNote ? "voice note" : "video download", nameOf(stranger))))
                    << voiceNote << stranger;
        }
    }
    void aNameTakenBeforeTheMoveDiscardsTheFile()
    {
        QFETCH(bool, voiceNote);
        QFETCH(Stranger, stranger);
        if (stranger == Stranger::OthersFile && !lanyu::test::canActAsOtherUser())
            QSKIP("only root can give a file to another user");
        const QByteArray outsideBytes = "outside the home\n";
        QTemporaryDir outside;
        Planted planted;
        bool tried = false;
        bool plantedOnce = false;
        QString plantedAt;
        const auto plantAt = [&](const QString &place) {
            if (!std::exchange(tried, true)) {
                plantedAt = place;
                plantedOnce = plant(stranger, place, outside.path(), outsideBytes, &planted);
            }
        };
        QString target;
        if (voiceNote) {
            target = TQDocumentManager::noteRecordPath(QStringLiteral("taken.caf"));
            QVERIFY(Sandbox::ownFolder(QFileInfo(target).absolutePath()));
            QFile::remove(target);
            PlantingCodec codec(AudioFileCodec::shared(), plantAt);
            AudioFileCodec *const module = AudioFileCodec::replaceShared(&codec);
            const auto restore = qScopeGuard([module] { AudioFileCodec::replaceShared(module); });
            QString error;
            QVERIFY(!AudioRecorder::encodeAndWrite(target, AudioRecordSettings(), QByteArray(8820, '\0'), 44100, 1,
                                                   &error));
            QVERIFY2(error.contains(QLatin1String("no longer holds the recording")), qPrintable(error));
            // Nothing of the write stays beside the note either.
            QCOMPARE(QDir(QFileInfo(target).absolutePath())
                         .entryList({QStringLiteral(".taken.caf.*")}, QDir::AllEntries | QDir::Hidden | QDir::System),
                     QStringList());
        } else {
            const QString address = serverUrl(QStringLiteral("/media/video/lanyu-harbour.webm"));
            target = Sandbox::cachesDirectory() + QStringLiteral("/videos/taken.webm");
            QVERIFY(Sandbox::ownFolder(QFileInfo(target).absolutePath()));
            QFile::remove(target);
            FileDownload download(QNetworkRequest{QUrl(address)}, target);
            const QString partial = FileDownload::partialPathFor(target);
            // Once the first bytes are written to the partial file.
            connect(&download, &FileDownload::progressed, this, [&] { plantAt(partial); });
            const lanyu::test::LogLines log("lanyu.http");
            download.start();
            QVERIFY(QTest::qWaitFor([&] { return download.state() != FileDownload::State::Running; }, 60000));
            QCOMPARE(download.state(), FileDownload::State::Failed);
            QCOMPARE(log.with(QStringLiteral("no longer holds what was downloaded")).size(), 1);
            QVERIFY(!QFileInfo::exists(partial) && !QFileInfo(partial).isSymLink());
        }
        QVERIFY(plantedOnce);
        QVERIFY(!QFileInfo::exists(target) && !QFileInfo(target).isSymLink());
        checkPlantedKept(stranger, plantedAt, planted, outsideBytes);
    }
};

LANYU_TEST(TestHomeWrites)
#include "tst_home_writes.moc"
