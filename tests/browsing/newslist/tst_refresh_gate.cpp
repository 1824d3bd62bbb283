/*
 * Tests the per-channel refresh gate, which keeps each channel's last refresh time, in seconds
 * since the epoch with six decimals, in a property-list file at Gate::filePath(). init deletes
 * that file before every slot, so each case starts without it. Each call uses a new Gate object,
 * so the file is the only state carried between calls. The raw-byte helpers let a case prove that
 * the gate left the file byte-for-byte unchanged.
 */
#include "browsing/newslist/HPNewsContentLastRefreshOperation.h"
#include "platform/core/BoundedFile.h"
#include "support/TestRegistry.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

namespace {

using Gate = HPNewsContentLastRefreshOperation;

// Yields empty bytes when the file cannot be opened.
QByteArray fileBytes()
{
    QFile file(Gate::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncating ensures shorter content fully replaces what was there.
void writeFile(const QByteArray &bytes)
{
    QFile file(Gate::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Milliseconds since the epoch become fractional seconds, the unit the gate stores.
double nowSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace

// The per-channel refresh gate and its file.
class TestRefreshGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QFile::remove(Gate::filePath()); }

    void missingFileIsCreatedEmptyThenRecordsTheChannel()
    {
        QVERIFY(!QFile::exists(Gate::filePath()));
        // A missing file reads as an empty dictionary, not as a failed read, and the read creates
        // the file.
        const auto empty = Gate().getSettingDataArray();
        QVERIFY(empty && empty->isEmpty());
        QVERIFY(QFile::exists(Gate::filePath()));

        const double before = nowSeconds();
        // The first call for channel 12 allows the refresh and records the current time under key
        // "12".
        QVERIFY(Gate().enoughTimeToRefreshWith(12));
        const auto dict = Gate().getSettingDataArray();
        QVERIFY(dict);
        const QString stamp = dict->value(QStringLiteral("12"));
        QVERIFY(stamp.contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d{6}$"))));
        QVERIFY(qAbs(stamp.toDouble() - before) < 5);
        // At once again: too soon, also for a new gate object.
        QVERIFY(!Gate().enoughTimeToRefreshWith(12));
        // Channels are independent.
        QVERIFY(Gate().enoughTimeToRefreshWith(13));
    }

    // The threshold is 1800 seconds: 1799.5 is refused and 1800 is allowed. A recorded time in the
    // future is refused.
    void recordedTimes_data()
    {
        QTest::addColumn<double>("ago");
        QTest::addColumn<bool>("answer");
        QTest::newRow("1799.5 s ago") << 1799.5 << false;
        QTest::newRow("1800 s ago") << 1800.0 << true;
        QTest::newRow("a day ago") << 86400.0 << true;
        QTest::newRow("just now") << 0.0 << false;
        QTest::newRow("in the future") << -600.0 << false;
    }
    void recordedTimes()
    {
        QFETCH(double, ago);
        QFETCH(bool, answer);
        // "%f" writes six decimals, the same format the gate writes.
        const QString recorded = QString::asprintf("%f", nowSeconds() - ago);
        writeFile(Gate::writePropertyList({{QStringLiteral("7"), recorded}, {QStringLiteral("8"), "1.000000"}}));
        const QByteArray before = fileBytes();
        QCOMPARE(Gate().enoughTimeToRefreshWith(7), answer);
        const auto dict = Gate().getSettingDataArray();
        QVERIFY(dict);
        QCOMPARE(dict->value(QStringLiteral("8")), QStringLiteral("1.000000"));
        // When allowed, the gate rewrites channel 7 to now and keeps channel 8. When refused, the
        // file is untouched.
        if (answer)
            QVERIFY(qAbs(dict->value(QStringLiteral("7")).toDouble() - nowSeconds()) < 5);
        else
            QCOMPARE(fileBytes(), before);
    }

    // For every unreadable file, reading yields no dictionary, the gate always allows, and even an
    // explicit record leaves the file as it was.
    void unreadableFileAlwaysAllowsAndStaysAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not xml") << QByteArray("garbage");
        QTest::newRow("an array") << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
        QTest::newRow("nested value") << QByteArray("<plist version=\"1.0\"><dict><key>7</key><dict/></dict></plist>");
        QTest::newRow("truncated") << Gate::writePropertyList({{"7", "1.0"}}).left(60);
        // A whole list, spaces after it, larger than any the app writes.
        const QByteArray list = Gate::writePropertyList({{"7", "1.0"}});
        // Spaces pad a valid list to one byte past BoundedFile::RecordMaxBytes.
        QTest::newRow("past the size bound") << list + QByteArray(BoundedFile::RecordMaxBytes + 1 - list.size(), ' ');
    }
    void unreadableFileAlwaysAllowsAndStaysAsItWas()
    {
        QFETCH(QByteArray, bytes);
        writeFile(bytes);
        QVERIFY(!Gate().getSettingDataArray());
        QVERIFY(Gate().enoughTimeToRefreshWith(7));
        QVERIFY(Gate().enoughTimeToRefreshWith(7));
        Gate().refreshLastRefreshTimeWith(7);
        QCOMPARE(fileBytes(), bytes);
    }

    // A stored time 9999 seconds in the future is still replaced by now.
    void refreshLastRefreshTimeRecordsUnconditionally()
    {
        writeFile(Gate::writePropertyList({{QStringLiteral("3"), QString::asprintf("%f", nowSeconds() + 9999)}}));
        Gate().refreshLastRefreshTimeWith(3);
        QVERIFY(qAbs(Gate().getSettingDataArray()->value(QStringLiteral("3")).toDouble() - nowSeconds()) < 5);
    }

    void propertyListRoundTrip()
    {
        // Ampersand, angle brackets and quote must survive writing and reading back unchanged.
        const Gate::Dictionary dict{{"1", "1700000000.123456"}, {"144", "&<>\""}};
        QCOMPARE(Gate::readPropertyList(Gate::writePropertyList(dict)), std::optional(dict));
        const QByteArray text = Gate::writePropertyList(dict);
        QVERIFY(text.contains("<!DOCTYPE plist"));
        QVERIFY(text.contains("<key>144</key>"));
    }
};

LANYU_TEST(TestRefreshGate)
#include "tst_refresh_gate.moc"
