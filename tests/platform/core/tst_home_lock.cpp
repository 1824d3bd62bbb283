/*
 * Tests HomeLock within a single process, using the sandbox home and its Library folder, where the
 * lock file is placed. They check that only one HomeLock object holds a home at a time. Whatever
 * stood at the lock's place before, the held lock must be a regular 0600 file owned by the
 * effective user with one link, and nothing outside the home may change. A non-empty folder at the
 * place is refused, a held lock is never removed, and racing threads end with exactly one holder.
 * Each test that builds Library removes it again through a scope guard.
 */
#include "platform/core/HomeLock.h"
#include "platform/core/Sandbox.h"
#include "support/OtherUser.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// The lock that keeps a home to one app. Across processes (two real
// launches, a killed holder) it is tested on the executable, in tests/app.
class TestHomeLock : public QObject
{
    Q_OBJECT

    static struct stat statusOf(const QString &path)
    {
        // lstat describes a link itself, not its target. Its result is not checked, so a missing
        // path yields the all-zero struct, where S_ISREG and S_ISDIR are false.
        struct stat status
        {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        return status;
    }
    static mode_t modeOf(const QString &path) { return statusOf(path).st_mode; }

    static QString libraryOf(const QString &home) { return home + QStringLiteral("/Library"); }

private Q_SLOTS:
    // Calling tryLock() twice on the holder still reports Held. A second HomeLock in the same
    // process sees HeldByAnother, so the lock tells objects apart, not just processes. Destroying
    // the first object releases the home for the second.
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
        QTest::newRow("a hard link to a file outside") << QStringLiteral("hard link");
        QTest::newRow("another user's file") << QStringLiteral("other");
        QTest::newRow("an empty folder") << QStringLiteral("folder");
    }
    void lockFileIsTheAppsOwn()
    {
        QFETCH(QString, standing);
        if (standing == QLatin1String("other") && !lanyu::test::canActAsOtherUser())
            QSKIP("only root can give a file to another user");
        const QString home = Sandbox::homeDirectory();
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("target"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
        file.close();
        // The target starts at 0644. The final mode check shows that setting the lock to 0600
        // never reached through a link to this file.
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0644), 0);
        const QString lock = HomeLock::fileNameIn(home);
        // Library is removed so every row starts from nothing. The "library" row then makes
        // Library a link to the outside folder, and the S_ISDIR check after locking shows that
        // HomeLock replaced that link with a real folder.
        Sandbox::removeTree(home + QStringLiteral("/Library"));
        const auto cleanUp = qScopeGuard([&] { Sandbox::removeTree(libraryOf(home)); });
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
            // An earlier run's file with the wider 0644 mode must end up at 0600 once it is
            // locked.
            QCOMPARE(::chmod(name.constData(), 0644), 0);
        } else if (standing == QLatin1String("link")) {
            QVERIFY(QFile::link(target, lock));
        } else if (standing == QLatin1String("dangling")) {
            QVERIFY(QFile::link(outside.filePath(QStringLiteral("none")), lock));
        } else if (standing == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (standing == QLatin1String("hard link")) {
            QCOMPARE(::link(QFile::encodeName(target).constData(), name.constData()), 0);
        } else if (standing == QLatin1String("other")) {
            QFile theirs(lock);
            QVERIFY(theirs.open(QIODevice::WriteOnly));
            QCOMPARE(::fchmod(theirs.handle(), 0666), 0);
            // Giving a file to another user needs root, which is why this row is skipped when
            // canActAsOtherUser() is false.
            QCOMPARE(::fchown(theirs.handle(), lanyu::test::OtherUid, lanyu::test::OtherGid), 0);
        } else if (standing == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(lock));
        }

        {
            // The inner scope destroys the holder, releasing the lock, before the outside folder
            // is inspected.
            HomeLock holder(home);
            QCOMPARE(holder.tryLock(), HomeLock::State::Held);
            QVERIFY(S_ISDIR(modeOf(home + QStringLiteral("/Library"))));
            const mode_t mode = modeOf(lock);
            QVERIFY(S_ISREG(mode));
            QCOMPARE(mode & 07777, mode_t(0600));
            QCOMPARE(statusOf(lock).st_uid, ::geteuid());
            QCOMPARE(statusOf(lock).st_nlink, nlink_t(1));
            QFile written(lock);
            QVERIFY(written.open(QIODevice::ReadOnly));
            // The lock file holds the holder's process id, and trimmed() drops the line ending
            // around it.
            QCOMPARE(written.readAll().trimmed(), QByteArray::number(qint64(::getpid())));
        }
        // Only target may remain outside. Nothing is created there, neither a lock file reached
        // through the Library link nor the dangling link's target "none".
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"target"});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
        QCOMPARE(modeOf(target) & 07777, mode_t(0644));
    }

    // A folder with something in it is the reader's to look at: the lock is
    // refused with the folder's name, and nothing in it is touched.
    void folderThatIsNotEmptyIsRefused()
    {
        // The folder at the lock's place contains a subfolder. tryLock() must return Failed with
        // an error naming "remove <lock>", and the subfolder must survive.
        const QString home = Sandbox::homeDirectory();
        const QString lock = HomeLock::fileNameIn(home);
        const auto cleanUp = qScopeGuard([&] { Sandbox::removeTree(libraryOf(home)); });
        QVERIFY(QDir().mkpath(lock + QStringLiteral("/inside")));
        HomeLock holder(home);
        QCOMPARE(holder.tryLock(), HomeLock::State::Failed);
        QVERIFY2(holder.errorText().contains(QStringLiteral("remove ") + lock), qPrintable(holder.errorText()));
        QVERIFY(QFileInfo(lock + QStringLiteral("/inside")).isDir());
    }

    // A lock that a launch holds is never removed by another, even when it
    // has come to look like a stranger (a backup gave it a second name,
    // someone gave it away): the other launch finds the home held.
    void heldLockIsNeverRemoved_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a second name") << QStringLiteral("link");
        QTest::newRow("another owner") << QStringLiteral("owner");
    }
    // The held lock is changed behind the holder's back, either by a hard link outside the home or
    // by a new owner. The second launch must still report HeldByAnother, and the unchanged inode
    // shows the file was neither removed nor made anew.
    void heldLockIsNeverRemoved()
    {
        QFETCH(QString, change);
        if (change == QLatin1String("owner") && !lanyu::test::canActAsOtherUser())
            QSKIP("only root can give a file to another user");
        const QString home = Sandbox::homeDirectory();
        const QString lock = HomeLock::fileNameIn(home);
        QTemporaryDir outside;
        HomeLock holder(home);
        QCOMPARE(holder.tryLock(), HomeLock::State::Held);
        const ino_t held = statusOf(lock).st_ino;
        const QByteArray name = QFile::encodeName(lock);
        if (change == QLatin1String("link"))
            QCOMPARE(::link(name.constData(), QFile::encodeName(outside.filePath(QStringLiteral("copy"))).constData()),
                     0);
        else
            QCOMPARE(::chown(name.constData(), lanyu::test::OtherUid, lanyu::test::OtherGid), 0);

        HomeLock second(home);
        QCOMPARE(second.tryLock(), HomeLock::State::HeldByAnother);
        QCOMPARE(statusOf(lock).st_ino, held);
        QVERIFY(holder.isHeld());
    }

    // Launches that find the same stranger where the lock file belongs, all
    // at once, clear it once between them, and one of them holds the home:
    // none removes the lock file that another has just made and locked.
    void launchesAtOnceLeaveOneHolder()
    {
        // Each of the 200 rounds puts a stranger at the lock's place: a dangling symlink on even
        // rounds and a named pipe on odd rounds. Four threads then race tryLock(). Exactly one
        // must hold the home, none may fail, and a regular file must stand at the place
        // afterwards.
        const QString home = Sandbox::homeDirectory();
        const QByteArray lock = QFile::encodeName(HomeLock::fileNameIn(home));
        constexpr int Launches = 4;
        // Each round clears one stranger, and says so.
        QLoggingCategory::setFilterRules(QStringLiteral("lanyu.platform.homelock.warning=false"));
        for (int round = 0; round < 200; ++round) {
            // Each round starts from an empty place inside a Library folder of the app's own.
            QVERIFY(Sandbox::removeTree(QFile::decodeName(lock)));
            QVERIFY(Sandbox::ownFolder(libraryOf(home)));
            QCOMPARE(round % 2 ? ::mkfifo(lock.constData(), 0600) : ::symlink("/nonexistent", lock.constData()), 0);
            // The HomeLock objects are built before any thread starts, so construction is not part
            // of the race. They all stay alive until the round ends, which keeps the winner
            // holding the lock while the others try.
            std::vector<std::unique_ptr<HomeLock>> locks;
            for (int i = 0; i < Launches; ++i)
                locks.push_back(std::make_unique<HomeLock>(home));
            std::atomic<int> ready{0};
            std::atomic<int> held{0};
            std::atomic<int> failed{0};
            std::vector<std::thread> launches;
            for (int i = 0; i < Launches; ++i) {
                launches.emplace_back([&, i] {
                    ++ready;
                    // Each thread busy-waits until all four have checked in, so their tryLock()
                    // calls start as close together as possible.
                    while (ready.load() < Launches) {
                    }
                    const HomeLock::State state = locks[size_t(i)]->tryLock();
                    if (state == HomeLock::State::Held)
                        ++held;
                    else if (state == HomeLock::State::Failed)
                        ++failed;
                });
            }
            for (std::thread &launch : launches)
                launch.join();
            QCOMPARE(failed.load(), 0);
            QCOMPARE(held.load(), 1);
            QVERIFY(S_ISREG(modeOf(HomeLock::fileNameIn(home))));
        }
        QLoggingCategory::setFilterRules(QStringLiteral("lanyu.platform.homelock.warning=true"));
    }
};

LANYU_TEST(TestHomeLock)
#include "tst_home_lock.moc"
