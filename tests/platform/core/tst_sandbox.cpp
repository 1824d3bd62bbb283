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
