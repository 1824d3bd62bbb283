#include "platform/core/Sandbox.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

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
