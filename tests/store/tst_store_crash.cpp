#include "StoreFixture.h"
#include "store/SqliteDatabase.h"
#include "support/TestRegistry.h"

#include <QProcess>
#include <QTest>

#include <csignal>

// A process killed while it writes pages (or batches of bodies) leaves a
// sound file holding whole pages (whole batches) only.
class TestStoreCrash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedWriterLeavesWholePages_data()
    {
        QTest::addColumn<bool>("bodies");
        QTest::newRow("pages of rows") << false;
        QTest::newRow("batches of bodies") << true;
    }

    void killedWriterLeavesWholePages()
    {
        QFETCH(bool, bodies);
        StoreFixture store;
        if (bodies) {
            // Rows without a body for the child to give bodies to.
            ArticlesList rows;
            for (int id = 1; id <= 40000; ++id)
                rows.append(StoreFixture::article(id));
            ArticlesHelper(*store.manager).addArticlesList(rows);
        }
        SqliteDatabase db(store.manager->name());
        const QString written =
            bodies ? QStringLiteral("FROM articles WHERE html<>''") : QStringLiteral("FROM articles");
        const auto count = [&] {
            SqliteResultSet rs = db.executeQuery("SELECT count(*) " + written);
            return rs.next() ? rs.int64At(0) : -1;
        };
        for (int round = 0; round < 3; ++round) {
            const qint64 before = count();
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("LANYU_STORE_WRITER_DB", store.manager->name());
            env.insert("LANYU_STORE_WRITER_FIRST", QString::number(before + 1));
            if (bodies)
                env.insert("LANYU_STORE_WRITER_BODIES", "1");
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {"store_writer_child"});
            QVERIFY(child.waitForStarted());
            // Let it write a good number of pages, plus an odd delay so the kill
            // lands somewhere inside a page.
            QVERIFY(QTest::qWaitFor([&] { return count() >= before + 400; }, 30000));
            QTest::qWait(3 + round * 7); // not a wait for state: where the kill lands
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        }

        SqliteResultSet check = db.executeQuery("PRAGMA integrity_check");
        QVERIFY(check.next());
        QCOMPARE(check.textAt(0), QStringLiteral("ok"));
        check.close();
        QCOMPARE(count() % 20, qint64(0));
        SqliteResultSet partial = db.executeQuery("SELECT (id - 1) / 20 AS page, count(*) " + written +
                                                  " GROUP BY page HAVING count(*) <> 20");
        QVERIFY2(!partial.next(), "a page was stored in part");
    }
};

LANYU_TEST(TestStoreCrash)
#include "tst_store_crash.moc"
