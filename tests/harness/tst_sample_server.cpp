/*
 * Starts two sample servers side by side and checks that each gets a nonzero port of its own,
 * other than 10082. It then checks that one answers a ping on its control path, and that stopping
 * it leaves the other running.
 */
#include "support/SampleServer.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

class TestSampleServerHarness : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsOnAFreeLoopbackPortAndStops()
    {
        lanyu::test::SampleServer a;
        lanyu::test::SampleServer b;
        QVERIFY(a.start());
        QVERIFY(b.start());
        QVERIFY(a.port() > 0);
        QVERIFY(a.port() != b.port());
        QVERIFY(a.port() != 10082);

        QNetworkAccessManager nam;
        // The ping path is resolved against the server's base URL, so the request reaches whatever
        // port that server chose.
        std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(a.baseUrl().resolved(QUrl("__control/ping")))));
        QVERIFY(lanyu::test::waitFor([&] { return reply->isFinished(); }));
        QCOMPARE(reply->error(), QNetworkReply::NoError);

        a.stop();
        QVERIFY(!a.isRunning());
        QVERIFY(b.isRunning());
    }
};

LANYU_TEST(TestSampleServerHarness)
#include "tst_sample_server.moc"
