/*
 * Tests AnalyticsClient, which records named events with attribute maps and returns them through
 * recordedEvents(). The first test starts a client with a key and an app version, then checks four
 * things: both events come back in order, with their attributes and version; non-ASCII text
 * survives; the log lies under LANYU_HOME; and the key never reaches the log file. The second test
 * sends events from eight threads at once and counts what was recorded.
 */
#include "platform/services/AnalyticsClient.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

#include <thread>
#include <vector>

class TestAnalytics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eventsAreJsonLinesInTheCachesFolder()
    {
        AnalyticsClient client;
        client.start(QStringLiteral("0123456789abcdef01234567"), 1, QString());
        client.setAppVersion(QStringLiteral("1.2.3"));
        QVERIFY(client.isStarted());
        client.event(QStringLiteral("AdClick"), {{"adIdAndName", "42(市政新闻)"}});
        client.event(QStringLiteral("xinwentongji"));

        QVERIFY(AnalyticsClient::logPath().startsWith(qEnvironmentVariable("LANYU_HOME")));
        const QList<QVariantMap> events = AnalyticsClient::recordedEvents();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].value("event").toString(), QStringLiteral("AdClick"));
        QCOMPARE(events[0].value("attributes").toMap().value("adIdAndName").toString(), QStringLiteral("42(市政新闻)"));
        QCOMPARE(events[0].value("version").toString(), QStringLiteral("1.2.3"));
        QCOMPARE(events[1].value("event").toString(), QStringLiteral("xinwentongji"));

        QFile log(AnalyticsClient::logPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(!log.readAll().contains("0123456789abcdef01234567")); // the key stays in memory
    }

    // Events from many threads never share or split a line.
    void concurrentEventsStayWhole()
    {
        // The log is removed first so that the count at the end covers only this test's events.
        QFile::remove(AnalyticsClient::logPath());
        AnalyticsClient client;
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            // Each thread captures client by reference and t by value, so its fifty events are all
            // named e0 through e7.
            threads.emplace_back([&client, t] {
                for (int i = 0; i < 50; ++i)
                    client.event(QStringLiteral("e%1").arg(t), {{"i", i}, {"text", QString(200, QChar(u'新'))}});
            });
        }
        for (auto &thread : threads)
            thread.join();
        // Eight threads times fifty events gives 400; two events merged into one, or one split
        // into two, would change this count.
        QCOMPARE(AnalyticsClient::recordedEvents().size(), 400);
    }
};

LANYU_TEST(TestAnalytics)
#include "tst_analytics.moc"
