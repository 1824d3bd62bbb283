/*
 * Checks how AppOptions::parse reads a command line whose first entry is the program name, and
 * compares the fields it fills: ok with errorText, the screen size, the push file, the URL to
 * open, whether only help or version was asked, Qt's platform, the home, the config file and the
 * host overrides. Each _data slot lays out rows of arguments and expected results, and the slot of
 * the same name fetches one row at a time. displayProblem is given an environment built here from
 * NAME=VALUE strings, not this process's own.
 */
#include "app/AppOptions.h"
#include "support/TestRegistry.h"

#include <QTest>

class TestAppOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only listed sizes are taken, spaced or joined with '='; an unlisted size such as 400x800, or
    // a word, makes parse fail with a message naming the screen. No option at all gives 375x667.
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
        // The program name goes first, as it does on a real command line.
        const AppOptions options = AppOptions::parse(QStringList{"lanyu-reader"} + arguments);
        QCOMPARE(options.ok, ok);
        // A refused row checks only the message, not the screen field.
        if (ok)
            QCOMPARE(options.screen, screen);
        else
            QVERIFY(options.errorText.contains("screen"));
    }

    // Without --push the file is an empty string; both spellings give the path unchanged.
    void push()
    {
        QCOMPARE(AppOptions::parse({"lanyu-reader"}).pushFile, QString());
        QCOMPARE(AppOptions::parse({"lanyu-reader", "--push", "/tmp/p.json"}).pushFile, QStringLiteral("/tmp/p.json"));
        QCOMPARE(AppOptions::parse({"lanyu-reader", "--push=/tmp/p.json"}).pushFile, QStringLiteral("/tmp/p.json"));
    }

    // A URL handed to the app: any address with a scheme, as it is given.
    void openUrl_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("url"); // empty: refused
        // Percent escapes and the query must survive as given, since they are compared as a QUrl.
        QTest::newRow("platform answer") << QStringList{"--open-url", "wx12345://oauth?code=a%20b&state=1"}
                                         << "wx12345://oauth?code=a%20b&state=1";
        QTest::newRow("joined") << QStringList{"--open-url=tencent100://qzapp"} << "tencent100://qzapp";
        QTest::newRow("no scheme") << QStringList{"--open-url", "just words"} << QString();
        QTest::newRow("empty") << QStringList{"--open-url", ""} << QString();
    }
    void openUrl()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, url);
        const AppOptions options = AppOptions::parse(QStringList{"lanyu-reader"} + arguments);
        // An empty expected URL marks a refused row, so ok is expected exactly when the URL is
        // non-empty.
        QCOMPARE(options.ok, !url.isEmpty());
        if (options.ok)
            QCOMPARE(options.openUrl, QUrl(url));
        else
            QVERIFY(options.errorText.contains("--open-url"));
        // With no --open-url the URL stays empty.
        QVERIFY(AppOptions::parse({"lanyu-reader"}).openUrl.isEmpty());
    }

    // Read with no application object: help and version are only noted, Qt's
    // own options pass through to the application object, others are refused.
    void beforeTheApplication_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("infoOnly");
        QTest::addColumn<QString>("platform");
        QTest::newRow("help") << QStringList{"--help"} << true << true << QString();
        QTest::newRow("short help") << QStringList{"-h"} << true << true << QString();
        // --version ends the reading as information only, so the bad 1x1 screen after it is never
        // refused and ok stays true.
        QTest::newRow("version") << QStringList{"--version", "--screen", "1x1"} << true << true << QString();
        QTest::newRow("qt's platform") << QStringList{"-platform", "offscreen", "--screen", "320x480"} << true << false
                                       << "offscreen";
        // Qt's options pass in single-dash, joined and double-dash forms without being refused,
        // and leave platform empty.
        QTest::newRow("qt's others") << QStringList{"-style=fusion", "-reverse", "--qwindowtitle", "t"} << true << false
                                     << QString();
        QTest::newRow("unknown") << QStringList{"--colour", "red"} << false << false << QString();
    }
    void beforeTheApplication()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        QFETCH(bool, infoOnly);
        QFETCH(QString, platform);
        const AppOptions options = AppOptions::parse(QStringList{"lanyu-reader"} + arguments);
        QCOMPARE(options.ok, ok);
        QCOMPARE(options.infoOnly, infoOnly);
        QCOMPARE(options.platform, platform);
        if (!ok)
            QVERIFY(options.errorText.contains("colour"));
    }

    void displayProblem_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("problem");
        // A problem is expected when no display variable is set or one is empty, or when xcb is
        // the only platform chosen; a later offscreen entry after ';', or an explicit -platform,
        // decides instead.
        QTest::newRow("nothing set") << QStringList{} << QStringList{} << true;
        QTest::newRow("X11") << QStringList{} << QStringList{"DISPLAY=:0"} << false;
        QTest::newRow("Wayland") << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false;
        QTest::newRow("empty DISPLAY") << QStringList{} << QStringList{"DISPLAY="} << true;
        QTest::newRow("offscreen") << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
        QTest::newRow("xcb chosen") << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb"} << true;
        QTest::newRow("xcb, then offscreen") << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb;offscreen"} << false;
        QTest::newRow("vnc with its options")
            << QStringList{} << QStringList{"QT_QPA_PLATFORM=vnc:size=375x667"} << false;
        QTest::newRow("-platform over the variable")
            << QStringList{"-platform", "offscreen"} << QStringList{"QT_QPA_PLATFORM=xcb"} << false;
        QTest::newRow("-platform xcb") << QStringList{"-platform", "xcb"} << QStringList{} << true;
    }
    void displayProblem()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(bool, problem);
        QProcessEnvironment env;
        // Each entry splits at its first '=': "QT_QPA_PLATFORM=vnc:size=375x667" gives the name
        // QT_QPA_PLATFORM and the value "vnc:size=375x667", and "DISPLAY=" an empty value.
        for (const QString &entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        const QString text = AppOptions::parse(QStringList{"lanyu-reader"} + arguments).displayProblem(env);
        QCOMPARE(!text.isEmpty(), problem);
        if (problem) {
            // The text must stay on one line and name both the variable and xvfb-run.
            QVERIFY(text.contains("DISPLAY") && text.contains("xvfb-run"));
            QVERIFY(!text.contains(QLatin1Char('\n')));
        }
    }

    void home()
    {
        // Without --home the home is an empty string.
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
        // Port 0, a URL with a scheme and an empty value are each refused with the HOST[:PORT]
        // form in the message.
        QTest::newRow("bad port") << QStringList{"--app-host", "127.0.0.1:0"} << false << QVariantMap{};
        QTest::newRow("url") << QStringList{"--data-host", "http://h/"} << false << QVariantMap{};
        QTest::newRow("empty") << QStringList{"--app-host", ""} << false << QVariantMap{};
    }
    void hosts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        QFETCH(QVariantMap, overrides);
        // --config comes first, so configFile must be kept even when a later host option is
        // refused.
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
