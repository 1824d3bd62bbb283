/*
 * Checks that what the app writes in its home is readable only by its owner. Each case starts the
 * test executable again as a child, with argument private_files_child, a temporary home passed
 * through LANYU_PRIVATE_FILES_HOME and umask 022. It then walks the home and compares each entry's
 * owner, group and other bits with private modes for folders and files. One case seeds the home
 * with folders and files left open to everyone. The other seeds it with the reader's own files and
 * a symlink to an outside tree, which must come through unchanged.
 */
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// In Qt's bit layout owner bits are the top hex digit, so this is 0x7000 (rwx------) and
// privateFile is 0x6000 (rw-------).
constexpr auto privateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Owner, group and other bits only (QFileInfo adds the "user" bits).
QFileDevice::Permissions modeOf(const QFileInfo &info)
{
    // Masks the User bits (0x0700), which mirror the current user's access; a 0600 file then reads
    // 0x6000 rather than 0x6600.
    return info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

void makeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions mode)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    // The mode is set after writing, so it ends up exactly mode, whatever umask the test process
    // has.
    QVERIFY(file.setPermissions(mode));
}

// What a first launch writes, by a child process with a usual login umask.
void launchIn(const QString &home)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANYU_PRIVATE_FILES_HOME", home);
    child.setProcessEnvironment(env);
    // Runs in the child before the app starts: with umask 022, new files default to 0644 and
    // folders to 0755, so anything found private was narrowed by the app itself.
    child.setChildProcessModifier([] { ::umask(022); });
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"private_files_child"});
    // A child still running after 60 seconds fails the test.
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

// Every entry below root with its mode, links as links.
QMap<QString, QString> modesBelow(const QString &root)
{
    // Keys are paths relative to root and values are hex modes; symlinks are shown as "link", and
    // the iterator does not descend through them.
    QMap<QString, QString> modes;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        modes.insert(QDir(root).relativeFilePath(info.filePath()),
                     info.isSymLink() ? QStringLiteral("link") : QString::number(int(modeOf(info)), 16));
    }
    return modes;
}
} // namespace

// What the app writes in its home is for its user alone, whatever umask it
// was started with and whatever modes an earlier version left behind.
class TestPrivateFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everythingInTheHomeIsPrivate_data()
    {
        QTest::addColumn<bool>("earlierInstall");
        QTest::newRow("first launch") << false;
        QTest::newRow("home of an earlier version") << true;
    }
    void everythingInTheHomeIsPrivate()
    {
        QFETCH(bool, earlierInstall);
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        if (earlierInstall) {
            // open is 0x7055 (rwxr-xr-x) and readable is 0x6044 (rw-r--r--), the modes a umask of
            // 022 would give.
            const auto open = privateFolder | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                              QFileDevice::ExeOther;
            const auto readable = privateFile | QFileDevice::ReadGroup | QFileDevice::ReadOther;
            for (const QString &folder : {QString(), QStringLiteral("/Documents"), QStringLiteral("/Library"),
                                          QStringLiteral("/Library/Preferences")}) {
                QVERIFY(QDir().mkpath(home + folder));
                QVERIFY(QFile::setPermissions(home + folder, open));
            }
            makeFile(home + "/Library/Preferences/defaults.cbor", "\xa0", readable); // no values yet
            makeFile(home + "/Documents/userInfo.archiver", "", readable);
            // A picture cached by an earlier version, never written again.
            QVERIFY(QDir().mkpath(home + "/Library/Caches/images"));
            // The launch never rewrites this file, so it turns private only if the app narrows
            // existing entries.
            makeFile(home + "/Library/Caches/images/cached-picture", "\xff\xd8", readable);
        }

        launchIn(home);

        QStringList files;
        QStringList notPrivate;
        const QFileInfo root(home);
        // The home folder itself must end up 0x7000.
        if (modeOf(root) != privateFolder)
            notPrivate << "home";
        QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            const QString name = QDir(home).relativeFilePath(info.filePath());
            if (info.isFile())
                files << name;
            // Folders must be 0x7000 and every other entry 0x6000; each mismatch is listed with
            // its hex mode in the failure message.
            if (modeOf(info) != (info.isDir() ? privateFolder : privateFile))
                notPrivate << QStringLiteral("%1 %2").arg(name).arg(int(modeOf(info)), 0, 16);
        }
        QVERIFY2(notPrivate.isEmpty(), qPrintable(notPrivate.join(", ")));
        // Files the launch must leave in the home, whether it created them or found them there.
        for (const QString &expected :
             {QStringLiteral("Library/Preferences/defaults.cbor"), QStringLiteral("Documents/userInfo.archiver"),
              QStringLiteral("Library/Caches/pemlo.sqlite")})
            QVERIFY2(files.contains(expected), qPrintable(expected));
        // At least one .log file must exist directly under Library/Caches/Logs.
        QVERIFY(!files.filter(QRegularExpression("^Library/Caches/Logs/.+\\.log$")).isEmpty());
    }

    // Only what the app makes is narrowed: a home that holds the reader's own
    // files keeps their modes, and a link in the home leads to a tree that
    // keeps its modes and gets nothing written into it.
    void whatTheAppDidNotMakeKeepsItsMode_data()
    {
        // true seeds the home with the reader's own run.sh and notes.txt; false makes it look like
        // an earlier version's home with Library/Caches.
        QTest::addColumn<bool>("readersFolder");
        QTest::newRow("a folder of the reader's") << true;
        QTest::newRow("home of an earlier version") << false;
    }
    void whatTheAppDidNotMakeKeepsItsMode()
    {
        QFETCH(bool, readersFolder);
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        const QString outside = dir.filePath("outside");
        const auto open = privateFolder | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
        const auto readable = privateFile | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // The outside tree is open, 0x7055 folders and a 0x6044 file, and is reachable only
        // through the Documents link.
        QVERIFY(QDir().mkpath(outside + "/shared"));
        QVERIFY(QFile::setPermissions(outside, open));
        QVERIFY(QFile::setPermissions(outside + "/shared", open));
        makeFile(outside + "/shared/report.txt", "report", readable);
        makeFile(outside + "/tool.sh", "#!/bin/sh\n", open);
        QVERIFY(QDir().mkpath(home));
        QVERIFY(QFile::setPermissions(home, open));
        if (readersFolder) {
            makeFile(home + "/run.sh", "#!/bin/sh\n", open);
            makeFile(home + "/notes.txt", "notes", readable);
        } else {
            QVERIFY(QDir().mkpath(home + "/Library/Caches"));
            QVERIFY(QFile::setPermissions(home + "/Library", open));
        }
        QVERIFY(QFile::link(outside, home + "/Documents"));
        QMap<QString, QString> outsideBefore = modesBelow(outside);
        // modesBelow leaves out the root, so the outside folder's own mode goes in under ".";
        // before the launch it is the open mode just set.
        outsideBefore.insert(".", QString::number(int(open), 16));

        launchIn(home);

        QMap<QString, QString> outsideAfter = modesBelow(outside);
        outsideAfter.insert(".", QString::number(int(modeOf(QFileInfo(outside))), 16));
        // Equal maps mean no entry in the outside tree changed mode and none was added.
        QCOMPARE(outsideAfter, outsideBefore);
        QVERIFY(QFileInfo(home + "/Documents/userInfo.archiver").isFile());
        // Documents is now a real folder holding userInfo.archiver, not the link.
        QVERIFY(!QFileInfo(home + "/Documents").isSymLink());
        const QMap<QString, QString> after = modesBelow(home);
        QStringList wrong;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const QFileInfo info(home + "/" + it.key());
            QString expected = QString::number(int(info.isDir() ? privateFolder : privateFile), 16);
            // The reader's files keep their seeded modes, 0x7055 and 0x6044; every other entry
            // must be private.
            if (it.key() == "run.sh")
                expected = QString::number(int(open), 16);
            else if (it.key() == "notes.txt")
                expected = QString::number(int(readable), 16);
            if (it.value() != expected)
                wrong << it.key() + " " + it.value();
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
        // A home holding the reader's files keeps 0x7055; an earlier version's home is narrowed to
        // 0x7000.
        QCOMPARE(modeOf(QFileInfo(home)), readersFolder ? open : privateFolder);
    }
};

LANYU_TEST(TestPrivateFiles)
#include "tst_private_files.moc"
