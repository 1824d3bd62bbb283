#include "platform/core/FileWriter.h"
#include "support/LogLines.h"
#include "support/OtherUser.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QByteArray bytesAt(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool putFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A regular file of the user's with no other name stands at path.
bool ownFileStandsAt(const QString &path)
{
    struct stat status
    {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid() && status.st_nlink == 1;
}

// In the calling thread only (capabilities are a thread's own): root's pass
// past modes goes, so a folder's or a file's modes hold for it as for any
// user. True where modes hold.
bool modesHoldInThisThread()
{
    if (::geteuid() != 0)
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER));
    return ::syscall(SYS_capset, &header, data) == 0;
}

// In the calling thread only: a mount namespace of its own (gone with the
// thread), where a tmpfs with options is mounted on folder. False where the
// process may not (no CAP_SYS_ADMIN).
bool privateTmpfsInThisThread(const QString &folder, unsigned long flags, const char *options)
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", flags, options) == 0;
}

// Why an open fails that has nothing to do with what stands at its place.
enum class PlainFailure { MissingFolder, ReadOnlyFolder, UnwritableOwnFile, ReadOnlyFileSystem, FullFileSystem };

// Where what is written goes in, in the test's plain folders.
enum class WriteEntry { OpenOwnFile, ClearPlaceFor, Replace };

// What a folder standing where a file goes holds.
enum class FolderAtPlace { Empty, WithSomething, WithSomethingAndFirstNameTaken };

// What takes an opened file's place after it was opened.
enum class PlaceChange { Nothing, Link, SecondName, EmptyFolder, NameGone, OpenedGetsSecondName };

} // namespace

Q_DECLARE_METATYPE(PlainFailure)
Q_DECLARE_METATYPE(WriteEntry)
Q_DECLARE_METATYPE(FolderAtPlace)
Q_DECLARE_METATYPE(PlaceChange)

// FileWriter's opens where a file is written in place: what it does with a
// folder there, how a plain failure shows, openers at once, a file whose
// place changes after a library opened it, and what the log is told.
class TestFileWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failure that has nothing to do with what stands at the place fails
    // the open at once, with the open's own errno, so that SQLite and the
    // writers say what it is.
    void plainFailuresFailAtOnce_data()
    {
        QTest::addColumn<PlainFailure>("failure");
        QTest::addColumn<int>("errorNumber");
        QTest::newRow("missing folder") << PlainFailure::MissingFolder << ENOENT;
        QTest::newRow("read-only folder") << PlainFailure::ReadOnlyFolder << EACCES;
        QTest::newRow("own file the user may not write") << PlainFailure::UnwritableOwnFile << EACCES;
        QTest::newRow("read-only file system") << PlainFailure::ReadOnlyFileSystem << EROFS;
        QTest::newRow("full file system") << PlainFailure::FullFileSystem << ENOSPC;
    }
    void plainFailuresFailAtOnce()
    {
        QFETCH(PlainFailure, failure);
        QFETCH(int, errorNumber);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder));
        QString place = folder + QStringLiteral("/events.jsonl");
        if (failure == PlainFailure::MissingFolder)
            place = dir.filePath(QStringLiteral("missing/events.jsonl"));
        if (failure == PlainFailure::UnwritableOwnFile) {
            QVERIFY(putFile(place, "kept\n"));
            QVERIFY(QFile::setPermissions(place, QFileDevice::ReadOwner));
        }
        if (failure == PlainFailure::ReadOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        // In a thread of its own, which alone loses root's pass or sees the
        // file system mounted.
        QString cannot;
        FileWriter::InPlaceFile opened;
        std::thread([&] {
            switch (failure) {
            case PlainFailure::MissingFolder:
                break;
            case PlainFailure::ReadOnlyFolder:
            case PlainFailure::UnwritableOwnFile:
                if (!modesHoldInThisThread())
                    cannot = QStringLiteral("root's pass past modes cannot be dropped here");
                break;
            case PlainFailure::ReadOnlyFileSystem:
                if (!privateTmpfsInThisThread(folder, MS_RDONLY, "mode=0700"))
                    cannot = QStringLiteral("no file system can be mounted here");
                break;
            case PlainFailure::FullFileSystem:
                if (!privateTmpfsInThisThread(folder, 0, "nr_inodes=1,mode=0700"))
                    cannot = QStringLiteral("no file system can be mounted here");
                break;
            }
            if (cannot.isEmpty())
                opened = FileWriter::openOwnFile(place, O_WRONLY | O_APPEND);
        }).join();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!cannot.isEmpty())
            QSKIP(qPrintable(cannot));

        if (opened.fd >= 0)
            ::close(opened.fd);
        QCOMPARE(opened.fd, -1);
        QCOMPARE(opened.errorNumber, errorNumber);
        QCOMPARE(opened.error, QString::fromLocal8Bit(std::strerror(errorNumber)));
        QVERIFY(!opened.madeAnew);
        if (failure == PlainFailure::UnwritableOwnFile)
            QCOMPARE(bytesAt(place), QByteArray("kept\n"));
    }

    // Openers of one place at once (SQLite's connections on their threads,
    // say) where a link stands: the link goes, one of them makes the new
    // file, and the others take that file rather than fail on finding it
    // made; what the link pointed to stays as it was.
    void openersAtOnceAllOpenTheirFile()
    {
        QTemporaryDir home;
        QTemporaryDir outside;
        const QString place = home.filePath(QStringLiteral("shared.jsonl"));
        const QString kept = outside.filePath(QStringLiteral("kept"));
        QVERIFY(putFile(kept, "outside\n"));
        constexpr int kRounds = 100;
        constexpr int kOpeners = 6;
        for (int round = 0; round < kRounds; ++round) {
            QFile::remove(place);
            QVERIFY(QFile::link(kept, place));
            std::vector<FileWriter::InPlaceFile> opened(kOpeners);
            std::latch start(kOpeners);
            std::vector<std::thread> openers;
            for (int i = 0; i < kOpeners; ++i) {
                openers.emplace_back([&, i] {
                    start.arrive_and_wait();
                    opened[size_t(i)] = FileWriter::openOwnFile(place, O_WRONLY | O_APPEND);
                });
            }
            for (std::thread &opener : openers)
                opener.join();
            QString failures;
            for (const FileWriter::InPlaceFile &one : opened) {
                if (one.fd < 0)
                    failures += one.error + QLatin1Char(' ');
                else
                    ::close(one.fd);
            }
            QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(failures)));
            QVERIFY(ownFileStandsAt(place));
        }
        QCOMPARE(bytesAt(kept), QByteArray("outside\n"));
    }

    // A folder where a file is written goes as a pipe would: an empty one
    // is removed, one with something in it is kept, set aside under the
    // first free "<place>.damaged-N", and what was done is said.
    void aFolderWhereAFileGoesIsTakenAway_data()
    {
        QTest::addColumn<WriteEntry>("entry");
        QTest::addColumn<FolderAtPlace>("folder");
        const std::pair<const char *, WriteEntry> entries[] = {{"openOwnFile", WriteEntry::OpenOwnFile},
                                                               {"clearPlaceFor", WriteEntry::ClearPlaceFor},
                                                               {"replace", WriteEntry::Replace}};
        const std::pair<const char *, FolderAtPlace> folders[] = {
            {"empty folder", FolderAtPlace::Empty},
            {"folder with something in it", FolderAtPlace::WithSomething},
            {"folder with something in it, .damaged-1 taken", FolderAtPlace::WithSomethingAndFirstNameTaken}};
        for (const auto &[entryName, entry] : entries) {
            for (const auto &[folderName, folder] : folders)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(entryName), QLatin1String(folderName))))
                    << entry << folder;
        }
    }
    void aFolderWhereAFileGoesIsTakenAway()
    {
        QFETCH(WriteEntry, entry);
        QFETCH(FolderAtPlace, folder);
        QTemporaryDir home;
        const QString place = home.filePath(QStringLiteral("lanyu-reader_2024-05-01.log"));
        QVERIFY(QDir().mkdir(place));
        if (folder != FolderAtPlace::Empty)
            QVERIFY(putFile(place + QStringLiteral("/inside"), "inside\n"));
        if (folder == FolderAtPlace::WithSomethingAndFirstNameTaken)
            QVERIFY(putFile(place + QStringLiteral(".damaged-1"), "earlier\n"));
        const QString aside =
            place + (folder == FolderAtPlace::WithSomethingAndFirstNameTaken ? QStringLiteral(".damaged-2")
                                                                             : QStringLiteral(".damaged-1"));

        const lanyu::test::LogLines said;
        QString words;
        switch (entry) {
        case WriteEntry::OpenOwnFile: {
            const FileWriter::InPlaceFile opened = FileWriter::openOwnFile(place, O_WRONLY | O_APPEND);
            QVERIFY2(opened.fd >= 0, qPrintable(opened.error));
            ::close(opened.fd);
            QVERIFY(opened.madeAnew);
            words = opened.cleared;
            break;
        }
        case WriteEntry::ClearPlaceFor:
            words = FileWriter::clearPlaceFor(place);
            break;
        case WriteEntry::Replace: {
            QString error;
            QVERIFY2(FileWriter::replace(place, "written\n", {}, &error), qPrintable(error));
            QCOMPARE(bytesAt(place), QByteArray("written\n"));
            words = said.with(place).join(QLatin1Char('\n'));
            break;
        }
        }

        QVERIFY2(words.contains(place), qPrintable(words));
        if (entry == WriteEntry::ClearPlaceFor)
            QVERIFY(!QFileInfo::exists(place));
        else
            QVERIFY(ownFileStandsAt(place));
        if (folder == FolderAtPlace::Empty) {
            QVERIFY(!QFileInfo::exists(aside));
        } else {
            QVERIFY2(words.contains(aside), qPrintable(words));
            QVERIFY(QFileInfo(aside).isDir());
            QCOMPARE(bytesAt(aside + QStringLiteral("/inside")), QByteArray("inside\n"));
        }
        if (folder == FolderAtPlace::WithSomethingAndFirstNameTaken)
            QCOMPARE(bytesAt(place + QStringLiteral(".damaged-1")), QByteArray("earlier\n"));
    }

    // A library that opens its file by name (following links) and hands the
    // descriptor to keepToOwnFile: when what it opened is not the app's own
    // file, or something took its place after the open, the descriptor is
    // turned to a file of the app's at the place, so what is written lands
    // there; what took the place stays as it was.
    void keepToOwnFileWritesWhereTheFileStands_data()
    {
        QTest::addColumn<PlaceChange>("change");
        QTest::newRow("nothing") << PlaceChange::Nothing;
        QTest::newRow("a link took its place") << PlaceChange::Link;
        QTest::newRow("a second name of a file outside took its place") << PlaceChange::SecondName;
        QTest::newRow("an empty folder took its place") << PlaceChange::EmptyFolder;
        QTest::newRow("its name went") << PlaceChange::NameGone;
        QTest::newRow("what was opened got a second name") << PlaceChange::OpenedGetsSecondName;
    }
    void keepToOwnFileWritesWhereTheFileStands()
    {
        QFETCH(PlaceChange, change);
        QTemporaryDir home;
        QTemporaryDir outside;
        const QString place = home.filePath(QStringLiteral("lanyu-reader_2024-05-01.log"));
        const QByteArray name = QFile::encodeName(place);
        const QString kept = outside.filePath(QStringLiteral("kept"));
        QVERIFY(putFile(kept, "outside\n"));
        const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        const auto closeFd = qScopeGuard([fd] { ::close(fd); });
        QCOMPARE(::write(fd, "before\n", 7), ssize_t(7));

        const QByteArray beside = QFile::encodeName(home.filePath(QStringLiteral("beside")));
        const QByteArray second = QFile::encodeName(outside.filePath(QStringLiteral("second")));
        switch (change) {
        case PlaceChange::Nothing:
            break;
        case PlaceChange::Link:
            QCOMPARE(::symlink(QFile::encodeName(kept).constData(), beside.constData()), 0);
            QCOMPARE(::rename(beside.constData(), name.constData()), 0);
            break;
        case PlaceChange::SecondName:
            QCOMPARE(::link(QFile::encodeName(kept).constData(), beside.constData()), 0);
            QCOMPARE(::rename(beside.constData(), name.constData()), 0);
            break;
        case PlaceChange::EmptyFolder:
            QCOMPARE(::unlink(name.constData()), 0);
            QCOMPARE(::mkdir(name.constData(), 0700), 0);
            break;
        case PlaceChange::NameGone:
            QCOMPARE(::unlink(name.constData()), 0);
            break;
        case PlaceChange::OpenedGetsSecondName:
            QCOMPARE(::link(name.constData(), second.constData()), 0);
            break;
        }

        const QString words = FileWriter::keepToOwnFile(fd, place, O_WRONLY | O_APPEND);
        QCOMPARE(::write(fd, "after\n", 6), ssize_t(6));

        QCOMPARE(words.isEmpty(), change == PlaceChange::Nothing);
        QVERIFY(ownFileStandsAt(place));
        QCOMPARE(bytesAt(place), QByteArray(change == PlaceChange::Nothing ? "before\nafter\n" : "after\n"));
        QCOMPARE(bytesAt(kept), QByteArray("outside\n"));
        if (change == PlaceChange::OpenedGetsSecondName)
            QCOMPARE(bytesAt(outside.filePath(QStringLiteral("second"))), QByteArray("before\n"));
    }

    // replace() puts its file in place of whatever non-folder stands there,
    // as itself; what stood there that was not the app's own file is said,
    // as the writers in place say it.
    void replaceSaysWhatItReplaced_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::addColumn<QString>("words");
        QTest::newRow("the app's own file") << QStringLiteral("own") << QString();
        QTest::newRow("a link") << QStringLiteral("link") << QStringLiteral("a link stood where");
        QTest::newRow("a second name") << QStringLiteral("second name")
                                       << QStringLiteral("a file with 2 names (its other names keep it as it was)");
        QTest::newRow("another user's file") << QStringLiteral("other") << QStringLiteral("another user's file");
    }
    void replaceSaysWhatItReplaced()
    {
        QFETCH(QString, standing);
        QFETCH(QString, words);
        if (standing == QLatin1String("other") && !lanyu::test::canActAsOtherUser())
            QSKIP("only root can give a file to another user");
        QTemporaryDir home;
        QTemporaryDir outside;
        const QString place = home.filePath(QStringLiteral("defaults.cbor"));
        const QString kept = outside.filePath(QStringLiteral("kept"));
        QVERIFY(putFile(kept, "outside\n"));
        if (standing == QLatin1String("own") || standing == QLatin1String("other"))
            QVERIFY(putFile(place, "earlier\n"));
        if (standing == QLatin1String("link"))
            QVERIFY(QFile::link(kept, place));
        if (standing == QLatin1String("second name"))
            QCOMPARE(::link(QFile::encodeName(kept).constData(), QFile::encodeName(place).constData()), 0);
        if (standing == QLatin1String("other"))
            QCOMPARE(::chown(QFile::encodeName(place).constData(), lanyu::test::OtherUid, lanyu::test::OtherGid), 0);

        const lanyu::test::LogLines said;
        QVERIFY(FileWriter::replace(place, "written\n"));
        QCOMPARE(bytesAt(place), QByteArray("written\n"));
        QCOMPARE(bytesAt(kept), QByteArray("outside\n"));
        const QStringList lines = said.with(place);
        if (words.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().contains(words), qPrintable(lines.first()));
        }
    }
};

LANYU_TEST(TestFileWriter)
#include "tst_file_writer.moc"
