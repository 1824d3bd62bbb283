#include "platform/core/HomeLock.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/PushClient.h"
#include "support/AccessList.h"
#include "support/BuildPaths.h"
#include "support/OtherUser.h"
#include "support/OversizedFile.h"
#include "support/PeakMemory.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>

#include <grp.h>
#include <pwd.h>

#include <sys/stat.h>

// The real executable, as a reader starts it.
class TestExecutable : public QObject
{
    Q_OBJECT

    static QProcess *run(const QStringList &arguments,
                         const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        auto *process = new QProcess;
        process->setProcessEnvironment(env);
        process->start(lanyu::test::paths::reader(), arguments);
        return process;
    }

    // This process's environment with no display of any kind.
    static QProcessEnvironment withoutDisplay()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        return env;
    }

    // The name of the push socket of the reader whose home is home.
    static QString pushSocketOf(const QString &home)
    {
        const QByteArray own = qgetenv("LANYU_HOME");
        qputenv("LANYU_HOME", home.toLocal8Bit());
        QString name = PushClient::socketName();
        qputenv("LANYU_HOME", own);
        return name;
    }

    // Whether the reader whose home is home takes hand-overs (its socket is up).
    static bool listens(const QString &home)
    {
        QLocalSocket probe;
        probe.connectToServer(pushSocketOf(home));
        return probe.waitForConnected(100);
    }

    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A reader holding its home, shared by the rows of laterLaunchesHandOver.
    QTemporaryDir m_runningDir;
    std::unique_ptr<QProcess> m_running;
    QByteArray m_runningLog;

    // Whether process has printed text, waiting for it up to timeoutMs; what
    // it printed gathers in log.
    static bool logs(QProcess &process, QByteArray &log, const QByteArray &text, int timeoutMs = 15000)
    {
        return QTest::qWaitFor(
            [&] {
                log += process.readAllStandardOutput() + process.readAllStandardError();
                return log.contains(text);
            },
            timeoutMs);
    }

private Q_SLOTS:
    void cleanupTestCase()
    {
        if (m_running) {
            m_running->kill();
            m_running->waitForFinished(10000);
        }
    }

    void version()
    {
        std::unique_ptr<QProcess> p(run({"--version"}));
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 0);
        QVERIFY(p->readAllStandardOutput().contains(LANYU_VERSION));
    }

    void help()
    {
        std::unique_ptr<QProcess> p(run({"--help"}));
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 0);
        const QByteArray out = p->readAllStandardOutput();
        QVERIFY(out.contains("--home"));
        QVERIFY(out.contains("--screen"));
        for (const char *option : {"--app-host", "--data-host", "--config", "--push", "--open-url"})
            QVERIFY2(out.contains(option), option);
    }

    // What needs no window needs no display; a launch without one says so
    // in one line instead of being aborted by Qt.
    void withoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("--home") << QByteArray();
        QTest::newRow("help of Qt's options too")
            << QStringList{"--help-all"} << 0 << QByteArray("--screen") << QByteArray();
        QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("lanyu-reader " LANYU_VERSION "\n")
                                 << QByteArray();
        QTest::newRow("launch") << QStringList{} << 1 << QByteArray() << QByteArray("DISPLAY");
        QTest::newRow("push with no reader running")
            << QStringList{"--push", "PAYLOAD"} << 1 << QByteArray() << QByteArray("xvfb-run");
        QTest::newRow("bad option") << QStringList{"--screen", "1x1"} << 2 << QByteArray() << QByteArray("screen");
    }
    void withoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QTemporaryDir home;
        QFile payload(home.filePath(QStringLiteral("push.json")));
        QVERIFY(payload.open(QIODevice::WriteOnly));
        payload.write(R"({"aps":{"alert":"通知"},"msg_type":"3","title":"T","message":"M"})");
        payload.close();
        arguments.replaceInStrings(QStringLiteral("PAYLOAD"), payload.fileName());
        std::unique_ptr<QProcess> p(
            run(arguments + QStringList{"--home", home.filePath(QStringLiteral("home"))}, withoutDisplay()));
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), exitCode);
        const QByteArray stdOut = p->readAllStandardOutput();
        const QByteArray stdErr = p->readAllStandardError();
        QVERIFY2(stdOut.contains(out), stdOut.constData());
        QVERIFY2(stdErr.contains(err), stdErr.constData());
        if (exitCode == 0)
            QVERIFY(stdOut.endsWith('\n'));
        if (exitCode == 1) {
            // One line, naming what to do.
            QCOMPARE(stdErr.count('\n'), 1);
            QVERIFY(stdErr.endsWith('\n'));
            QVERIFY(stdErr.contains("DISPLAY") && stdErr.contains("xvfb-run"));
            QVERIFY(stdOut.isEmpty());
        }
    }

    // A payload reaches the reader running with the same home, from a shell
    // that has no display.
    void pushWithoutADisplayReachesTheRunningReader()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        std::unique_ptr<QProcess> reader(run({"--home", home}, offscreen));
        QVERIFY(QTest::qWaitFor([&] { return listens(home); }, 30000));

        QFile payload(dir.filePath(QStringLiteral("push.json")));
        QVERIFY(payload.open(QIODevice::WriteOnly));
        payload.write(R"({"aps":{"alert":"通知"},"msg_type":"3","title":"T","message":"M"})");
        payload.close();
        std::unique_ptr<QProcess> push(run({"--home", home, "--push", payload.fileName()}, withoutDisplay()));
        QVERIFY(push->waitForFinished(30000));
        QCOMPARE(push->exitStatus(), QProcess::NormalExit);
        QCOMPARE(push->exitCode(), 0);
        QVERIFY(push->readAllStandardError().isEmpty());
        // The running reader handled it.
        QByteArray log;
        QVERIFY(logs(*reader, log, "push message handled"));

        // So does a URL handed to the app; the reader's own client takes none.
        std::unique_ptr<QProcess> open(
            run({"--home", home, "--open-url", "wb987://response?code=secret"}, withoutDisplay()));
        QVERIFY(open->waitForFinished(30000));
        QCOMPARE(open->exitCode(), 0);
        QVERIFY(logs(*reader, log, "incoming URL (wb987:) handed to the social client, not taken"));
        QVERIFY(!log.contains("secret"));
        reader->kill();
        QVERIFY(reader->waitForFinished(10000));
    }

    // One reader per home: a later launch on it hands over to the reader
    // holding it and ends; one the reader refuses ends with a message and a
    // failure. None runs a second app beside it.
    void laterLaunchesHandOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QByteArray>("readerLog");
        QTest::newRow("plain launch") << QStringList{"--home", "HOME"} << 0 << QByteArray()
                                      << QByteArray("brought the window to the front");
        // The lock and the socket follow the home, however it is spelt.
        QTest::newRow("plain launch through a link to the home")
            << QStringList{"--home", "LINK"} << 0 << QByteArray() << QByteArray("brought the window to the front");
        QTest::newRow("push message") << QStringList{"--home", "HOME", "--push", "PUSH"} << 0 << QByteArray()
                                      << QByteArray("push message handled");
        QTest::newRow("URL longer than the reader takes")
            << QStringList{"--home", "HOME", "--open-url", "LONG_URL"} << 1 << QByteArray("refused the URL")
            << QByteArray("refused");
        QTest::newRow("push larger as sent than the reader takes")
            << QStringList{"--home", "HOME", "--push", "NUMBERS"} << 2 << QByteArray("as sent") << QByteArray();
        QTest::newRow("push from a named pipe")
            << QStringList{"--home", "HOME", "--push", "PIPE"} << 2 << QByteArray("not a regular file") << QByteArray();
    }
    void laterLaunchesHandOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, err);
        QFETCH(QByteArray, readerLog);
        const QString home = m_runningDir.filePath(QStringLiteral("home"));
        if (!m_running) {
            m_running.reset(run({"--home", home}));
            QVERIFY(QTest::qWaitFor([&] { return listens(home); }, 60000));
            QVERIFY(QFile::link(home, m_runningDir.filePath(QStringLiteral("link"))));
            writeFile(m_runningDir.filePath(QStringLiteral("push.json")),
                      R"({"aps":{"alert":"通知"},"msg_type":"3","title":"T","message":"M"})");
            QByteArray numbers = R"({"msg_type":"3","n":[)";
            while (numbers.size() < 60000)
                numbers += "1e9,";
            writeFile(m_runningDir.filePath(QStringLiteral("numbers.json")), numbers + "1]}");
            QCOMPARE(::mkfifo(QFile::encodeName(m_runningDir.filePath(QStringLiteral("pipe.json"))).constData(), 0600),
                     0);
        }
        QCOMPARE(m_running->state(), QProcess::Running);
        arguments.replaceInStrings(QStringLiteral("HOME"), home);
        arguments.replaceInStrings(QStringLiteral("LINK"), m_runningDir.filePath(QStringLiteral("link")));
        arguments.replaceInStrings(QStringLiteral("PUSH"), m_runningDir.filePath(QStringLiteral("push.json")));
        arguments.replaceInStrings(QStringLiteral("NUMBERS"), m_runningDir.filePath(QStringLiteral("numbers.json")));
        arguments.replaceInStrings(QStringLiteral("PIPE"), m_runningDir.filePath(QStringLiteral("pipe.json")));
        arguments.replaceInStrings(QStringLiteral("LONG_URL"),
                                   QStringLiteral("wb987://response?code=") + QString(100 * 1024, QLatin1Char('a')));

        std::unique_ptr<QProcess> launch(run(arguments));
        QVERIFY2(launch->waitForFinished(40000), "the later launch runs beside the reader holding the home");
        QCOMPARE(launch->exitStatus(), QProcess::NormalExit);
        const QByteArray stdErr = launch->readAllStandardError();
        QVERIFY2(stdErr.contains(err), stdErr.constData());
        QCOMPARE(launch->exitCode(), exitCode);
        if (exitCode != 0)
            QCOMPARE(stdErr.count('\n'), 1); // one line that says what went wrong
        if (!readerLog.isEmpty())
            QVERIFY2(logs(*m_running, m_runningLog, readerLog), m_runningLog.constData());
        QCOMPARE(m_running->state(), QProcess::Running);
    }

    // Two launches at the same moment leave one reader; when it is killed,
    // the lock it leaves is taken by the next launch.
    void launchesAtOnceLeaveOneReader()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        std::unique_ptr<QProcess> first(run({"--home", home}));
        std::unique_ptr<QProcess> second(run({"--home", home}));
        QVERIFY(QTest::qWaitFor(
            [&] { return first->state() == QProcess::NotRunning || second->state() == QProcess::NotRunning; }, 60000));
        const bool firstEnded = first->state() == QProcess::NotRunning;
        QProcess *ended = firstEnded ? first.get() : second.get();
        QProcess *reader = firstEnded ? second.get() : first.get();
        QCOMPARE(ended->exitStatus(), QProcess::NormalExit);
        QCOMPARE(ended->exitCode(), 0);
        QByteArray log;
        QVERIFY(logs(*reader, log, "brought the window to the front"));
        QCOMPARE(reader->state(), QProcess::Running);
        // Made like every file of the app.
        struct stat lock
        {};
        QCOMPARE(::lstat(QFile::encodeName(HomeLock::fileNameIn(home)).constData(), &lock), 0);
        QVERIFY(S_ISREG(lock.st_mode));
        QCOMPARE(lock.st_mode & 07777, mode_t(0600));

        ::kill(pid_t(reader->processId()), SIGKILL);
        QVERIFY(reader->waitForFinished(10000));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LANYU_REPORT_FIRST_FRAME", "1");
        std::unique_ptr<QProcess> next(run({"--home", home}, env));
        QVERIFY(next->waitForFinished(60000));
        QCOMPARE(next->exitCode(), 0);
        QVERIFY(next->readAllStandardOutput().startsWith("first-frame "));
    }

    // A folder where the lock file belongs: an empty one goes like any
    // stranger there and the launch goes on (here to find no display); one
    // with something in it ends the launch, naming what to remove.
    void folderWhereTheLockBelongs_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("empty") << true << QByteArray("DISPLAY");
        QTest::newRow("not empty") << false << QByteArray("remove LOCK");
    }
    void folderWhereTheLockBelongs()
    {
        QFETCH(bool, empty);
        QFETCH(QByteArray, err);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString lock = HomeLock::fileNameIn(home);
        QVERIFY(QDir().mkpath(lock));
        if (!empty)
            writeFile(lock + QStringLiteral("/kept"), "the reader's");
        err.replace("LOCK", QFile::encodeName(lock));
        std::unique_ptr<QProcess> p(run({"--home", home}, withoutDisplay()));
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 1);
        const QByteArray stdErr = p->readAllStandardError();
        QVERIFY2(stdErr.contains(err), stdErr.constData());
        if (!empty)
            QCOMPARE(stdErr.count('\n'), 1); // one line that says what to do
        QCOMPARE(QFileInfo(lock).isFile(), empty);
        QCOMPARE(QFileInfo::exists(lock + QStringLiteral("/kept")), !empty);
    }

    // A launch keeps its files only in a home of its user's that no other
    // user can write to, and in folders of its user's there: anything else
    // ends it with a message naming what stands in the way, and nothing of
    // it changes. Another user's empty folder is made anew.
    void homeAndFoldersOfAnotherUser_data()
    {
        QTest::addColumn<int>("mode");          // of the folder made for the test
        QTest::addColumn<bool>("othersFolder"); // the folder made is the other user's
        QTest::addColumn<QString>("below");     // the home, relative to that folder; empty: the folder itself
        QTest::addColumn<QString>("theirs");    // a folder of the other user's in the home, if any
        QTest::addColumn<bool>("theirsEmpty");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("the home is another user's") << 0755 << true << QString() << QString() << false
                                                    << QByteArray("the home HOME is another user's (uid 65534)");
        QTest::newRow("the home would be made in another user's folder")
            << 0755 << true << QStringLiteral("reader") << QString() << false
            << QByteArray("the home HOME/reader would be made in HOME, another user's folder (uid 65534)");
        QTest::newRow("others can write to the home, which holds the user's files")
            << 0777 << false << QString() << QString() << false
            << QByteArray("other users can write to the home HOME (mode 0777)");
        QTest::newRow("another user's Library with a file in it")
            << 0700 << false << QString() << QStringLiteral("Library") << false
            << QByteArray("the folder HOME/Library is another user's (uid 65534) and not empty");
        QTest::newRow("another user's Documents with a file in it")
            << 0700 << false << QString() << QStringLiteral("Documents") << false
            << QByteArray("the folder HOME/Documents is another user's");
        // The standard folders below Library hold the store, the logs and
        // the defaults: they are had as Library is.
        QTest::newRow("another user's Library/Caches with a file in it")
            << 0700 << false << QString() << QStringLiteral("Library/Caches") << false
            << QByteArray("the folder HOME/Library/Caches is another user's (uid 65534) and not empty");
        QTest::newRow("another user's empty Library/Preferences")
            << 0700 << false << QString() << QStringLiteral("Library/Preferences") << true << QByteArray("DISPLAY");
        QTest::newRow("another user's empty Library")
            << 0700 << false << QString() << QStringLiteral("Library") << true << QByteArray("DISPLAY");
        QTest::newRow("another user's empty Library, in a home open to all")
            << 0777 << false << QString() << QStringLiteral("Library") << true << QByteArray("DISPLAY");
    }
    void homeAndFoldersOfAnotherUser()
    {
        QFETCH(int, mode);
        QFETCH(bool, othersFolder);
        QFETCH(QString, below);
        QFETCH(QString, theirs);
        QFETCH(bool, theirsEmpty);
        QFETCH(QByteArray, err);
        if ((othersFolder || !theirs.isEmpty()) && !lanyu::test::canActAsOtherUser())
            QSKIP("only root can give a folder to another user");
        const auto give = [](const QString &path) {
            return ::chown(QFile::encodeName(path).constData(), lanyu::test::OtherUid, lanyu::test::OtherGid) == 0;
        };
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("home"));
        const QByteArray folderName = QFile::encodeName(folder);
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(folderName.constData(), mode_t(mode)), 0);
        if (othersFolder)
            QVERIFY(give(folder));
        if (!theirs.isEmpty()) {
            theirs = folder + QLatin1Char('/') + theirs;
            QVERIFY(QDir().mkpath(theirs));
            if (!theirsEmpty)
                writeFile(theirs + QStringLiteral("/theirs"), "theirs");
            QCOMPARE(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
            QVERIFY(give(theirs));
        } else if (!othersFolder) {
            writeFile(folder + QStringLiteral("/notes.txt"), "the user's");
        }
        const QString home = below.isEmpty() ? folder : folder + QLatin1Char('/') + below;
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        struct stat was
        {};
        QCOMPARE(::lstat(folderName.constData(), &was), 0);

        std::unique_ptr<QProcess> p(run({"--home", home}, withoutDisplay()));
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 1);
        const QByteArray stdErr = p->readAllStandardError();
        err.replace("HOME", folderName);
        QVERIFY2(stdErr.contains(err), stdErr.constData());
        struct stat now
        {};
        QCOMPARE(::lstat(folderName.constData(), &now), 0);
        if (theirsEmpty) {
            // Made anew, the user's, with the lock in it; the open home closed.
            QCOMPARE(QFileInfo(theirs).ownerId(), uint(::geteuid()));
            QCOMPARE(QFileInfo(HomeLock::fileNameIn(home)).ownerId(), uint(::geteuid()));
            QCOMPARE(now.st_mode & 07777, mode_t(0700));
            return;
        }
        QCOMPARE(stdErr.count('\n'), 1); // one line that says what stands in the way
        QCOMPARE(now.st_mode, was.st_mode);
        QCOMPARE(now.st_uid, was.st_uid);
        if (theirs.isEmpty()) {
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        } else {
            QCOMPARE(QFileInfo(theirs).ownerId(), uint(lanyu::test::OtherUid));
            QVERIFY(QFileInfo::exists(theirs + QStringLiteral("/theirs")));
            QVERIFY(!QFileInfo::exists(HomeLock::fileNameIn(home)));
        }
    }

    // A home whose group can write to it is refused unless the group is the
    // user's private one (as Debian makes for every user, whose folders
    // come with the group's write bit): nobody else is in that group. So is
    // one whose access list lets another user write, whatever its group.
    void groupWritableHome_data()
    {
        QTest::addColumn<bool>("privateGroup");
        QTest::addColumn<QString>("entries"); // added to the home's access list
        QTest::addColumn<QByteArray>("writers");
        QTest::newRow("the user's private group") << true << QString() << QByteArray();
        QTest::newRow("a group of other users") << false << QString() << QByteArray("mode 0775");
        QTest::newRow("another user in the access list")
            << true << "u:12345:rwx" << QByteArray("its access list lets user 12345 write");
    }
    void groupWritableHome()
    {
        QFETCH(bool, privateGroup);
        QFETCH(QString, entries);
        QFETCH(QByteArray, writers);
        if (!privateGroup && !lanyu::test::canActAsOtherUser())
            QSKIP("only root can give a folder to another group");
        const struct passwd *user = ::getpwuid(::geteuid());
        const struct group *own = user ? ::getgrgid(user->pw_gid) : nullptr;
        if (privateGroup && (!own || std::strcmp(own->gr_name, user->pw_name) != 0 ||
                             (own->gr_mem && own->gr_mem[0] && std::strcmp(own->gr_mem[0], user->pw_name) != 0)))
            QSKIP("the user has no private group");
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QByteArray homeName = QFile::encodeName(home);
        QVERIFY(QDir().mkdir(home));
        writeFile(home + QStringLiteral("/notes.txt"), "the user's");
        QCOMPARE(::chown(homeName.constData(), uid_t(-1), privateGroup ? user->pw_gid : lanyu::test::OtherGid), 0);
        QCOMPARE(::chmod(homeName.constData(), 0775), 0);
        if (!entries.isEmpty()) {
            bool unsupported = false;
            const QString failed = lanyu::test::addAccessEntries(home, entries, &unsupported);
            if (unsupported)
                QSKIP("the test folder's file system keeps no access lists");
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        }

        std::unique_ptr<QProcess> p(run({"--home", home}, withoutDisplay()));
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 1);
        const QByteArray stdErr = p->readAllStandardError();
        // A home it takes runs on to the display it lacks.
        QVERIFY2(stdErr.contains(writers.isEmpty()
                                     ? QByteArray("DISPLAY")
                                     : "other users can write to the home " + homeName + " (" + writers + ")"),
                 stdErr.constData());
        QCOMPARE(QFileInfo::exists(HomeLock::fileNameIn(home)), writers.isEmpty());
        QVERIFY(QFileInfo(home).permissions() & QFileDevice::WriteGroup); // its mode stays
    }

    // Whatever blocks the hand-over socket's place goes at the launch, so
    // that later launches reach the app; a folder with something in it where
    // the socket belongs ends the launch, naming it.
    void handOverPlaceAtLaunch_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("a file where the socket's folder belongs") << false;
        QTest::newRow("a folder with a file where the socket belongs") << true;
    }
    void handOverPlaceAtLaunch()
    {
        QFETCH(bool, blocked);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString folder = home + QStringLiteral("/Library/Sockets");
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Library")));
        if (blocked) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/hand-over")));
            writeFile(folder + QStringLiteral("/hand-over/inside"), "the reader's");
            std::unique_ptr<QProcess> p(run({"--home", home}, withoutDisplay()));
            QVERIFY(p->waitForFinished(30000));
            QCOMPARE(p->exitCode(), 1);
            const QByteArray stdErr = p->readAllStandardError();
            const QByteArray message = "a folder that is not empty stands where the hand-over socket belongs: remove " +
                                       QFile::encodeName(pushSocketOf(home));
            QVERIFY2(stdErr.contains(message), stdErr.constData());
            QCOMPARE(stdErr.count('\n'), 1);
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("/hand-over/inside")));
            return;
        }
        writeFile(folder, "not a folder");
        QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        std::unique_ptr<QProcess> reader(run({"--home", home}, offscreen));
        QVERIFY2(QTest::qWaitFor([&] { return listens(home) || reader->state() == QProcess::NotRunning; }, 60000) &&
                     listens(home),
                 "the reader listens nowhere");
        std::unique_ptr<QProcess> later(run({"--home", home}, withoutDisplay()));
        QVERIFY(later->waitForFinished(40000));
        QCOMPARE(later->exitCode(), 0);
        QByteArray log;
        QVERIFY(logs(*reader, log, "brought the window to the front"));
        reader->kill();
        QVERIFY(reader->waitForFinished(10000));
    }

    // A home too deep for a local socket in it, with no runtime folder to
    // take one: a later launch says at once that the running reader cannot
    // be reached, rather than waiting for it.
    void homeTooDeepForItsSocket()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QString(80, QLatin1Char('d')) + QStringLiteral("/home"));
        HomeLock holder(home); // this process is the reader holding the home
        QCOMPARE(holder.tryLock(), HomeLock::State::Held);
        QProcessEnvironment env = withoutDisplay();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        std::unique_ptr<QProcess> p(run({"--home", home}, env));
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 1);
        const QByteArray stdErr = p->readAllStandardError();
        QVERIFY2(stdErr.contains("too long for its local socket"), stdErr.constData());
        QCOMPARE(stdErr.count('\n'), 1);
    }

    // The first look at the home comes before the log's file is open: what
    // it says (an earlier version's open home closed, a file with a second
    // name left as it is) is on standard error, and in the day's log too,
    // in the order said.
    void theFirstLooksWarningsAreInTheLog()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        for (const char *folder : {"Documents", "Library", "tmp"}) {
            const QString path = home + QLatin1Char('/') + QLatin1String(folder);
            QVERIFY(QDir().mkpath(path));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(home).constData(), 0755), 0);
        writeFile(dir.filePath(QStringLiteral("notes.txt")), "the user's own");
        QCOMPARE(::link(QFile::encodeName(dir.filePath(QStringLiteral("notes.txt"))).constData(),
                        QFile::encodeName(home + QStringLiteral("/Documents/notes.txt")).constData()),
                 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LANYU_REPORT_FIRST_FRAME", "1");
        std::unique_ptr<QProcess> p(run({"--home", home}, env));
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
        const QByteArray closed = "the home " + QFile::encodeName(home) + " was open to other users (mode 0755)";
        const QByteArray secondName = "have another name as well (" + QFile::encodeName(home) + "/Documents/notes.txt";
        const QByteArray stdErr = p->readAllStandardError();
        QVERIFY2(stdErr.contains(closed) && stdErr.contains(secondName), stdErr.constData());

        const QDir logs(home + QStringLiteral("/Library/Caches/Logs"));
        const QStringList days = logs.entryList({QStringLiteral("lanyu-reader_*.log")}, QDir::Files);
        QCOMPARE(days.size(), 1);
        QFile day(logs.filePath(days.first()));
        QVERIFY(day.open(QIODevice::ReadOnly));
        const QByteArray logged = day.readAll();
        QCOMPARE(logged.count(closed), 1);
        QCOMPARE(logged.count(secondName), 1);
        QVERIFY(logged.indexOf(closed) < logged.indexOf(secondName));
    }

    // The graphics driver's shader cache is a folder of the app's: a link
    // standing for it, or for what the driver writes in it, goes as a link
    // (a file with a name outside as well loses its name inside), and
    // nothing is written where it pointed.
    void shaderCacheStaysInTheHome_data()
    {
        QTest::addColumn<QString>("inCache"); // below Library/Caches
        QTest::addColumn<QString>("kind");    // "link" to a folder outside, "file link" or "hard link" to a file
        QTest::newRow("the cache folder") << QStringLiteral("mesa") << QStringLiteral("link");
        QTest::newRow("the driver's folder") << QStringLiteral("mesa/mesa_shader_cache") << QStringLiteral("link");
        QTest::newRow("the database folder") << QStringLiteral("mesa/mesa_shader_cache_db") << QStringLiteral("link");
        QTest::newRow("a folder of shaders") << QStringLiteral("mesa/mesa_shader_cache/de") << QStringLiteral("link");
        QTest::newRow("the index") << QStringLiteral("mesa/mesa_shader_cache/index") << QStringLiteral("file link");
        QTest::newRow("the index, hard linked")
            << QStringLiteral("mesa/mesa_shader_cache/index") << QStringLiteral("hard link");
        QTest::newRow("a shader, hard linked")
            << QStringLiteral("mesa/mesa_shader_cache/de/7b91b636ccfe6855343f001b1be01e60f1dc9e")
            << QStringLiteral("hard link");
        QTest::newRow("a database file") << QStringLiteral("mesa/mesa_shader_cache_db/mesa_cache.db")
                                         << QStringLiteral("file link");
    }
    void shaderCacheStaysInTheHome()
    {
        QFETCH(QString, inCache);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString caches = home + QStringLiteral("/Library/Caches");
        const QString at = caches + QLatin1Char('/') + inCache;
        const QString outside = dir.filePath(QStringLiteral("outside"));
        const QString outsideFile = dir.filePath(QStringLiteral("outside.txt"));
        QVERIFY(QDir().mkpath(QFileInfo(at).path()));
        QVERIFY(QDir().mkpath(outside));
        writeFile(outsideFile, "the user's own");
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(outside, at));
        else if (kind == QLatin1String("file link"))
            QVERIFY(QFile::link(outsideFile, at));
        else
            QCOMPARE(::link(QFile::encodeName(outsideFile).constData(), QFile::encodeName(at).constData()), 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("MESA_SHADER_CACHE_DIR"));
        env.insert("LANYU_REPORT_FIRST_FRAME", "1");
        std::unique_ptr<QProcess> p(run({"--home", home}, env));
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
        const QFileInfo cache(caches + QStringLiteral("/mesa"));
        QVERIFY(!cache.isSymLink());
        QVERIFY(cache.isDir());
        QVERIFY(!QFileInfo(at).isSymLink());
        struct stat status
        {};
        QCOMPARE(::stat(QFile::encodeName(outsideFile).constData(), &status), 0);
        QCOMPARE(status.st_nlink, nlink_t(1)); // no name left in the cache
        QVERIFY(QDir(outside).isEmpty());
        QFile kept(outsideFile);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the user's own"));
    }

    // A colour file of the selected night theme that is no file to read (a
    // named pipe, which a plain open waits on for good, an empty file, or one
    // of hundreds of megabytes, which reading would cost gigabytes) neither
    // stops the launch nor stays: the theme is unpacked again.
    void hostileNightColourFileIsReplaced_data()
    {
        QTest::addColumn<qint64>("size"); // -1: a named pipe
        QTest::newRow("named pipe") << -1LL;
        QTest::newRow("empty file") << 0LL;
        QTest::newRow("300 MB") << 300LL * 1000 * 1000;
    }
    void hostileNightColourFileIsReplaced()
    {
        QFETCH(qint64, size);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString theme = home + QStringLiteral("/Documents/Theme/1");
        QVERIFY(QDir().mkpath(theme));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Library/Preferences")));
        UserDefaults(home + QStringLiteral("/Library/Preferences/defaults.cbor"))
            .setObject(QStringLiteral("1"), QStringLiteral("TQCurrentThemeID"));
        const QString colours = theme + QStringLiteral("/themeConfig.txt");
        if (size < 0)
            QCOMPARE(::mkfifo(QFile::encodeName(colours).constData(), 0600), 0);
        else
            QVERIFY(lanyu::test::writeGrownFile(colours, QByteArray(), size));

        std::unique_ptr<QProcess> reader(run({"--home", home}));
        // Bounded, so that a launch held in an open fails here: after its
        // first frame the reader finds the theme not in place.
        QByteArray log;
        QVERIFY2(logs(*reader, log, "unpacking them again", 60000), log.constData());
        QFile packaged(lanyu::test::paths::sourceDir() + QStringLiteral("/resources/theme/1/themeConfig.txt"));
        QVERIFY(packaged.open(QIODevice::ReadOnly));
        const QByteArray unpacked = packaged.readAll();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(colours).isFile() && QFileInfo(colours).size() == unpacked.size(), 30000);
        QFile restored(colours);
        QVERIFY(restored.open(QIODevice::ReadOnly));
        QCOMPARE(restored.readAll(), unpacked);
        QCOMPARE(reader->state(), QProcess::Running);
        // Reading the file whole would have taken at least its size.
        const qint64 peakKiB = lanyu::test::peakResidentKiBOf(reader->processId());
        QVERIFY(peakKiB > 0);
        if (size > 0)
            QVERIFY2(peakKiB * 1024 < size, qPrintable(QStringLiteral("%1 KiB").arg(peakKiB)));
        reader->kill();
        QVERIFY(reader->waitForFinished(10000));
    }

    void badOptionsFail_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("screen") << QStringList{"--screen", "1x1"} << "screen";
        QTest::newRow("app host") << QStringList{"--app-host", "http://x"} << "--app-host";
        QTest::newRow("missing config file") << QStringList{"--config", "/nonexistent/lanyu.json"} << "lanyu.json";
    }

    void badOptionsFail()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        std::unique_ptr<QProcess> p(run(arguments));
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 2);
        QVERIFY(QString::fromUtf8(p->readAllStandardError()).contains(message));
    }

    // The window comes up and paints its first frame.
    void firstFrame()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LANYU_REPORT_FIRST_FRAME", "1");
        std::unique_ptr<QProcess> p(run({"--screen", "320x568"}, env));
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
        QVERIFY(p->readAllStandardOutput().startsWith("first-frame "));
    }
};

LANYU_TEST(TestExecutable)
#include "tst_executable.moc"
