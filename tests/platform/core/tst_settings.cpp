/*
 * Checks the settings layer: parsing of "host[:port]" text and a load that layers a defaults JSON
 * file, a user JSON file and command-line overrides. It also checks that a failed load keeps the
 * values from before. initTestCase fills the shared settings from the defaults file in the source
 * tree. The last two tests read those shared settings and expect the shipped values to have the
 * shapes the services need. They also expect describe() and Log::masked to hide every secret.
 */
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "support/BuildPaths.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns the path even when the file could not be opened, and writes the bytes as given, so
// malformed JSON can be written for the failure rows.
QString writeJson(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostsTakeAnOptionalPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("authority"); // with 10082 as the default port
        // A bare name gets the default port passed to authority: 10082 here.
        QTest::newRow("name") << "news.lanyu.example" << true << "news.lanyu.example:10082";
        QTest::newRow("name and port") << "127.0.0.1:18082" << true << "127.0.0.1:18082";
        QTest::newRow("ipv6 and port") << "[::1]:8080" << true << "[::1]:8080";
        // A bracketed IPv6 address without a port also takes the default, and its brackets are
        // kept.
        QTest::newRow("ipv6") << "[::1]" << true << "[::1]:10082";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("colon without port") << "host:" << false << "";
        // Port 0 and 65536 both fall outside 1 to 65535 and are rejected.
        QTest::newRow("port 0") << "host:0" << false << "";
        QTest::newRow("port too big") << "host:65536" << false << "";
        QTest::newRow("scheme") << "http://host" << false << "";
        QTest::newRow("path") << "host:80/x" << false << "";
        QTest::newRow("space") << "a host" << false << "";
        QTest::newRow("user part") << "me@host" << false << "";
    }

    void hostsTakeAnOptionalPort()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, authority);
        // An empty optional means rejection, and authority is then never called.
        const std::optional<HostPort> host = HostPort::parse(text);
        QCOMPARE(bool(host), ok);
        if (ok)
            QCOMPARE(host->authority(Settings::DefaultAppPort), authority);
    }

    void userFileAndCommandLineOverrideTheDefaults()
    {
        QTemporaryDir dir;
        const QString defaults = writeJson(
            dir, QStringLiteral("defaults.json"),
            "{\"appHost\": \"app.example\", \"dataHost\": \"data.example\", \"sign\": \"ABCDEFGHIJKLMNOP\", "
            "\"probeHost\": \"\", \"requestTimeoutSeconds\": 60, \"appStoreUrl\": \"https://store.example/a\"}");
        // The user file overrides only dataHost and the timeout. The timeout of 2.5 seconds comes
        // out as 2500 ms.
        const QString user = writeJson(dir, QStringLiteral("user.json"),
                                       "{\"dataHost\": \"127.0.0.1:9000\", \"requestTimeoutSeconds\": 2.5}");
        Settings settings;
        QString error;
        // The override map wins over both files for appHost.
        QVERIFY2(settings.load(defaults, user, {{Settings::AppHost, QStringLiteral("127.0.0.1:18082")}}, &error),
                 qPrintable(error));
        QCOMPARE(settings.appServerUrl(QStringLiteral("/reader-web/servlet/MyServlet.do")),
                 QUrl(QStringLiteral("http://127.0.0.1:18082/reader-web/servlet/MyServlet.do")));
        // The data address gets no default port, unlike the app host, so "data.example" stays
        // portless on reload below.
        QCOMPARE(settings.dataBaseAddress(), QStringLiteral("http://127.0.0.1:9000"));
        QCOMPARE(settings.requestTimeoutMs(), 2500);
        QCOMPARE(settings.string(Settings::AppStoreUrl), QStringLiteral("https://store.example/a"));
        // An empty probe host probes the application server.
        QCOMPARE(settings.probeHost().authority(0), QStringLiteral("127.0.0.1:18082"));

        // Reloading with only the defaults drops the earlier user file and overrides, so each load
        // starts again from its inputs.
        QVERIFY(settings.load(defaults, {}, {}, &error));
        QCOMPARE(settings.appServerUrl(QStringLiteral("/x")), QUrl(QStringLiteral("http://app.example:10082/x")));
        QCOMPARE(settings.dataBaseAddress(), QStringLiteral("http://data.example"));
        // Even with 0 passed as the default, the app host's own default 10082 shows up, so the
        // fallback probe host carries the app port.
        QCOMPARE(settings.probeHost().authority(0), QStringLiteral("app.example:10082"));
    }

    void aBadFileOrHostLeavesTheValuesAsTheyWere_data()
    {
        QTest::addColumn<QByteArray>("userContent");
        QTest::addColumn<QString>("appHostOverride");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("not json") << QByteArray("{appHost") << QString() << "not a JSON object";
        QTest::newRow("json array") << QByteArray("[1]") << QString() << "not a JSON object";
        // 99999 is above the port range; the error names the key that failed.
        QTest::newRow("bad host in file") << QByteArray("{\"dataHost\": \"x:99999\"}") << QString() << "dataHost";
        // A space makes the command-line host invalid, so even an empty user file cannot save the
        // load.
        QTest::newRow("bad host on command line") << QByteArray("{}") << "a b"
                                                  << "appHost";
    }

    void aBadFileOrHostLeavesTheValuesAsTheyWere()
    {
        QFETCH(QByteArray, userContent);
        QFETCH(QString, appHostOverride);
        QFETCH(QString, errorPart);
        QTemporaryDir dir;
        const QString defaults = writeJson(dir, QStringLiteral("d.json"), "{\"appHost\": \"a\", \"dataHost\": \"b\"}");
        const QString user = writeJson(dir, QStringLiteral("u.json"), userContent);
        Settings settings;
        // The first load sets appHost "a" and dataHost "b", which the failing loads below must
        // leave in place.
        QVERIFY(settings.load(defaults));
        QVariantMap overrides;
        if (!appHostOverride.isEmpty())
            overrides.insert(Settings::AppHost, appHostOverride);
        QString error;
        QVERIFY(!settings.load(defaults, user, overrides, &error));
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        QCOMPARE(settings.string(Settings::AppHost), QStringLiteral("a"));
        // A missing defaults file fails too, and the values from before are still kept.
        QVERIFY(!settings.load(dir.filePath(QStringLiteral("missing.json")), {}, {}, &error));
        QCOMPARE(settings.string(Settings::DataHost), QStringLiteral("b"));
    }

    // QTest runs this before any test function, so the shared settings are filled before the two
    // tests that read them.
    void initTestCase()
    {
        // This program links only the platform library, not the app's resources:
        // load the same defaults file from the source tree.
        QString error;
        QVERIFY2(
            Settings::shared().load(lanyu::test::paths::sourceDir() + QStringLiteral("/resources/config/defaults.json"),
                                    {}, {}, &error),
            qPrintable(error));
    }

    void defaultsHaveTheShapesTheServicesExpect()
    {
        Settings &settings = Settings::shared();
        QCOMPARE(settings.appHost().portOr(Settings::DefaultAppPort), 10082);
        const QList<std::pair<QString, QString>> shapes{
            {Settings::Sign, QStringLiteral("[A-Za-z0-9]{16}")},
            {Settings::ShareServiceKey, QStringLiteral("[0-9a-f]{12}")},
            {Settings::WeiboAppKey, QStringLiteral("[0-9]{10}")},
            {Settings::WeiboAppSecret, QStringLiteral("[0-9a-f]{32}")},
            {Settings::QQAppId, QStringLiteral("[0-9]{10}")},
            {Settings::QQAppKey, QStringLiteral("[A-Za-z0-9]{16}")},
            {Settings::WeixinAppId, QStringLiteral("wx[0-9a-f]{16}")},
            {Settings::WeixinAppSecret, QStringLiteral("[0-9a-f]{32}")},
            {Settings::AnalyticsKey, QStringLiteral("[0-9a-f]{24}")},
        };
        for (const auto &[key, shape] : shapes) {
            // The anchored pattern makes the whole value match, so a longer or shorter key fails.
            const QRegularExpression re(QRegularExpression::anchoredPattern(shape));
            QVERIFY2(re.match(settings.string(key)).hasMatch(), qPrintable(key));
        }
        QVERIFY(QUrl(settings.string(Settings::WeiboRedirectUrl)).isValid());
        // The shipped requestTimeoutSeconds must work out to 60000 ms.
        QCOMPARE(settings.requestTimeoutMs(), 60000);
    }

    void descriptionsNeverShowSecrets()
    {
        Settings &settings = Settings::shared();
        const QString description = settings.describe();
        for (const QString &key : Settings::secretKeys()) {
            const QString secret = settings.string(key);
            // An empty secret would make the contains check below pass trivially, so each secret
            // must be non-empty.
            QVERIFY2(!secret.isEmpty(), qPrintable(key));
            QVERIFY2(!description.contains(secret), qPrintable(key));
            // Each secret key is still listed, with its value replaced by four asterisks.
            QVERIFY(description.contains(key + QStringLiteral(" = ****")));
        }
        QVERIFY(description.contains(settings.string(Settings::QQAppId))); // ids are not secret
        // A secret set later is masked as well, also inside other values.
        settings.setValue(Settings::Sign, QStringLiteral("Zz9Yy8Xx7Ww6Vv5U"));
        // The new secret is embedded in a URL to show that masking also covers values that only
        // contain it.
        settings.setValue(Settings::AppStoreUrl, QStringLiteral("https://s.example/?k=Zz9Yy8Xx7Ww6Vv5U"));
        QVERIFY(!settings.describe().contains(QStringLiteral("Zz9Yy8Xx7Ww6Vv5U")));
        // Log::masked masks the secret inside arbitrary text and keeps the surrounding characters.
        QCOMPARE(Log::masked(QStringLiteral("sign=Zz9Yy8Xx7Ww6Vv5U;")), QStringLiteral("sign=****;"));
    }
};

LANYU_TEST(TestSettings)
#include "tst_settings.moc"
