#include "store/SqliteDatabase.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// SQLite's opens of the store's files go through the app's own open from the
// first store open of the process on, whichever it is. A read-only
// connection makes the journal index (-shm) of a store with a journal: when
// it is the process's first, what stands at the index's place (a link, a
// second name of a file outside the home) must go as itself all the same,
// and the file outside is never written.
class TestStoreFirstOpen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aReadOnlyFirstOpenMakesTheIndexAsItsOwn_data()
    {
        QTest::addColumn<bool>("secondName");
        QTest::newRow("link") << false;
        QTest::newRow("second name") << true;
    }
    void aReadOnlyFirstOpenMakesTheIndexAsItsOwn()
    {
        QFETCH(bool, secondName);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString left = dir.filePath(QStringLiteral("left.sqlite"));
        {
            // A store and its journal as a killed run leaves them: copied while open.
            const QString open = dir.filePath(QStringLiteral("open.sqlite"));
            SqliteDatabase db(open);
            QVERIFY(db.open());
            QVERIFY(db.executeUpdate(QStringLiteral("CREATE TABLE t (a TEXT)")));
            QVERIFY(db.executeUpdate(QStringLiteral("INSERT INTO t VALUES ('x')")));
            for (const char *suffix : {"", "-wal"})
                QVERIFY(QFile::copy(open + QLatin1String(suffix), left + QLatin1String(suffix)));
        }
        const QString kept = outside.filePath(QStringLiteral("kept"));
        const QByteArray outsideBytes = "outside the home\n";
        {
            QFile file(kept);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(outsideBytes), outsideBytes.size());
        }
        const QByteArray index = QFile::encodeName(left + QStringLiteral("-shm"));
        const QByteArray keptName = QFile::encodeName(kept);
        QCOMPARE(secondName ? ::link(keptName.constData(), index.constData())
                            : ::symlink(keptName.constData(), index.constData()),
                 0);
        struct stat planted
        {};
        QCOMPARE(::stat(keptName.constData(), &planted), 0);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANYU_READ_ONLY_FIRST_STORE"), left);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("read_only_first_child")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), outsideBytes);
        struct stat status
        {};
        QCOMPARE(::stat(keptName.constData(), &status), 0);
        QCOMPARE(status.st_nlink, nlink_t(1));
        QCOMPARE(::lstat(index.constData(), &status), 0);
        QVERIFY(S_ISREG(status.st_mode));
        QVERIFY(status.st_ino != planted.st_ino);
        QCOMPARE(status.st_nlink, nlink_t(1));
        QCOMPARE(status.st_uid, ::geteuid());
    }
};

LANYU_TEST(TestStoreFirstOpen)
#include "tst_store_first_open.moc"
