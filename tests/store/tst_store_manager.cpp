#include "StoreFixture.h"
#include "platform/core/UserDefaults.h"
#include "store/ImageCacheHelper.h"
#include "store/NoteHelper.h"
#include "store/SqliteDatabase.h"
#include "support/TestRegistry.h"
#include "util/ICloudBackUpTool.h"

#include <QRegularExpression>
#include <QTest>

namespace {
const QStringList tableOrder{"image_cache", "advertisement", "note", "topics", "articles", "channels"};

QStringList tablesInCreationOrder(SqliteDatabase &db)
{
    QStringList names;
    SqliteResultSet rs = db.executeQuery("select name from sqlite_master where type='table' and name not like "
                                         "'sqlite_%' order by rowid");
    while (rs.next())
        names.append(rs.textAt(0));
    return names;
}
} // namespace

class TestStoreManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstAndSecondRun()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("pemlo.sqlite");
        {
            // First run: no file yet, so nothing to exclude; no "exists" warning.
            QTest::failOnWarning(QRegularExpression("表已经存在"));
            VqDBManager manager(path);
            QVERIFY(QFileInfo::exists(path));
            QVERIFY(!ICloudBackUpTool::isExcludedFromBackup(path));
            QVERIFY(!UserDefaults::standard().containsKey("TESSIO_DEFAULT_STORED_TABLE_ARTICLES_VERSION"));
            manager.createDB();
        }
        QCOMPARE(UserDefaults::standard().integerForKey("TESSIO_DEFAULT_STORED_TABLE_ARTICLES_VERSION"), 1);
        QCOMPARE(UserDefaults::standard().integerForKey("TESSIO_DEFAULT_STORED_TABLE_CHANNELS_VERSION"), 1);
        SqliteDatabase db(path);
        QCOMPARE(tablesInCreationOrder(db), tableOrder);
        const QStringList columns = db.columnNames("articles");
        QCOMPARE(columns.size(), 32);
        QCOMPARE(columns.mid(24), QStringList({"originalUrl", "topicId", "topicName", "sectionId", "orderId",
                                               "isRecommended", "category", "hitCount"}));

        // Second run: the file is excluded, each table reports that it exists,
        // in creation order, and the added columns stay as they were.
        for (const QString &table : tableOrder)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(table + "表已经存在"));
        VqDBManager again(path);
        QVERIFY(ICloudBackUpTool::isExcludedFromBackup(path));
        again.createDB();
        QCOMPARE(db.columnNames("articles"), columns);
        QCOMPARE(tablesInCreationOrder(db), tableOrder);
    }

    void failedCreationIsRetriedFourTimes()
    {
        StoreFixture store(false);
        // An index of the table's name makes its CREATE TABLE fail every time
        // while the catalogue still lacks the table.
        SqliteDatabase db(store.manager->name());
        QVERIFY(db.executeUpdate("CREATE TABLE other (x)"));
        QVERIFY(db.executeUpdate("CREATE INDEX image_cache ON other(x)"));

        const qint64 before = ImageCacheHelper::failureCount();
        for (int i = 0; i < 5; ++i)
            QTest::ignoreMessage(QtCriticalMsg, "image_cache表创建失败");
        store.manager->createDB();
        QCOMPARE(ImageCacheHelper::failureCount() - before, qint64(5));
        QVERIFY(db.tableExists("articles")); // the other tables are made regardless

        // Past the limit: one more attempt per createDB in this run.
        for (const QString &table : tableOrder.mid(1))
            QTest::ignoreMessage(QtWarningMsg, qPrintable(table + "表已经存在"));
        QTest::ignoreMessage(QtCriticalMsg, "image_cache表创建失败");
        store.manager->createDB();
        QCOMPARE(ImageCacheHelper::failureCount() - before, qint64(6));
        QVERIFY(!db.tableExists("image_cache"));
        QCOMPARE(ImageCacheHelper(*store.manager).findImageCacheById("http://127.0.0.1/a.png"), QString());
    }

    void storedValues()
    {
        StoreFixture store;
        SqliteDatabase db(store.manager->name());
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(1781234567891LL);
        QVERIFY(db.executeUpdate("INSERT INTO note(content,date,articlesid,voicenotepath) VALUES(?,?,?,?)",
                                 {QString("文字"), date, qint64(1) << 40, QString()}));
        QVERIFY(db.executeUpdate("INSERT INTO note(content,date,articlesid,voicenotepath) VALUES(?,?,?,?)",
                                 {QString(""), QString(""), 5, QString("")}));
        SqliteResultSet rs = db.executeQuery("SELECT * FROM note ORDER BY id");
        QVERIFY(rs.next());
        QCOMPARE(rs.date("DATE"), date); // columns by name, any case
        QCOMPARE(rs.int64("articlesid"), qint64(1) << 40);
        QCOMPARE(rs.text("content"), QStringLiteral("文字"));
        QVERIFY(rs.isNull("voicenotepath")); // a null text binds NULL
        QVERIFY(rs.next());
        QCOMPARE(rs.date("date"), QDateTime::fromSecsSinceEpoch(0)); // the empty text reads as the epoch
        QVERIFY(!rs.isNull("voicenotepath"));
        QVERIFY(!rs.next());
        rs.close();

        // A bad statement or wrong argument count fails without touching the table.
        QVERIFY(!db.executeUpdate("INSERT INTO note(content) VALUES(?)", {}));
        QVERIFY(!db.executeUpdate("INSERT INTO nowhere VALUES(1)"));
        QVERIFY(db.executeQuery("SELECT * FROM nowhere").failed());
        QCOMPARE(NoteHelper(*store.manager).listAllNote().size(), 2);
    }

    void journalAndWait()
    {
        StoreFixture store;
        SqliteDatabase db(store.manager->name());
        QVERIFY(db.open());
        SqliteResultSet mode = db.executeQuery("PRAGMA journal_mode");
        QVERIFY(mode.next());
        QCOMPARE(mode.textAt(0), QStringLiteral("wal"));
        mode.close();

        // A writer holding the lock for longer than the 2-second wait makes a
        // second connection's write fail, not hang.
        SqliteDatabase other(store.manager->name());
        QVERIFY(db.beginTransaction());
        QVERIFY(db.executeUpdate("INSERT INTO image_cache VALUES('a','b')"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!other.executeUpdate("INSERT INTO image_cache VALUES('c','d')"));
        QVERIFY(timer.elapsed() >= 1900);
        QVERIFY(db.commit());
        QVERIFY(other.executeUpdate("INSERT INTO image_cache VALUES('c','d')"));
    }
};

LANYU_TEST(TestStoreManager)
#include "tst_store_manager.moc"
