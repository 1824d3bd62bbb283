#include "app/AppOptions.h"
#include "support/TestRegistry.h"

#include <QTest>

class TestAppOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void screen_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QSize>("screen");
        QTest::newRow("default") << QStringList{} << true << QSize(375, 667);
        QTest::newRow("320x480") << QStringList{"--screen", "320x480"} << true << QSize(320, 480);
        QTest::newRow("320x568") << QStringList{"--screen", "320x568"} << true << QSize(320, 568);
        QTest::newRow("414x736") << QStringList{"--screen=414x736"} << true << QSize(414, 736);
        QTest::newRow("unsupported") << QStringList{"--screen", "400x800"} << false << QSize();
        QTest::newRow("garbage") << QStringList{"--screen", "big"} << false << QSize();
    }
    void screen()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        QFETCH(QSize, screen);
        const AppOptions options = AppOptions::parse(QStringList{"lanyu-reader"} + arguments);
        QCOMPARE(options.ok, ok);
        if (ok)
            QCOMPARE(options.screen, screen);
        else
            QVERIFY(options.errorText.contains("screen"));
        // The reading made before the application exists agrees.
        QCOMPARE(AppOptions::startScreen(QStringList{"lanyu-reader"} + arguments), ok ? screen : QSize());
    }

    void push()
    {
        QCOMPARE(AppOptions::parse({"lanyu-reader"}).pushFile, QString());
        QCOMPARE(AppOptions::parse({"lanyu-reader", "--push", "/tmp/p.json"}).pushFile, QStringLiteral("/tmp/p.json"));
        // A push launch shows no start screen.
        QCOMPARE(AppOptions::startScreen({"lanyu-reader", "--screen", "320x480", "--push", "/tmp/p.json"}), QSize());
        QCOMPARE(AppOptions::startScreen({"lanyu-reader", "--push=/tmp/p.json"}), QSize());
    }

    void home()
    {
        QCOMPARE(AppOptions::parse({"lanyu-reader"}).home, QString());
        QCOMPARE(AppOptions::parse({"lanyu-reader", "--home", "/tmp/x"}).home, QStringLiteral("/tmp/x"));
    }

    void hosts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariantMap>("overrides");
        QTest::newRow("none") << QStringList{} << true << QVariantMap{};
        QTest::newRow("both") << QStringList{"--app-host", "127.0.0.1:18082", "--data-host=127.0.0.1"} << true
                              << QVariantMap{{"appHost", "127.0.0.1:18082"}, {"dataHost", "127.0.0.1"}};
        QTest::newRow("bad port") << QStringList{"--app-host", "127.0.0.1:0"} << false << QVariantMap{};
        QTest::newRow("url") << QStringList{"--data-host", "http://h/"} << false << QVariantMap{};
        QTest::newRow("empty") << QStringList{"--app-host", ""} << false << QVariantMap{};
    }
    void hosts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        QFETCH(QVariantMap, overrides);
        const AppOptions options = AppOptions::parse(QStringList{"lanyu-reader", "--config", "/c.json"} + arguments);
        QCOMPARE(options.ok, ok);
        QCOMPARE(options.configFile, QStringLiteral("/c.json"));
        if (ok)
            QCOMPARE(options.settingOverrides(), overrides);
        else
            QVERIFY(options.errorText.contains("HOST[:PORT]"));
    }
};

LANYU_TEST(TestAppOptions)
#include "tst_app_options.moc"
