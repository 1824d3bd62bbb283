#include "platform/core/HomeLock.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/HandOverSocket.h"
#include "platform/services/PushClient.h"
#include "support/BuildPaths.h"
#include "support/OtherUser.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return file.fileName();
}

mode_t modeOf(const QString &path)
{
    struct stat status
    {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

uid_t ownerOf(const QString &path)
{
    struct stat status
    {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_uid : uid_t(-1);
}

// A home of the test's own, deep enough that no socket fits in it or not,
// open to other users (as a user's folder often is: it holds a file of the
// user's, so the app leaves its mode alone) or not, and the runtime folder
// the test names; the test's own are back afterwards.
struct OwnHome
{
    QTemporaryDir root;
    QString home;
    QByteArray savedHome = qgetenv("LANYU_HOME");
    QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");

    explicit OwnHome(bool isLong, bool openToOthers)
        : home(root.path() + (isLong ? QStringLiteral("/") + QString(64, QLatin1Char('d')) : QString()) +
               QStringLiteral("/home"))
    {
        QDir().mkpath(home + QStringLiteral("/Library"));
        if (openToOthers) {
            QFile notes(home + QStringLiteral("/notes.txt"));
            if (notes.open(QIODevice::WriteOnly))
                notes.write("the user's");
            for (QString path = home + QStringLiteral("/Library"); path.size() >= root.path().size();
                 path = QFileInfo(path).path())
                ::chmod(QFile::encodeName(path).constData(), 0755);
        }
        qputenv("LANYU_HOME", QFile::encodeName(home));
        qunsetenv("XDG_RUNTIME_DIR");
    }
    ~OwnHome()
    {
        qputenv("LANYU_HOME", savedHome);
        if (savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }
    OwnHome(const OwnHome &) = delete;
    OwnHome &operator=(const OwnHome &) = delete;
};

// Where a child process binds: the socket's address and its folder, made
// before the fork (the child only makes system calls).
struct Place
{
    sockaddr_un address{};
    QByteArray folder;

    explicit Place(const QString &path)
        : folder(QFile::encodeName(QFileInfo(path).path()))
    {
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(qMin<qsizetype>(name.size(), 107)));
    }
};

// A local socket bound at place in a child that is the other user: it becomes
// that user before it takes the name (as a squatter), or after binding and
// before listening (a listener of that user's where the app's socket
// belongs). It answers "ok" to each of connections at once, reads what
// comes, and ends with the number of bytes it was sent (at most 100); 101
// when the name could not be had, 102 when a connection did not come.
int otherUsersListener(lanyu::test::ForkedChild &child, const Place &place, bool bindFirst, int connections)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || (!bindFirst && !lanyu::test::becomeOtherUser()))
        return 103;
    if (!bindFirst) {
        ::mkdir(place.folder.constData(), 0777);
        ::unlink(place.address.sun_path);
    }
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&place.address), sizeof place.address) != 0)
        return 101;
    if ((bindFirst && !lanyu::test::becomeOtherUser()) || ::listen(fd, 8) != 0)
        return 103;
    child.tellReady();
    int received = 0;
    for (int i = 0; i < connections; ++i) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 30000) != 1)
            return 102;
        const int connection = ::accept(fd, nullptr, nullptr);
        [[maybe_unused]] const ssize_t answered = ::write(connection, "ok\n", 3);
        char buffer[256];
        pollfd reading{connection, POLLIN, 0};
        ssize_t n = 0;
        while (::poll(&reading, 1, 5000) == 1 && (n = ::read(connection, buffer, sizeof buffer)) > 0)
            received += int(n);
        ::close(connection);
    }
    return received > 100 ? 100 : received;
}

// A launch's wish to see the app reaches running.
void showReaches(PushClient &running)
{
    QSignalSpy shown(&running, &PushClient::showRequested);
    PushClient::Delivery delivered = PushClient::Delivery::NoInstance;
    std::thread sender([&] { delivered = PushClient::sendShowToRunningInstance(); });
    QTRY_COMPARE(shown.size(), 1);
    sender.join();
    QCOMPARE(delivered, PushClient::Delivery::Taken);
}

} // namespace

class TestPushClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void payloadFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::newRow("article") << QByteArray(R"({"aps":{"alert":"新"},"msg_type":"4","article_id":"42"})") << true;
        QTest::newRow("not JSON") << QByteArray("msg_type=4") << false;
        QTest::newRow("array") << QByteArray("[1,2]") << false;
        QTest::newRow("too large") << QByteArray(R"({"a":")" + QByteArray(70000, 'x') + R"("})") << false;
        // Small in the file, over the socket's limit as sent.
        QByteArray numbers = R"({"n":[)";
        while (numbers.size() < 60000)
            numbers += "1e9,";
        numbers += "1]}";
        QTest::newRow("larger as sent") << numbers << false;
    }
    void payloadFiles()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QString error;
        const auto payload = PushClient::readPayloadFile(writeFile(dir, "p.json", content), &error);
        QTEST(payload.has_value(), "ok");
        QCOMPARE(error.isEmpty(), payload.has_value());
        QVERIFY(!PushClient::readPayloadFile(dir.filePath("missing.json")).has_value());
    }

    // Nothing but a plain file is read: a pipe would wait for a writer for ever.
    void nonFilesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("named pipe") << QStringLiteral("FIFO");
        QTest::newRow("device") << QStringLiteral("/dev/zero");
        QTest::newRow("folder") << QStringLiteral("/");
    }
    void nonFilesAreRefusedAtOnce()
    {
        QFETCH(QString, path);
        QTemporaryDir dir;
        if (path == QLatin1String("FIFO")) {
            path = dir.filePath("pipe.json");
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        QString error;
        QVERIFY(!PushClient::readPayloadFile(path, &error).has_value());
        QVERIFY2(error.contains("not a regular file"), qPrintable(error));
    }

    void deviceTokenIsKept()
    {
        PushClient client;
        const QByteArray token = client.registerForRemoteNotifications();
        QCOMPARE(token.size(), 64);
        QCOMPARE(PushClient().registerForRemoteNotifications(), token);
        QSignalSpy answered(&client, &PushClient::methodResponse);
        client.bindChannel();
        QTRY_COMPARE(answered.size(), 1);
        QCOMPARE(answered.at(0).at(0).toString(), QStringLiteral("bind"));
        QVERIFY(answered.at(0).at(1).toMap().contains("error_code"));
    }

    // One instance holds the home's socket; a second sees it live, takes it
    // over once the first is gone, and payloads sent meanwhile reach the holder.
    void localSocketReachesTheRunningInstance()
    {
        auto first = std::make_unique<PushClient>();
        QVERIFY(first->listen());
        PushClient second;
        QVERIFY(!second.listen());

        QSignalSpy received(first.get(), &PushClient::notificationReceived);
        PushClient::Delivery delivered = PushClient::Delivery::NoInstance;
        std::thread sender([&] { delivered = PushClient::sendToRunningInstance({{"msg_type", "3"}, {"title", "T"}}); });
        QTRY_COMPARE(received.size(), 1);
        sender.join();
        QCOMPARE(delivered, PushClient::Delivery::Taken);
        QCOMPARE(received.at(0).at(0).toMap().value("title").toString(), QStringLiteral("T"));

        first.reset();
        QVERIFY(second.listen());
    }

    // A URL handed to the running instance arrives as the URL given, not as a payload.
    void urlReachesTheRunningInstance()
    {
        PushClient running;
        QVERIFY(running.listen());
        QSignalSpy urls(&running, &PushClient::urlReceived);
        QSignalSpy payloads(&running, &PushClient::notificationReceived);
        const QUrl url(QStringLiteral("wx12345://oauth?code=a b&state=澜屿#x"));
        PushClient::Delivery delivered = PushClient::Delivery::NoInstance;
        std::thread sender([&] { delivered = PushClient::sendUrlToRunningInstance(url); });
        QTRY_COMPARE(urls.size(), 1);
        sender.join();
        QCOMPARE(delivered, PushClient::Delivery::Taken);
        QCOMPARE(urls.at(0).at(0).toUrl(), url);
        QCOMPARE(payloads.size(), 0);
    }

    // A line longer than the socket takes is answered with a refusal, not
    // taken for a missing instance.
    void overlongLineIsRefused()
    {
        PushClient running;
        QVERIFY(running.listen());
        QSignalSpy urls(&running, &PushClient::urlReceived);
        const QUrl url(QStringLiteral("wb987://response?code=") + QString(100 * 1024, QLatin1Char('a')));
        PushClient::Delivery delivered = PushClient::Delivery::NoInstance;
        std::thread sender([&] { delivered = PushClient::sendUrlToRunningInstance(url); });
        QTRY_VERIFY(delivered != PushClient::Delivery::NoInstance);
        sender.join();
        QCOMPARE(delivered, PushClient::Delivery::Refused);
        QCOMPARE(urls.size(), 0);
    }

    // A launch with a message and a URL hands both to the running instance, the message first.
    void executableForwardsItsUrl()
    {
        HomeLock home(Sandbox::homeDirectory()); // this process is the app holding the home
        QCOMPARE(home.tryLock(), HomeLock::State::Held);
        PushClient running;
        QVERIFY(running.listen());
        QStringList order;
        connect(&running, &PushClient::notificationReceived, this, [&](const QVariantMap &) { order << "push"; });
        connect(&running, &PushClient::urlReceived, this, [&](const QUrl &url) { order << url.toString(); });
        QTemporaryDir dir;
        const QString file = writeFile(dir, "push.json", R"({"msg_type":"3","title":"T"})");

        for (const QStringList &arguments : {QStringList{"--open-url", "tencent100://qzapp/mqzone/0"},
                                             QStringList{"--push", file, "--open-url", "wb987://response?id=1"}}) {
            order.clear();
            QProcess reader;
            reader.start(lanyu::test::paths::reader(), arguments);
            QTRY_COMPARE_WITH_TIMEOUT(order.size(), arguments.size() / 2, 15000);
            QVERIFY(reader.state() == QProcess::NotRunning || reader.waitForFinished(15000));
            QCOMPARE(reader.exitCode(), 0);
            QCOMPARE(order.last(), arguments.last());
        }
        QCOMPARE(order, (QStringList{"push", "wb987://response?id=1"}));
    }

    void executableForwardsItsPayload()
    {
        HomeLock home(Sandbox::homeDirectory()); // this process is the app holding the home
        QCOMPARE(home.tryLock(), HomeLock::State::Held);
        PushClient running;
        QVERIFY(running.listen());
        QSignalSpy received(&running, &PushClient::notificationReceived);
        QTemporaryDir dir;
        const QString file = writeFile(dir, "push.json", R"({"msg_type":"4","article_id":"1001"})");

        QProcess reader;
        reader.start(lanyu::test::paths::reader(), {"--push", file});
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 15000);
        // It may have exited while the wait above ran the event loop, and
        // waitForFinished() is false for a process that has already finished.
        QVERIFY(reader.state() == QProcess::NotRunning || reader.waitForFinished(15000));
        QCOMPARE(reader.exitCode(), 0);
        QCOMPARE(received.at(0).at(0).toMap().value("article_id").toString(), QStringLiteral("1001"));

        QProcess broken;
        broken.start(lanyu::test::paths::reader(), {"--push", writeFile(dir, "bad.json", "{")});
        QVERIFY(broken.waitForFinished(15000));
        QCOMPARE(broken.exitCode(), 2);
        QVERIFY(broken.readAllStandardError().contains("bad.json"));
    }

    // The socket lies in the home, in a folder only the user can enter, by
    // whatever path the home is named; a home too deep for a socket there
    // has one in the session's runtime folder when that is the user's alone,
    // else none (and says so).
    void socketPlace_data()
    {
        QTest::addColumn<bool>("longHome");
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("place");
        QTest::newRow("in the home") << false << QString() << QStringLiteral("home");
        QTest::newRow("in the home, with a runtime folder")
            << false << QStringLiteral("private") << QStringLiteral("home");
        QTest::newRow("long home: the runtime folder")
            << true << QStringLiteral("private") << QStringLiteral("runtime");
        QTest::newRow("long home, runtime folder open to others")
            << true << QStringLiteral("open") << QStringLiteral("none");
        QTest::newRow("long home, runtime folder a link") << true << QStringLiteral("link") << QStringLiteral("none");
        QTest::newRow("long home, another user's runtime folder")
            << true << QStringLiteral("other") << QStringLiteral("none");
        QTest::newRow("long home, no runtime folder") << true << QString() << QStringLiteral("none");
    }
    void socketPlace()
    {
        QFETCH(bool, longHome);
        QFETCH(QString, runtime);
        QFETCH(QString, place);
        if (runtime == QLatin1String("other") && !lanyu::test::canActAsOtherUser())
            QSKIP("only root can give a folder to another user");
        OwnHome own(longHome, false);
        QTemporaryDir runtimeRoot; // 0700, this user's
        QString folder = runtimeRoot.path();
        if (runtime == QLatin1String("open")) {
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
        } else if (runtime == QLatin1String("link")) {
            folder = runtimeRoot.filePath(QStringLiteral("link")); // to a folder that would do
            QVERIFY(QFile::link(runtimeRoot.path(), folder));
        } else if (runtime == QLatin1String("other")) {
            folder = runtimeRoot.filePath(QStringLiteral("other"));
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), lanyu::test::OtherUid, lanyu::test::OtherGid), 0);
        }
        if (!runtime.isEmpty())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));

        const QString name = PushClient::socketName();
        PushClient running;
        if (place == QLatin1String("none")) {
            QVERIFY2(name.isEmpty(), qPrintable(name));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot reach the app: the home's path is too long"));
            QVERIFY(!running.listen());
            return;
        }
        if (place == QLatin1String("home"))
            QCOMPARE(name, QFileInfo(own.home).canonicalFilePath() + QStringLiteral("/Library/Sockets/hand-over"));
        else
            QVERIFY2(name.startsWith(folder + QStringLiteral("/lanyu-reader-push-")), qPrintable(name));
        QVERIFY(QFile::encodeName(name).size() <= HandOverSocket::MaxPathBytes);
        QVERIFY(running.listen());
        QVERIFY(S_ISSOCK(modeOf(name)));
        const QString socketFolder = QFileInfo(name).path();
        QVERIFY(S_ISDIR(modeOf(socketFolder)));
        QCOMPARE(modeOf(socketFolder) & 07777, mode_t(0700));
        QCOMPARE(ownerOf(socketFolder), ::geteuid());

        showReaches(running);
    }

    // The socket's folder in the home is the app's own, whatever stood there;
    // another user's folder that holds anything is left as it is, and named.
    void homeSocketFolderIsTheAppsOwn_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::newRow("a folder open to others") << QStringLiteral("open");
        QTest::newRow("another user's empty folder") << QStringLiteral("other");
        QTest::newRow("another user's folder with a file") << QStringLiteral("other, not empty");
        QTest::newRow("a link to a folder outside") << QStringLiteral("link");
    }
    void homeSocketFolderIsTheAppsOwn()
    {
        QFETCH(QString, standing);
        if (standing.startsWith(QLatin1String("other")) && !lanyu::test::canActAsOtherUser())
            QSKIP("only root can give a folder to another user");
        OwnHome own(false, false);
        QTemporaryDir outside;
        const QString folder = own.home + QStringLiteral("/Library/Sockets");
        const QByteArray name = QFile::encodeName(folder);
        const bool kept = standing == QLatin1String("other, not empty");
        if (standing == QLatin1String("link")) {
            QVERIFY(QFile::link(outside.path(), folder));
        } else {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chmod(name.constData(), 0777), 0);
            if (kept)
                QFile(folder + QStringLiteral("/theirs")).open(QIODevice::WriteOnly);
            if (standing.startsWith(QLatin1String("other")))
                QCOMPARE(::chown(name.constData(), lanyu::test::OtherUid, lanyu::test::OtherGid), 0);
        }
        PushClient running;
        if (kept) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("cannot reach the app: the folder %1 is another "
                                                                   "user's \\(uid 65534\\) and not empty")
                                                        .arg(QRegularExpression::escape(folder))));
            QVERIFY(!running.listen());
            QCOMPARE(ownerOf(folder), lanyu::test::OtherUid);
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("/theirs")));
            return;
        }
        QVERIFY(running.listen());
        QVERIFY(S_ISDIR(modeOf(folder)));
        QCOMPARE(modeOf(folder) & 07777, mode_t(0700));
        QCOMPARE(ownerOf(folder), ::geteuid());
        QCOMPARE(QFileInfo(PushClient::socketName()).path(), QFileInfo(folder).canonicalFilePath());
        QVERIFY(QDir(outside.path()).isEmpty());
    }

    // Whatever stands where the socket or its folder belongs and is no
    // socket goes as itself, and the app listens there; a folder with
    // something in it where the socket belongs is left as it is, and named.
    void handOverPlaceIsCleared_data()
    {
        QTest::addColumn<QString>("at"); // below Library/Sockets; empty: the folder itself
        QTest::addColumn<QString>("standing");
        QTest::newRow("a file where the folder belongs") << QString() << QStringLiteral("file");
        QTest::newRow("a file") << QStringLiteral("hand-over") << QStringLiteral("file");
        QTest::newRow("a link to a file outside") << QStringLiteral("hand-over") << QStringLiteral("link");
        QTest::newRow("a named pipe") << QStringLiteral("hand-over") << QStringLiteral("pipe");
        QTest::newRow("an empty folder") << QStringLiteral("hand-over") << QStringLiteral("folder");
        QTest::newRow("a folder with a file") << QStringLiteral("hand-over") << QStringLiteral("full folder");
    }
    void handOverPlaceIsCleared()
    {
        QFETCH(QString, at);
        QFETCH(QString, standing);
        OwnHome own(false, false);
        QTemporaryDir outside;
        const QString target = writeFile(outside, QStringLiteral("target"), "kept");
        const QString folder = own.home + QStringLiteral("/Library/Sockets");
        const QString place = at.isEmpty() ? folder : folder + QLatin1Char('/') + at;
        QVERIFY(QDir().mkpath(QFileInfo(place).path()));
        if (standing == QLatin1String("file")) {
            QFile file(place);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (standing == QLatin1String("link")) {
            QVERIFY(QFile::link(target, place));
        } else if (standing == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(place).constData(), 0600), 0);
        } else {
            QVERIFY(QDir().mkdir(place));
            if (standing == QLatin1String("full folder"))
                QFile(place + QStringLiteral("/inside")).open(QIODevice::WriteOnly);
        }

        PushClient running;
        const QString socket = QFileInfo(folder).canonicalFilePath() + QStringLiteral("/hand-over");
        if (standing == QLatin1String("full folder")) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("cannot reach the app: a folder that is not empty "
                                                                   "stands where the hand-over socket belongs: "
                                                                   "remove %1$")
                                                        .arg(QRegularExpression::escape(socket))));
            QVERIFY(!running.listen());
            QVERIFY(QFileInfo::exists(place + QStringLiteral("/inside")));
            return;
        }
        QVERIFY(running.listen());
        QVERIFY(S_ISSOCK(modeOf(socket)));
        showReaches(running);
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));
    }

    // Another user cannot take the socket's name before the app listens (the
    // first run, after an exit): the app listens, and a later launch on the
    // home reaches it.
    void otherUserCannotTakeTheName_data()
    {
        QTest::addColumn<bool>("inRuntimeFolder");
        QTest::addColumn<bool>("afterAnExit");
        QTest::newRow("in the home, before the first run") << false << false;
        QTest::newRow("in the home, after an exit") << false << true;
        QTest::newRow("in the runtime folder") << true << false;
    }
    void otherUserCannotTakeTheName()
    {
        QFETCH(bool, inRuntimeFolder);
        QFETCH(bool, afterAnExit);
        if (!lanyu::test::canActAsOtherUser())
            QSKIP("only root can act as another user");
        OwnHome own(inRuntimeFolder, true); // only the socket's own folder keeps the other user out
        QTemporaryDir runtime;
        if (inRuntimeFolder)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        if (afterAnExit) {
            PushClient earlier;
            QVERIFY(earlier.listen());
        }
        const QString name = PushClient::socketName();
        QVERIFY(!name.isEmpty());
        const Place place(name);
        lanyu::test::ForkedChild squatter(
            [&](lanyu::test::ForkedChild &child) { return otherUsersListener(child, place, false, 1); });
        QVERIFY(squatter.started());
        QVERIFY2(!squatter.waitReady(10000), "another user took the socket's name");
        QTRY_VERIFY(squatter.hasEnded());
        QCOMPARE(squatter.exitCode(), 101);

        HomeLock home(Sandbox::homeDirectory()); // this process is the app holding the home
        QCOMPARE(home.tryLock(), HomeLock::State::Held);
        PushClient running;
        QVERIFY(running.listen());
        QSignalSpy received(&running, &PushClient::notificationReceived);
        QTemporaryDir dir;
        QProcess reader;
        reader.start(lanyu::test::paths::reader(),
                     {"--push", writeFile(dir, "push.json", R"({"msg_type":"4","article_id":"1001"})")});
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 15000);
        QVERIFY(reader.state() == QProcess::NotRunning || reader.waitForFinished(15000));
        QCOMPARE(reader.exitCode(), 0);
    }

    // A listener of another user's where the app's socket belongs gets
    // nothing: neither a message sent here nor a later launch's URL, which
    // ends with a message and a failure.
    void otherUsersListenerGetsNothing()
    {
        if (!lanyu::test::canActAsOtherUser())
            QSKIP("only root can act as another user");
        OwnHome own(false, false);
        QString error;
        const QString name = HandOverSocket::prepare(Sandbox::homeDirectory(), &error);
        QVERIFY2(!name.isEmpty(), qPrintable(error));
        const Place place(name);
        lanyu::test::ForkedChild impostor(
            [&](lanyu::test::ForkedChild &child) { return otherUsersListener(child, place, true, 2); });
        QVERIFY(impostor.waitReady(10000));

        QCOMPARE(PushClient::sendToRunningInstance({{"msg_type", "3"}, {"title", "T"}}, 2000, 5000),
                 PushClient::Delivery::OtherUser);
        HomeLock home(Sandbox::homeDirectory());
        QCOMPARE(home.tryLock(), HomeLock::State::Held);
        QProcess reader;
        reader.start(lanyu::test::paths::reader(), {"--open-url", "wb987://response?code=secret"});
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.exitCode(), 1);
        const QByteArray err = reader.readAllStandardError();
        QCOMPARE(err.count('\n'), 1);
        const QByteArray message = "another user listens on the socket " + QFile::encodeName(name);
        QVERIFY2(err.contains(message), err.constData());
        QTRY_VERIFY_WITH_TIMEOUT(impostor.hasEnded(), 20000);
        QCOMPARE(impostor.exitCode(), 0); // not a byte
    }

    // Should another user reach the socket all the same (its folder opened),
    // the app neither serves nor answers it.
    void otherUsersConnectionIsNotServed()
    {
        if (!lanyu::test::canActAsOtherUser())
            QSKIP("only root can act as another user");
        OwnHome own(false, true);
        PushClient running;
        QVERIFY(running.listen());
        const QString name = PushClient::socketName();
        const QString folder = QFileInfo(name).path();
        QVERIFY(folder.startsWith(own.root.path() + QLatin1Char('/'))); // nothing outside the test's own is opened
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0777), 0);
        QSignalSpy shown(&running, &PushClient::showRequested);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("a connection of another user \\(uid 65534\\).*closed unanswered"));
        const Place place(name);
        lanyu::test::ForkedChild other([&](lanyu::test::ForkedChild &) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0 || !lanyu::test::becomeOtherUser() ||
                ::connect(fd, reinterpret_cast<const sockaddr *>(&place.address), sizeof place.address) != 0)
                return 101;
            [[maybe_unused]] const ssize_t sent = ::write(fd, "show\n", 5);
            char answer[16];
            pollfd reading{fd, POLLIN, 0};
            int read = 0;
            ssize_t n = 0;
            while (::poll(&reading, 1, 5000) == 1 && (n = ::read(fd, answer, sizeof answer)) > 0)
                read += int(n);
            return qMin(read, 100);
        });
        QTRY_VERIFY_WITH_TIMEOUT(other.hasEnded(), 15000);
        QCOMPARE(other.exitCode(), 0); // no answer
        QCOMPARE(shown.size(), 0);
    }
};

LANYU_TEST(TestPushClient)
#include "tst_push_client.moc"
