#include "platform/core/HomeLock.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/PushClient.h"
#include "support/BuildPaths.h"
#include "support/TestRegistry.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <thread>

#include <sys/stat.h>

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return file.fileName();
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
};

LANYU_TEST(TestPushClient)
#include "tst_push_client.moc"
