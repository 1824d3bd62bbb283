#include "StoreFixture.h"
#include "store/AdvertisementHelper.h"
#include "store/ChannelsHelper.h"
#include "store/ImageCacheHelper.h"
#include "store/NoteHelper.h"
#include "store/SqliteDatabase.h"
#include "store/TopicsHelper.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

const QDateTime markTime = QDateTime::fromSecsSinceEpoch(1781000000);
constexpr int pageSize = 4096;

// How a damaged file is made from a sound one.
enum class Damage { CutShort, GarbledHeader, GarbagePages, EmptyFile, OtherColumns, EmptyChannels };

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A store a reader has used: two notes (one on an article that has no row),
// articles collected, kept to read later, read and unmarked, and enough
// other data after them that the damage below lands past the reader's rows.
void fillAsAReaderWould(const QString &path)
{
    VqDBManager manager(path);
    manager.createDB();
    ArticlesList list;
    for (qint64 id : {11, 12, 13, 14, 15})
        list << StoreFixture::article(id);
    ArticlesHelper(manager).addArticlesList(list);
    SqliteDatabase db(path);
    QVERIFY(db.executeUpdate("UPDATE articles SET iscollect=? WHERE id=12", {markTime}));
    QVERIFY(db.executeUpdate("UPDATE articles SET isreadlater=? WHERE id=13", {markTime}));
    QVERIFY(db.executeUpdate("UPDATE articles SET hasread=? WHERE id=14", {markTime}));
    QVERIFY(db.executeUpdate("UPDATE articles SET hasread='', iscollect=0 WHERE id=15")); // marks cleared
    NoteHelper notes(manager);
    QVERIFY(notes.addNote({0, 11, QStringLiteral("记下这一段"), markTime, {}, 0, {}}));
    QVERIFY(notes.addNote({0, 99, QString(), markTime, QStringLiteral("voice-1.caf"), 0, {}}));
    QVERIFY(db.executeUpdate("CREATE TABLE later_data (x BLOB)"));
    for (int i = 0; i < 60; ++i)
        QVERIFY(db.executeUpdate("INSERT INTO later_data VALUES (?)", {QByteArray(3000, char('a' + i % 26))}));
}

void damage(const QString &path, Damage kind)
{
    QByteArray bytes = readAll(path);
    QVERIFY(bytes.size() > 40 * pageSize);
    switch (kind) {
    case Damage::CutShort:
        bytes.truncate(bytes.size() / 2);
        break;
    case Damage::GarbledHeader:
        bytes.replace(0, 16, "this is no store");
        break;
    case Damage::GarbagePages: {
        QRandomGenerator random(7);
        for (qsizetype i = bytes.size() - 8 * pageSize; i < bytes.size(); ++i)
            bytes[i] = char(random.bounded(256));
        break;
    }
    case Damage::EmptyFile:
        bytes.clear();
        break;
    case Damage::OtherColumns:
    case Damage::EmptyChannels: {
        SqliteDatabase db(path);
        if (kind == Damage::EmptyChannels) {
            // As when the app ended between making the table and filling it.
            QVERIFY(db.executeUpdate("DELETE FROM channels"));
            return;
        }
        // The notes of a release without voice notes, articles without a
        // key, channels of another shape holding the reader's choice.
        QVERIFY(db.executeUpdate("ALTER TABLE note DROP COLUMN voicenotepath"));
        QVERIFY(db.executeUpdate("ALTER TABLE articles RENAME TO articles_before"));
        QVERIFY(db.executeUpdate("CREATE TABLE articles (id INTEGER, title varchar, iscollect datetime, "
                                 "isreadlater datetime, hasread datetime)"));
        QVERIFY(db.executeUpdate("INSERT INTO articles SELECT id, title, iscollect, isreadlater, hasread FROM "
                                 "articles_before"));
        QVERIFY(db.executeUpdate("DROP TABLE articles_before"));
        QVERIFY(db.executeUpdate("DROP TABLE channels"));
        QVERIFY(db.executeUpdate("CREATE TABLE channels (id INTEGER PRIMARY KEY, title TEXT, isSubscribe INTEGER)"));
        QVERIFY(db.executeUpdate("INSERT INTO channels VALUES (2, 'old', 0)"));
        return;
    }
    }
    QVERIFY(writeAll(path, bytes));
}

QList<qint64> noteArticles(VqDBManager &manager)
{
    QList<qint64> ids;
    for (const Note &note : NoteHelper(manager).listAllNote())
        ids << note.articlesid;
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

Q_DECLARE_METATYPE(Damage)

// A store SQLite cannot read, or one whose tables have other columns, still
// gives the home its channels and working tables at the next start; the
// damaged file is kept beside the new one and the reader's notes and marks
// come back where they can still be read.
class TestDamagedStore : public QObject
{
    Q_OBJECT
    int m_defaultChannels = 0;

private Q_SLOTS:
    void initTestCase()
    {
        StoreFixture fresh;
        m_defaultChannels = int(ChannelsHelper(*fresh.manager).listChannels().size());
        QVERIFY(m_defaultChannels > 0);
    }

    void startUpAfterDamage_data()
    {
        QTest::addColumn<Damage>("kind");
        QTest::addColumn<bool>("setAside");
        QTest::addColumn<bool>("rowsReadable");
        QTest::newRow("cut short") << Damage::CutShort << true << true;
        QTest::newRow("garbled header") << Damage::GarbledHeader << true << false;
        QTest::newRow("garbage pages") << Damage::GarbagePages << true << true;
        QTest::newRow("empty file") << Damage::EmptyFile << false << false;
        QTest::newRow("tables with other columns") << Damage::OtherColumns << false << true;
        QTest::newRow("channels left empty") << Damage::EmptyChannels << false << true;
    }
    void startUpAfterDamage()
    {
        QFETCH(Damage, kind);
        QFETCH(bool, setAside);
        QFETCH(bool, rowsReadable);
        QTemporaryDir dir;
        const QString path = dir.filePath("pemlo.sqlite");
        if (kind == Damage::EmptyFile) {
            QVERIFY(writeAll(path, {}));
        } else {
            fillAsAReaderWould(path);
            damage(path, kind);
            if (QTest::currentTestFailed())
                return;
        }
        const QByteArray damaged = readAll(path);

        const QRegularExpression setAsideLine("the store could not be read .*: kept as pemlo\\.sqlite\\.damaged-1");
        if (setAside)
            QTest::ignoreMessage(QtWarningMsg, setAsideLine);
        QTest::failOnWarning(setAsideLine); // logged once at most
        {
            VqDBManager manager(path);
            manager.createDB();
            manager.createDB(); // the start screen shown again
            QCOMPARE(manager.schemaVersion(), VqDBManager::currentSchemaVersion);
        }
        VqDBManager manager(path); // the next launch
        manager.createDB();

        // Kept with its journal files, once.
        const QStringList kept = QDir(dir.path()).entryList({"pemlo.sqlite.damaged-?"}, QDir::Files);
        QCOMPARE(kept, setAside ? QStringList{"pemlo.sqlite.damaged-1"} : QStringList{});
        if (setAside)
            QCOMPARE(readAll(dir.filePath(kept.first())), damaged);

        // The home's channels, and every table usable.
        ChannelsHelper channels(manager);
        QCOMPARE(channels.listChannels().size(), m_defaultChannels);
        QVERIFY(!channels.listSubscribeChannels().isEmpty());
        QVERIFY(channels.updateIsSubscribeById(1, 1));
        QVERIFY(ImageCacheHelper(manager).addImageCache({{"requestkey", "http://127.0.0.1/a.png"}, {"filename", "a"}}));
        QVERIFY(AdvertisementHelper(manager).addAdvertisement({{}, {}, 5, "i", "t", "u", 3, 0}));
        QCOMPARE(AdvertisementHelper(manager).listAdvertisementByChannelsId(3).size(), 1);
        TopicsHelper(manager).addTopics({77, "a-b", "c", "t", "d", "专题", 0, 0, 0, 0});
        QVERIFY(TopicsHelper(manager).getTopicsByTopicsId(77).has_value());
        NoteHelper notes(manager);
        QVERIFY(notes.addNote({0, 500, QStringLiteral("新的"), markTime, {}, 0, {}}));
        ArticlesHelper articles(manager);
        QVERIFY(awaitFlag([&](auto done) { articles.addArticles(StoreFixture::article(600), Store::noOwner, done); }));

        // What the reader made.
        const auto ids = [&](void (ArticlesHelper::*list)(Store::Owner, ArticlesHelper::ListBlock)) {
            return idsOf(awaitList([&](auto done) { (articles.*list)(Store::noOwner, done); }));
        };
        if (rowsReadable) {
            QCOMPARE(noteArticles(manager), (QList<qint64>{11, 99, 500}));
            QCOMPARE(notes.listNoteByArticleId(11).value(0).content, QStringLiteral("记下这一段"));
            QCOMPARE(ids(&ArticlesHelper::collectionArticlesListWithResult), QList<qint64>{12});
            QCOMPARE(ids(&ArticlesHelper::listReadlaterWithResult), QList<qint64>{13});
            QCOMPARE(ids(&ArticlesHelper::listHasReadWithBlock), QList<qint64>{14});
            QCOMPARE(articles.findArticlesById(11)->title, StoreFixture::article(11)->title); // it has a note
            QCOMPARE(articles.findArticlesById(15)->id, setAside ? 0 : 15);                   // nothing of the reader's
        } else {
            QCOMPARE(noteArticles(manager), QList<qint64>{500});
        }
        if (kind == Damage::OtherColumns) {
            QCOMPARE(notes.listNoteByArticleId(99).value(0).voiceNotePath, QString());
            QVERIFY(!channels.listSubscribeChannels().isEmpty());
            QCOMPARE(channels.findChannelsById(2).isSubscribe, 0); // the reader's choice stays
        }
        SqliteDatabase db(path);
        const QStringList articleColumns = db.columnNames("articles");
        QCOMPARE(articleColumns.size(), 32);
        QVERIFY(!db.tableExists("articles_old"));
    }

    // A store made before versions were kept is taken as it is.
    void storeWithoutVersionIsAdopted()
    {
        StoreFixture store;
        SqliteDatabase db(store.manager->name());
        QVERIFY(db.executeUpdate("PRAGMA user_version=0"));
        QVERIFY(NoteHelper(*store.manager).addNote({0, 3, QStringLiteral("旧的"), markTime, {}, 0, {}}));
        QTest::failOnWarning(QRegularExpression("^the (store|table)"));
        VqDBManager again(store.manager->name());
        again.createDB();
        QCOMPARE(again.schemaVersion(), 1);
        QCOMPARE(noteArticles(again), QList<qint64>{3});
    }
};

LANYU_TEST(TestDamagedStore)
#include "tst_damaged_store.moc"
