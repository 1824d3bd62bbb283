#include "browsing/newslist/HPNewsContentLastRefreshOperation.h"
#include "common/BSMenuItem.h"
#include "common/HPNewsPlayer.h"
#include "personal/settingmenu/SMSettingMenuDataController.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/FileDownload.h"
#include "platform/services/ImageLoader.h"
#include "platform/widgets/ProgressHUD.h"
#include "store/SqliteDatabase.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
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
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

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
};

const QString kNew = QStringLiteral("链接之后");

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString archivedText(const QByteArray &content, const QString &key)
{
    return KeyedArchive::fromFileData(content).value_or(KeyedArchive()).decodeString(key);
}

} // namespace

Q_DECLARE_METATYPE(Writer)

// Every writer of the home, with a symbolic link standing where its file
// goes that points to a file outside the home: the link goes as itself, the
// file outside keeps its bytes (and nothing lands beside it), and the home
// holds a regular file with what was written.
class TestHomeWrites : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    // A database kept open while its journal is looked at.
    std::unique_ptr<SqliteDatabase> m_database;

    QString serverUrl(const QString &path) { return m_control.server().baseUrl().resolved(QUrl(path)).toString(); }

    // Loads a picture the way the app's screens do and waits until the
    // loader has put it on disk.
    bool loadPicture(const QString &url, const QString &place)
    {
        bool called = false;
        ImageLoader::shared()->load(QUrl(url), nullptr, [&called](const QImage &, bool) { called = true; });
        return QTest::qWaitFor([&] { return called; }, 30000) &&
               QTest::qWaitFor([&] { return QFileInfo(place).isFile() && !QFileInfo(place).isSymLink(); }, 30000);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init() { QVERIFY(m_control.freshReader()); }
    void cleanup()
    {
        m_database.reset();
        Log::uninstall();
    }

    void aLinkWhereAFileGoesGoesAsItself_data()
    {
        QTest::addColumn<Writer>("writer");
        const QString caches = Sandbox::cachesDirectory();

        QTest::newRow("defaults") << Writer{
            Sandbox::preferencesDirectory() + QStringLiteral("/defaults.cbor"),
            [] {
                UserDefaults::standard().setObject(kNew, QStringLiteral("homeWrites"));
                return UserDefaults::standard().synchronize();
            },
            [](const QByteArray &content) {
                return QCborValue::fromCbor(content).toMap().value(QStringLiteral("homeWrites")).toString() == kNew;
            }};
        QTest::newRow("login archive") << Writer{
            UserInfo::archivePath(),
            [] { return UserInfo::updateUserInfo([](UserInfo &record) { record.userName = kNew; }); },
            [](const QByteArray &content) { return archivedText(content, QStringLiteral("userName")) == kNew; }};
        QTest::newRow("side-menu archive")
            << Writer{TQDocumentManager::getMenuItemPath(),
                      [] {
                          BSMenuItem item;
                          item.menuName = kNew;
                          return BSMenuItem::insertMenuItems({item});
                      },
                      [](const QByteArray &content) {
                          const KeyedArchive root = KeyedArchive::fromFileData(content).value_or(KeyedArchive());
                          return root.decodeArchiveList(QStringLiteral("root"))
                                     .value(0)
                                     .decodeString(QStringLiteral("menuName")) == kNew;
                      }};
        QTest::newRow("settings list") << Writer{
            SettingMenuList::cachesPath(),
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
            }};
        QTest::newRow("refresh times") << Writer{HPNewsContentLastRefreshOperation::filePath(),
                                                 [] {
                                                     HPNewsContentLastRefreshOperation().refreshLastRefreshTimeWith(7);
                                                     return true;
                                                 },
                                                 [](const QByteArray &content) {
                                                     return HPNewsContentLastRefreshOperation::readPropertyList(content)
                                                         .value_or(HPNewsContentLastRefreshOperation::Dictionary())
                                                         .contains(QStringLiteral("7"));
                                                 },
                                                 HPNewsContentLastRefreshOperation::writePropertyList({})};
        QTest::newRow("analytics events")
            << Writer{AnalyticsClient::logPath(),
                      [] {
                          AnalyticsClient::shared().event(kNew);
                          return true;
                      },
                      [](const QByteArray &content) { return content.contains(kNew.toUtf8()); }};
        const QString logs = caches + QStringLiteral("/Logs");
        QTest::newRow("log") << Writer{
            logs + QStringLiteral("/lanyu-reader_%1.log").arg(QDate::currentDate().toString(Qt::ISODate)),
            [logs] {
                Log::install({logs, QStringLiteral("lanyu-reader"), false, 7});
                qWarning("%s", qPrintable(kNew));
                Log::flush();
                Log::uninstall();
                return true;
            },
            [](const QByteArray &content) { return content.contains(kNew.toUtf8()); }};
        const QString database = caches + QStringLiteral("/linked.sqlite");
        const auto writeDatabase = [this, database] {
            m_database = std::make_unique<SqliteDatabase>(database);
            return m_database->open() &&
                   m_database->executeUpdate(QStringLiteral("CREATE TABLE IF NOT EXISTS t (a TEXT)")) &&
                   m_database->executeUpdate(QStringLiteral("INSERT INTO t VALUES (?)"), {kNew});
        };
        // An empty file outside is an empty database to SQLite.
        QTest::newRow("database") << Writer{
            database, writeDatabase, [](const QByteArray &content) { return content.startsWith("SQLite format 3"); },
            QByteArray()};
        // Looked at while the database is open: closing it folds the journal in.
        QTest::newRow("database journal")
            << Writer{database + QStringLiteral("-wal"), writeDatabase,
                      [](const QByteArray &content) { return content.size() > 32; }, QByteArray()};
        const QString picture = serverUrl(QStringLiteral("/images/thumb/9001.jpg"));
        const QString cached =
            ImageLoader::shared()->diskDirectory() + QLatin1Char('/') + ImageLoader::fileNameFor(QUrl(picture));
        QTest::newRow("picture cache") << Writer{cached,
                                                 [this, picture, cached] { return loadPicture(picture, cached); },
                                                 [](const QByteArray &content) { return content.size() > 16; }};
        const QString played = serverUrl(QStringLiteral("/images/article/9001_1.jpg"));
        const QString playedPlace =
            TQDocumentManager::ownImageCachePath() + QLatin1Char('/') + createMD5ByString(played);
        QTest::newRow("news player pictures") << Writer{
            playedPlace,
            [played, playedPlace] {
                HPNewsPlayer::downLoadPicWithArray({played});
                return QTest::qWaitFor(
                    [&] { return QFileInfo(playedPlace).isFile() && !QFileInfo(playedPlace).isSymLink(); }, 30000);
            },
            [](const QByteArray &content) { return content.size() > 16; }};
        // A download to resume: the partial file's record names the address.
        const QString video = caches + QStringLiteral("/videos/lanyu-harbour.webm");
        QTest::newRow("video download") << Writer{
            FileDownload::partialPathFor(video),
            [this, video] {
                const QString address = serverUrl(QStringLiteral("/media/video/lanyu-harbour.webm"));
                QFile info(FileDownload::partialPathFor(video) + QStringLiteral(".info"));
                if (!info.open(QIODevice::WriteOnly) ||
                    info.write(QJsonDocument(QJsonObject{{"url", address}, {"validator", ""}}).toJson()) < 0)
                    return false;
                info.close();
                FileDownload download(QNetworkRequest{QUrl(address)}, video);
                download.start();
                return QTest::qWaitFor([&] { return download.state() != FileDownload::State::Running; }, 60000) &&
                       download.state() == FileDownload::State::Finished;
            },
            [](const QByteArray &content) { return content.size() > 1024; }, QByteArray("outside the home\n"), video};
    }
    void aLinkWhereAFileGoesGoesAsItself()
    {
        QFETCH(Writer, writer);
        QTemporaryDir outside;
        const QString kept = outside.filePath(QStringLiteral("kept"));
        {
            QFile file(kept);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(writer.outside), writer.outside.size());
        }
        QVERIFY(Sandbox::ownFolder(QFileInfo(writer.place).absolutePath()));
        QFile::remove(writer.place);
        QVERIFY(QFile::link(kept, writer.place));

        QVERIFY(writer.write());

        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("kept")});
        QCOMPARE(contentOf(kept), writer.outside);
        QVERIFY(!QFileInfo(writer.place).isSymLink());
        const QFileInfo written(writer.finalPlace.isEmpty() ? writer.place : writer.finalPlace);
        QVERIFY(!written.isSymLink());
        QVERIFY(written.isFile());
        QVERIFY2(writer.wrote(contentOf(written.filePath())), qPrintable(written.filePath()));
    }
};

LANYU_TEST(TestHomeWrites)
#include "tst_home_writes.moc"
