#include "platform/core/HomeLock.h"
#include "platform/core/Sandbox.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The lock that keeps a home to one app. Across processes (two real
// launches, a killed holder) it is tested on the executable, in tests/app.
class TestHomeLock : public QObject
{
    Q_OBJECT

    static mode_t modeOf(const QString &path)
    {
        struct stat status
        {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
    }

private Q_SLOTS:
    void oneHolderAtATime()
    {
        const QString home = Sandbox::homeDirectory();
        auto first = std::make_unique<HomeLock>(home);
        QCOMPARE(first->tryLock(), HomeLock::State::Held);
        QCOMPARE(first->tryLock(), HomeLock::State::Held);
        HomeLock second(home);
        QCOMPARE(second.tryLock(), HomeLock::State::HeldByAnother);
        QVERIFY(!second.isHeld());
        first.reset();
        QCOMPARE(second.tryLock(), HomeLock::State::Held);
    }

    // Whatever stands where the lock file belongs, the lock is a plain file
    // of the app's (0600), and nothing outside the home is written or waited on.
    void lockFileIsTheAppsOwn_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::newRow("nothing") << QString();
        QTest::newRow("a wider file of an earlier run") << QStringLiteral("file");
        QTest::newRow("a link to a file outside") << QStringLiteral("link");
        QTest::newRow("a dangling link") << QStringLiteral("dangling");
        QTest::newRow("a named pipe") << QStringLiteral("pipe");
        QTest::newRow("Library a link outside") << QStringLiteral("library");
    }
    void lockFileIsTheAppsOwn()
    {
        QFETCH(QString, standing);
        const QString home = Sandbox::homeDirectory();
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("target"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
        file.close();
        const QString lock = HomeLock::fileNameIn(home);
        Sandbox::removeTree(home + QStringLiteral("/Library"));
        if (standing == QLatin1String("library"))
            QVERIFY(QFile::link(outside.path(), home + QStringLiteral("/Library")));
        else
            QVERIFY(QDir().mkpath(home + QStringLiteral("/Library")));
        const QByteArray name = QFile::encodeName(lock);
        if (standing == QLatin1String("file")) {
            QFile old(lock);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("12345\n");
            old.close();
            QCOMPARE(::chmod(name.constData(), 0644), 0);
        } else if (standing == QLatin1String("link")) {
            QVERIFY(QFile::link(target, lock));
        } else if (standing == QLatin1String("dangling")) {
            QVERIFY(QFile::link(outside.filePath(QStringLiteral("none")), lock));
        } else if (standing == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        }

        {
            HomeLock holder(home);
            QCOMPARE(holder.tryLock(), HomeLock::State::Held);
            QVERIFY(S_ISDIR(modeOf(home + QStringLiteral("/Library"))));
            const mode_t mode = modeOf(lock);
            QVERIFY(S_ISREG(mode));
            QCOMPARE(mode & 07777, mode_t(0600));
            QFile written(lock);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll().trimmed(), QByteArray::number(qint64(::getpid())));
        }
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"target"});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
        Sandbox::removeTree(home + QStringLiteral("/Library"));
    }
};

LANYU_TEST(TestHomeLock)
#include "tst_home_lock.moc"
