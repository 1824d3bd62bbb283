#include "platform/services/PushClient.h"
#include "support/BuildPaths.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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

private Q_SLOTS:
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
        const QString socket = pushSocketOf(home);
        QVERIFY(QTest::qWaitFor(
            [&] {
                QLocalSocket probe;
                probe.connectToServer(socket);
                return probe.waitForConnected(100);
            },
            30000));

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
        QVERIFY(QTest::qWaitFor(
            [&] {
                log += reader->readAllStandardOutput() + reader->readAllStandardError();
                return log.contains("push message handled");
            },
            15000));

        // So does a URL handed to the app; the reader's own client takes none.
        std::unique_ptr<QProcess> open(
            run({"--home", home, "--open-url", "wb987://response?code=secret"}, withoutDisplay()));
        QVERIFY(open->waitForFinished(30000));
        QCOMPARE(open->exitCode(), 0);
        QVERIFY(QTest::qWaitFor(
            [&] {
                log += reader->readAllStandardOutput() + reader->readAllStandardError();
                return log.contains("incoming URL (wb987:) handed to the social client, not taken");
            },
            15000));
        QVERIFY(!log.contains("secret"));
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
