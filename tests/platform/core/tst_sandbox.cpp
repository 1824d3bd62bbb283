#include "platform/core/FolderAccess.h"
#include "platform/core/HomeLock.h"
#include "platform/core/Sandbox.h"
#include "support/AccessList.h"
#include "support/OtherUser.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
void writeFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

// Sets an environment variable for the scope, and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

struct stat statusOf(const QString &path)
{
    struct stat status
    {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

mode_t modeOf(const QString &path)
{
    return statusOf(path).st_mode & 07777;
}

void setMode(const QString &path, mode_t mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

void giveToOtherUser(const QString &path)
{
    QCOMPARE(::lchown(QFile::encodeName(path).constData(), lanyu::test::OtherUid, lanyu::test::OtherGid), 0);
}

// The sandbox's log lines while this lives; the other categories' go on as before.
class SandboxLog
{
public:
    SandboxLog() { s_previous = qInstallMessageHandler(&take); }
    ~SandboxLog()
    {
        qInstallMessageHandler(s_previous);
        s_lines.clear();
    }
    SandboxLog(const SandboxLog &) = delete;
    SandboxLog &operator=(const SandboxLog &) = delete;

    static QStringList linesWith(const QString &text) { return s_lines.filter(text); }

private:
    static void take(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, "lanyu.platform.sandbox") == 0)
            s_lines << message;
        else if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};
} // namespace

class TestSandbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void foldersLieUnderTheHomeAndFollowItsChanges()
    {
        QTemporaryDir first, second;
        {
            ScopedEnv home("LANYU_HOME", first.path().toLocal8Bit());
            QCOMPARE(Sandbox::homeDirectory(), first.path());
            QCOMPARE(Sandbox::documentsDirectory(), first.path() + QStringLiteral("/Documents"));
            QCOMPARE(Sandbox::cachesDirectory(), first.path() + QStringLiteral("/Library/Caches"));
            QCOMPARE(Sandbox::temporaryDirectory(), first.path() + QStringLiteral("/tmp"));
            for (const QString &folder :
                 {Sandbox::documentsDirectory(), Sandbox::cachesDirectory(), Sandbox::temporaryDirectory()})
                QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        }
        {
            ScopedEnv home("LANYU_HOME", second.path().toLocal8Bit());
            QCOMPARE(Sandbox::documentsDirectory(), second.path() + QStringLiteral("/Documents"));
        }
        {
            // Without LANYU_HOME the home is a folder of the XDG data folder.
            ScopedEnv home("LANYU_HOME", QByteArray());
            ScopedEnv data("XDG_DATA_HOME", second.path().toLocal8Bit());
            QCOMPARE(Sandbox::homeDirectory(), second.path() + QStringLiteral("/lanyu-reader"));
            QVERIFY(QFileInfo(second.path() + QStringLiteral("/lanyu-reader/Library/Caches")).exists() ||
                    QFileInfo(Sandbox::cachesDirectory()).isDir());
        }
    }

    void sizesCountFilesAtEveryDepthButNotThroughLinks()
    {
        const QString root = Sandbox::cachesDirectory() + QStringLiteral("/sizes");
        writeFile(root + QStringLiteral("/a.bin"), 1048576);
        writeFile(root + QStringLiteral("/deep/er/b.bin"), 1000);
        writeFile(root + QStringLiteral("/.hidden"), 24);
        const QString outside = Sandbox::temporaryDirectory() + QStringLiteral("/outside");
        writeFile(outside + QStringLiteral("/big.bin"), 50000);
        QVERIFY(QFile::link(outside, root + QStringLiteral("/link-to-folder")));
        QVERIFY(QFile::link(outside + QStringLiteral("/big.bin"), root + QStringLiteral("/link-to-file")));

        QCOMPARE(Sandbox::folderSize(root), qint64(1048576 + 1000 + 24));
        QCOMPARE(Sandbox::fileSize(root + QStringLiteral("/a.bin")), qint64(1048576));
        QCOMPARE(Sandbox::fileSize(root + QStringLiteral("/missing")), qint64(0));
        QCOMPARE(Sandbox::fileSize(root), qint64(0)); // a folder is not a file
        QCOMPARE(Sandbox::folderSize(root + QStringLiteral("/missing")), qint64(0));
        QCOMPARE(Sandbox::folderSize(root + QStringLiteral("/a.bin")), qint64(1048576));
    }

    // A tree goes without what its links point to: a link, to a folder or a
    // file, at the root or anywhere below, is removed as a link.
    void removeTreeNeverFollowsLinks_data()
    {
        QTest::addColumn<QString>("linkAt"); // relative to the removed tree; empty: the tree itself
        QTest::newRow("the tree is a link") << QString();
        QTest::newRow("a folder link inside") << "inner/to-outside";
        QTest::newRow("a file link inside") << "inner/file-link";
    }
    void removeTreeNeverFollowsLinks()
    {
        QTemporaryDir outside;
        writeFile(outside.filePath("keep.txt"), 7);
        writeFile(outside.filePath("deeper/keep.bin"), 9);
        const QString tree = Sandbox::cachesDirectory() + QStringLiteral("/tree");
        QFETCH(QString, linkAt);
        if (linkAt.isEmpty()) {
            QVERIFY(QFile::link(outside.path(), tree));
        } else {
            writeFile(tree + QStringLiteral("/inner/own.bin"), 3);
            writeFile(tree + QStringLiteral("/.hidden"), 3);
            const QString target = linkAt.endsWith("file-link") ? outside.filePath("keep.txt") : outside.path();
            QVERIFY(QFile::link(target, tree + QLatin1Char('/') + linkAt));
            QVERIFY(QFile::link(outside.filePath("missing"), tree + QStringLiteral("/broken")));
        }

        QVERIFY(Sandbox::removeTree(tree));
        QVERIFY(!QFileInfo(tree).exists() && !QFileInfo(tree).isSymLink());
        QCOMPARE(QFileInfo(outside.filePath("keep.txt")).size(), qint64(7));
        QCOMPARE(QFileInfo(outside.filePath("deeper/keep.bin")).size(), qint64(9));
        QVERIFY(Sandbox::removeTree(tree)); // nothing there: removed already
    }

    // A link where a folder of the home belongs, the home's own folders
    // included, is removed as a link and a real folder made; what it led to
    // is left as it was, and nothing is written there.
    void ownFoldersAreRealFolders_data()
    {
        QTest::addColumn<QString>("linked"); // relative to the home
        QTest::addColumn<QString>("wanted");
        QTest::newRow("the folder") << "Library/Caches/ImageCache"
                                    << "Library/Caches/ImageCache";
        QTest::newRow("a folder above it") << "Documents/noteRecord"
                                           << "Documents/noteRecord/inner";
        QTest::newRow("a folder of the home") << "tmp"
                                              << "tmp/videoCache";
    }
    void ownFoldersAreRealFolders()
    {
        QFETCH(QString, linked);
        QFETCH(QString, wanted);
        QTemporaryDir home, outside;
        ScopedEnv env("LANYU_HOME", home.path().toLocal8Bit());
        writeFile(outside.filePath("keep.txt"), 5);
        QDir().mkpath(QFileInfo(home.filePath(linked)).absolutePath());
        QVERIFY(QFile::link(outside.path(), home.filePath(linked)));

        QVERIFY(Sandbox::ownFolder(home.filePath(wanted)));
        QVERIFY(Sandbox::ownFolder(home.filePath(wanted))); // and again, once it is
        writeFile(home.filePath(wanted) + QStringLiteral("/new.bin"), 2);
        QVERIFY(!QFileInfo(home.filePath(linked)).isSymLink());
        QVERIFY(QFileInfo(home.filePath(wanted)).isDir());
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"keep.txt"});
        QCOMPARE(QFileInfo(outside.filePath("keep.txt")).size(), qint64(5));
        // The sandbox's own folders are had the same way.
        QVERIFY(!QFileInfo(Sandbox::temporaryDirectory()).isSymLink());
    }

    // The first look at a home an earlier version left open closes it whole,
    // but a file with a second name, maybe outside the home, is not the app's
    // to change: it keeps its mode wherever its other name is, and the log
    // says so once. So does the lock file, before its own rule replaces it.
    void firstLookLeavesFilesWithASecondName_data()
    {
        QTest::addColumn<QString>("inHome");
        QTest::addColumn<int>("mode");
        QTest::newRow("a file") << "Documents/userInfo.archiver" << 0644;
        QTest::newRow("a set-user-id file") << "Library/Caches/tool" << 04755;
        QTest::newRow("the lock file") << "Library/lanyu-reader.lock" << 0644;
    }
    void firstLookLeavesFilesWithASecondName()
    {
        QFETCH(QString, inHome);
        QFETCH(int, mode);
        QTemporaryDir root, outside;
        const QString home = root.filePath("home");
        for (const char *folder : {"Documents", "Library/Caches", "tmp"})
            QVERIFY(QDir().mkpath(home + QLatin1Char('/') + folder));
        writeFile(home + QStringLiteral("/Documents/own.bin"), 3);
        const QString kept = outside.filePath("kept");
        writeFile(kept, 4);
        setMode(kept, mode_t(mode));
        for (const QString &name : {inHome, QStringLiteral("tmp/again")})
            QCOMPARE(::link(QFile::encodeName(kept).constData(), QFile::encodeName(home + '/' + name).constData()), 0);
        for (const QString &path : QStringList{home, home + "/Documents", home + "/Library", home + "/Library/Caches",
                                               home + "/tmp", home + "/Documents/own.bin"})
            setMode(path, QFileInfo(path).isDir() ? 0755 : 0644);

        SandboxLog log;
        ScopedEnv env("LANYU_HOME", QFile::encodeName(home));
        QCOMPARE(Sandbox::homeDirectory(), home);
        QCOMPARE(modeOf(kept), mode_t(mode));
        // What is the app's alone is closed.
        QCOMPARE(modeOf(home), mode_t(0700));
        QCOMPARE(modeOf(home + "/Library/Caches"), mode_t(0700));
        QCOMPARE(modeOf(home + "/Documents/own.bin"), mode_t(0600));
        const QStringList said = SandboxLog::linesWith(QStringLiteral("another name as well"));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("2 file(s) in the home ") + home), qPrintable(said.first()));
        // The closing itself is said too.
        QCOMPARE(SandboxLog::linesWith(QStringLiteral("the home %1 was open to other users (mode 0755) and held "
                                                      "nothing but the app's folders: it is the user's alone now "
                                                      "(mode 0700)")
                                           .arg(home))
                     .size(),
                 1);

        HomeLock lock(home);
        QCOMPARE(lock.tryLock(), HomeLock::State::Held);
        QCOMPARE(modeOf(kept), mode_t(mode));
        QCOMPARE(statusOf(kept).st_nlink, nlink_t(inHome.endsWith(".lock") ? 2 : 3));
        QCOMPARE(modeOf(HomeLock::fileNameIn(home)), mode_t(0600));
    }

    // The app's folders are its user's: another user's empty folder where
    // one belongs is made anew, one with anything in it stays as it is and
    // cannot be had; a folder of the user's that others can write to is
    // narrowed.
    void foldersOfAnotherUser_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::addColumn<bool>("had");
        QTest::newRow("another user's empty folder") << "other empty" << true;
        QTest::newRow("another user's folder with a file") << "other" << false;
        QTest::newRow("the user's folder, open to all") << "open" << true;
    }
    void foldersOfAnotherUser()
    {
        QFETCH(QString, standing);
        QFETCH(bool, had);
        if (standing.startsWith("other") && !lanyu::test::canActAsOtherUser())
            QSKIP("only root can give a folder to another user");
        QTemporaryDir home;
        ScopedEnv env("LANYU_HOME", QFile::encodeName(home.path()));
        const QString folder = home.filePath("Library/Caches");
        QVERIFY(QDir().mkpath(folder));
        setMode(folder, 0777);
        if (standing == "other")
            writeFile(folder + "/theirs", 5);
        if (standing.startsWith("other"))
            giveToOtherUser(folder);

        QString error;
        QCOMPARE(Sandbox::ownFolder(folder + "/ImageCache", &error), had);
        if (had) {
            QVERIFY(QFileInfo(folder + "/ImageCache").isDir());
            QCOMPARE(statusOf(folder).st_uid, ::geteuid());
            QCOMPARE(modeOf(folder), mode_t(0700));
        } else {
            QVERIFY2(error.contains(folder + " is another user's (uid 65534) and not empty"), qPrintable(error));
            QCOMPARE(statusOf(folder).st_uid, lanyu::test::OtherUid);
            QCOMPARE(Sandbox::fileSize(folder + "/theirs"), qint64(5));
            QVERIFY(!QFileInfo::exists(folder + "/ImageCache"));
        }
    }

    // A home whose access list lets another user, or a group of others,
    // write to it is refused as one whose mode does; a named entry counts
    // as far as the list's mask lets it, and the user's private group may
    // write as its group bit may.
    void homeAccessList_data()
    {
        QTest::addColumn<QString>("entries"); // PRIVATE: the user's private group
        QTest::addColumn<QString>("writers"); // empty: the home is taken
        QTest::newRow("another user may write") << "u:12345:rwx"
                                                << "its access list lets user 12345 write";
        QTest::newRow("a group of others may write") << "g:12345:rwx"
                                                     << "its access list lets group 12345 write";
        QTest::newRow("the user's private group may write") << "g:PRIVATE:rwx" << QString();
        QTest::newRow("another user may read") << "u:12345:r-x" << QString();
        QTest::newRow("another user's write is masked") << "u:12345:rwx,m::r-x" << QString();
    }
    void homeAccessList()
    {
        QFETCH(QString, entries);
        QFETCH(QString, writers);
        // With another group the group's bit, the mask, refuses the home already.
        if (!FolderAccess::isPrivateGroupOfUser(::getegid()))
            QSKIP("the user's group is not a private one");
        QTemporaryDir home;
        writeFile(home.filePath("notes.txt"), 3); // the user's folder: the first look changes no mode
        bool unsupported = false;
        const QString failed = lanyu::test::addAccessEntries(
            home.path(), QString(entries).replace("PRIVATE", QString::number(::getegid())), &unsupported);
        if (unsupported)
            QSKIP("the test folder's file system keeps no access lists");
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        ScopedEnv env("LANYU_HOME", QFile::encodeName(home.path()));

        QString error;
        QCOMPARE(Sandbox::claimHome(&error), writers.isEmpty());
        if (!writers.isEmpty())
            QCOMPARE(error, QStringLiteral("other users can write to the home %1 (%2) and could move the reader's "
                                           "folders aside: take that from them (chmod go-w %1), or name another home")
                                .arg(home.path(), writers));
        QCOMPARE(QFileInfo::exists(home.filePath("Library")), writers.isEmpty());
    }

    // A file where a folder of ours belongs is the reader's: it stays, and
    // the folder cannot be had.
    void aFileWhereAFolderBelongsStays()
    {
        const QString path = Sandbox::cachesDirectory() + QStringLiteral("/a-file");
        writeFile(path, 4);
        QVERIFY(!Sandbox::ownFolder(path + QStringLiteral("/below")));
        QCOMPARE(Sandbox::fileSize(path), qint64(4));
    }

    void backupExclusionIsRecordedForExistingItemsOnly()
    {
        const QString file = Sandbox::cachesDirectory() + QStringLiteral("/store.sqlite");
        writeFile(file, 3);
        QVERIFY(!Sandbox::isExcludedFromBackup(file));
        QVERIFY(Sandbox::excludeFromBackup(file));
        QVERIFY(Sandbox::isExcludedFromBackup(file));
        const QString missing = Sandbox::cachesDirectory() + QStringLiteral("/none");
        QVERIFY(!Sandbox::excludeFromBackup(missing));
        QVERIFY(!Sandbox::isExcludedFromBackup(missing));
    }
};

LANYU_TEST(TestSandbox)
#include "tst_sandbox.moc"
