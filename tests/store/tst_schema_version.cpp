#include "StoreFixture.h"
#include "store/NoteHelper.h"
#include "store/SchemaMigration.h"
#include "store/SqliteDatabase.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QTest>

namespace {
QStringList ran; // the steps run, in order

bool makeTable(SqliteDatabase &db)
{
    ran << "1";
    return db.executeUpdate("CREATE TABLE t (a INTEGER)");
}
bool addColumnWithValues(SqliteDatabase &db)
{
    ran << "2";
    return db.executeUpdate("ALTER TABLE t ADD COLUMN b INTEGER") && db.executeUpdate("UPDATE t SET b = a * 10");
}
bool addIndex(SqliteDatabase &db)
{
    ran << "3";
    return db.executeUpdate("CREATE INDEX t_b ON t(b)");
}
// Writes something, then reports a failure.
bool failHalfway(SqliteDatabase &db)
{
    ran << "2";
    db.executeUpdate("CREATE TABLE half (x)");
    return false;
}

constexpr SchemaMigration::Step steps[] = {{1, makeTable}, {2, addColumnWithValues}, {3, addIndex}};
constexpr SchemaMigration::Step failingSecond[] = {{1, makeTable}, {2, failHalfway}, {3, addIndex}};
constexpr SchemaMigration::Step outOfOrder[] = {steps[1], steps[0]};
constexpr SchemaMigration::Step gap[] = {steps[0], steps[2]};
static_assert(SchemaMigration::inOrder(steps) && !SchemaMigration::inOrder(outOfOrder) &&
              !SchemaMigration::inOrder(gap));
} // namespace

// The store's version and its ordered steps, on files of every version.
class TestSchemaVersion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ran.clear(); }

    void stepsRunOnceInOrder()
    {
        QTemporaryDir dir;
        SqliteDatabase db(dir.filePath("s.sqlite"));
        QCOMPARE(SchemaMigration::versionOf(db), 0);
        QCOMPARE(SchemaMigration::migrate(db, steps), 3);
        QCOMPARE(ran, QStringList({"1", "2", "3"}));
        QCOMPARE(SchemaMigration::versionOf(db), 3);

        ran.clear();
        QCOMPARE(SchemaMigration::migrate(db, steps), 3);
        QVERIFY(ran.isEmpty());
    }

    // A file of an earlier release takes only the later steps, and the
    // stored rows get the new column's values.
    void earlierFileTakesTheLaterSteps()
    {
        QTemporaryDir dir;
        SqliteDatabase db(dir.filePath("s.sqlite"));
        QCOMPARE(SchemaMigration::migrate(db, std::span(steps).first(1)), 1);
        QVERIFY(db.executeUpdate("INSERT INTO t(a) VALUES (4)"));
        ran.clear();
        QCOMPARE(SchemaMigration::migrate(db, steps), 3);
        QCOMPARE(ran, QStringList({"2", "3"}));
        SqliteResultSet rs = db.executeQuery("SELECT b FROM t");
        QVERIFY(rs.next());
        QCOMPARE(rs.int64At(0), 40);
    }

    // A failed step leaves nothing of itself and the version before it; the
    // next launch tries it again.
    void failedStepIsUndone()
    {
        QTemporaryDir dir;
        SqliteDatabase db(dir.filePath("s.sqlite"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("could not be brought to version 2"));
        QCOMPARE(SchemaMigration::migrate(db, failingSecond), 1);
        QCOMPARE(ran, QStringList({"1", "2"}));
        QCOMPARE(SchemaMigration::versionOf(db), 1);
        QVERIFY(!db.tableExists("half"));

        ran.clear();
        QCOMPARE(SchemaMigration::migrate(db, steps), 3);
        QCOMPARE(ran, QStringList({"2", "3"}));
    }

    // A store a later release wrote is used as it is: its version stays (so
    // that release runs none of its steps again) and its rows are kept.
    void newerStoreIsUsedAsItIs()
    {
        StoreFixture store;
        const int newer = VqDBManager::currentSchemaVersion + 3;
        {
            SqliteDatabase db(store.manager->name());
            QVERIFY(db.executeUpdate(QStringLiteral("PRAGMA user_version=%1").arg(newer)));
            QVERIFY(db.executeUpdate("ALTER TABLE note ADD COLUMN laterField TEXT"));
        }
        QVERIFY(NoteHelper(*store.manager)
                    .addNote({0, 3, QStringLiteral("后来的"), QDateTime::fromSecsSinceEpoch(1780000000), {}, 0, {}}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the store is of version %1, newer "
                                                                             "than this reader's %2: used as it is")
                                                                  .arg(newer)
                                                                  .arg(VqDBManager::currentSchemaVersion)));
        QTest::failOnWarning(QRegularExpression("^the table"));
        VqDBManager again(store.manager->name());
        again.createDB();
        QCOMPARE(again.schemaVersion(), newer);
        QCOMPARE(NoteHelper(again).listNoteByArticleId(3).value(0).content, QStringLiteral("后来的"));
        SqliteDatabase db(again.name());
        QVERIFY(db.columnNames("note").contains("laterField"));
    }
};

LANYU_TEST(TestSchemaVersion)
#include "tst_schema_version.moc"
