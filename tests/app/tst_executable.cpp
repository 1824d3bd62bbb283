#include "support/TestRegistry.h"

#include <QProcess>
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
        process->start(QStringLiteral(LANYU_READER_PATH), arguments);
        return process;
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
        for (const char *option : {"--app-host", "--data-host", "--config"})
            QVERIFY2(out.contains(option), option);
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
