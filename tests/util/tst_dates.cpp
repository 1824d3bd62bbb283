/*
 * Tests the date helpers: VqDateTool reading and writing the fixed 14-digit server text, its
 * refusal of malformed text, its independence from the default locale, the relative-time ladder in
 * worded and numeric form, the short form, and the plural suffix helper. The ladder and short form
 * measure from the fixed moment now. ClockAt pins the current time for tests that read the clock.
 * cleanup puts back the C locale after every test.
 */
#include "support/ClockAt.h"
#include "support/TestRegistry.h"
#include "util/TimeAgo.h"
#include "util/VqDateTool.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>

namespace {
// The fixed moment that the relative rows measure back from, in local time.
const QDateTime now(QDate(2026, 3, 15), QTime(8, 0, 0));
}

class TestDates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // serverTextIgnoresTheLocale changes the default locale, which would leak into later tests
    // without this.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void serverTextReadsFieldByField()
    {
        // Fields are read in the order year, month, day, hour, minute, second, two digits each
        // after the four-digit year, and the result is in local time.
        const QDateTime date = VqDateTool::StringToDate("20260709214305");
        QVERIFY(date.isValid());
        QCOMPARE(date.timeSpec(), Qt::LocalTime);
        QCOMPARE(date, QDateTime(QDate(2026, 7, 9), QTime(21, 43, 5)));
        QCOMPARE(VqDateTool::formatDate(date, "yyyyMMddHHmmss"), QStringLiteral("20260709214305"));
        QCOMPARE(VqDateTool::formatDate(date, "yyyy-MM-dd HH:mm:ss"), QStringLiteral("2026-07-09 21:43:05"));
        // paseDateTime reads server text and writes it back in another pattern.
        QCOMPARE(VqDateTool::paseDateTime("20260709214305", "yyyy-MM-dd"), QStringLiteral("2026-07-09"));
    }

    void nowTextRoundTrips()
    {
        // The clock's milliseconds are lost in the 14-digit text, so the round trip returns whole
        // seconds.
        const lanyu::test::ClockAt clock(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678)));
        const QString text = VqDateTool::createNowDateTime();
        QCOMPARE(text, QStringLiteral("20260102030405"));
        QCOMPARE(VqDateTool::StringToDate(text), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    }

    // Every row breaks the fixed format: 13 or 15 characters, spaces, out-of-range fields,
    // non-ASCII digits or separators. All three readers then give an invalid date or null text.
    void badServerText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("short") << "2026070921430";
        QTest::newRow("long") << "202607092143055";
        QTest::newRow("one-digit fields") << "2026 7 9214305";
        QTest::newRow("month 13") << "20261309214305";
        QTest::newRow("30 February") << "20260230120000";
        QTest::newRow("hour 24") << "20260709244305";
        QTest::newRow("letters") << "2026070921430x";
        // Digits from another script are refused even though each one is a digit character.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٢٠٢٦٠٧٠٩٢١٤٣٠٥");
        QTest::newRow("with separators") << "2026-07-09 21:4";
    }
    void badServerText()
    {
        QFETCH(QString, text);
        QVERIFY(!VqDateTool::StringToDate(text).isValid());
        QVERIFY(VqDateTool::createErlierDate(text).isNull());
        QVERIFY(VqDateTool::paseDateTime(text, "yyyy").isNull());
    }

    // An invalid date formats to null text, not to an empty string.
    void noDateFormatsToNull() { QVERIFY(VqDateTool::formatDate(QDateTime(), "yyyy").isNull()); }

    // Another calendar or other digits in the reader's locale must not change
    // what goes to and comes from the server.
    void serverTextIgnoresTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("Arabic, Egypt") << "ar_EG";
        QTest::newRow("Persian") << "fa_IR";
        QTest::newRow("Thai") << "th_TH";
        QTest::newRow("Japanese") << "ja_JP";
    }
    // The default locale changes before each call, and the server text both ways stays plain ASCII
    // digits.
    void serverTextIgnoresTheLocale()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        const QDateTime date(QDate(2026, 7, 9), QTime(21, 43, 5));
        QCOMPARE(VqDateTool::formatDate(date, "yyyyMMddHHmmss"), QStringLiteral("20260709214305"));
        QCOMPARE(VqDateTool::StringToDate("20260709214305"), date);
        QVERIFY(QRegularExpression("^\\d{14}$").match(VqDateTool::createNowDateTime()).hasMatch());
    }

    // Rows under 3 s read like the same moment. Seconds run to 59 s, 60–119 s take a one-minute
    // form, hours run from 3600 s, and 24–47 h give a word in the worded form but a one-day count
    // in the numeric one. From 7 days on, weeks, months and years follow the same pattern.
    void ladder_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("other");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("numeric");
        // The moment the given number of seconds before now.
        const auto ago = [](qint64 seconds) { return now.addSecs(-seconds); };
        QTest::newRow("same moment") << now << now << "刚刚"
                                     << "刚刚";
        QTest::newRow("2 s") << ago(2) << now << "刚刚"
                             << "刚刚";
        QTest::newRow("3 s") << ago(3) << now << "3 秒前"
                             << "3 秒前";
        QTest::newRow("59 s") << ago(59) << now << "59 秒前"
                              << "59 秒前";
        QTest::newRow("90 s") << ago(90) << now << "1分钟前"
                              << "1分钟前";
        QTest::newRow("2 min") << ago(120) << now << "2 分钟前"
                               << "2 分钟前";
        QTest::newRow("59 min 59 s") << ago(3599) << now << "59 分钟前"
                                     << "59 分钟前";
        QTest::newRow("1 h") << ago(3600) << now << "1小时前"
                             << "1小时前";
        QTest::newRow("1 h 59 min") << ago(7140) << now << "1小时前"
                                    << "1小时前";
        QTest::newRow("2 h") << ago(7200) << now << "2 小时前"
                             << "2 小时前";
        QTest::newRow("23 h") << ago(23 * 3600) << now << "23 小时前"
                              << "23 小时前";
        // An hour on the previous calendar day, 9 h back, still counts in hours: below 24 h only
        // the elapsed time matters.
        QTest::newRow("23:00 yesterday at 08:00") << QDateTime(QDate(2026, 3, 14), QTime(23, 0)) << now << "9 小时前"
                                                  << "9 小时前";
        QTest::newRow("24 h") << ago(24 * 3600) << now << "昨天"
                              << "1天前";
        QTest::newRow("25 h") << ago(25 * 3600) << now << "昨天"
                              << "1天前";
        QTest::newRow("47 h") << ago(47 * 3600) << now << "昨天"
                              << "1天前";
        QTest::newRow("48 h") << ago(48 * 3600) << now << "2 天前"
                              << "2 天前";
        QTest::newRow("6 days") << now.addDays(-6) << now << "6 天前"
                                << "6 天前";
        QTest::newRow("7 days") << now.addDays(-7) << now << "上周"
                                << "1 周前";
        QTest::newRow("10 days") << now.addDays(-10) << now << "上周"
                                 << "1 周前";
        QTest::newRow("14 days") << now.addDays(-14) << now << "2 周前"
                                 << "2 周前";
        QTest::newRow("1 Jan to 5 Feb") << QDateTime(QDate(2026, 1, 1), QTime(8, 0))
                                        << QDateTime(QDate(2026, 2, 5), QTime(8, 0)) << "上个月"
                                        << "1月前";
        // Only 28 days apart but in consecutive months, and still one month, whereas 14 days
        // already counts as two weeks.
        QTest::newRow("31 Jan to 28 Feb")
            << QDateTime(QDate(2026, 1, 31), QTime(8, 0)) << QDateTime(QDate(2026, 2, 28), QTime(8, 0)) << "上个月"
            << "1月前";
        QTest::newRow("3 months") << now.addMonths(-3) << now << "3 月前"
                                  << "3 月前";
        QTest::newRow("13 months") << now.addMonths(-13) << now << "去年"
                                   << "1年前";
        QTest::newRow("23 months") << now.addMonths(-23) << now << "去年"
                                   << "1年前";
        QTest::newRow("2 years") << now.addYears(-2) << now << "2 年前"
                                 << "2 年前";
        // 365 days from a leap day still counts as one year.
        QTest::newRow("29 Feb to 28 Feb")
            << QDateTime(QDate(2024, 2, 29), QTime(8, 0)) << QDateTime(QDate(2025, 2, 28), QTime(8, 0)) << "去年"
            << "1年前";
        // A time after the other one reads the same as that far in the past.
        QTest::newRow("5 min in the future") << now.addSecs(300) << now << "5 分钟前"
                                             << "5 分钟前";
        // An invalid date reads as the same moment.
        QTest::newRow("no date") << QDateTime() << now << "刚刚"
                                 << "刚刚";
    }
    void ladder()
    {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, other);
        QFETCH(QString, words);
        QFETCH(QString, numeric);
        QCOMPARE(timeAgoSinceDate(date, other), words);
        // A true third argument selects the numeric form.
        QCOMPARE(timeAgoSinceDate(date, other, true), numeric);
    }

    void shortForm_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("under a second") << qint64(0) << "0秒";
        QTest::newRow("45 s") << qint64(45) << "45秒";
        QTest::newRow("5 min") << qint64(300) << "5分";
        QTest::newRow("3 h") << qint64(3 * 3600) << "3小时";
        // Counts round down: 8 days is one week and 400 days is one year.
        QTest::newRow("8 days") << qint64(8 * 86400) << "1星期";
        QTest::newRow("400 days") << qint64(400 * 86400) << "1年";
    }
    void shortForm()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(shortTimeAgoSinceDate(now.addSecs(-seconds), now), text);
    }

    void ageOfAServerText()
    {
        const lanyu::test::ClockAt clock(now);
        // Two hours and 30 seconds before the pinned clock read as two hours.
        const QDateTime twoHoursAgo = now.addSecs(-2 * 3600 - 30);
        QCOMPARE(VqDateTool::createErlierDate(VqDateTool::formatDate(twoHoursAgo, "yyyyMMddHHmmss")),
                 QStringLiteral("2 小时前"));
        // One day and one minute back reads as the one-day word.
        QCOMPARE(timeAgoSinceNow(now.addDays(-1).addSecs(-60)), QStringLiteral("昨天"));
    }

    // The suffix depends on the value and the localization: zh gets none; for ru, 1 and 21 take
    // "__", 2 takes "_", and 5, 11, 12 and 111 take none; uk 23.7 takes the same as ru 2.
    void pluralSuffix_data()
    {
        QTest::addColumn<QString>("localization");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("zh 2") << "zh-Hans" << 2.0 << "";
        QTest::newRow("ru 1") << "ru" << 1.0 << "__";
        QTest::newRow("ru 2") << "ru" << 2.0 << "_";
        QTest::newRow("ru 5") << "ru" << 5.0 << "";
        QTest::newRow("ru 11") << "ru" << 11.0 << "";
        QTest::newRow("ru 12") << "ru" << 12.0 << "";
        QTest::newRow("ru 21") << "ru" << 21.0 << "__";
        QTest::newRow("uk 23.7") << "uk" << 23.7 << "_";
        QTest::newRow("ru 111") << "ru" << 111.0 << "";
    }
    void pluralSuffix()
    {
        QFETCH(QString, localization);
        QFETCH(double, value);
        QFETCH(QString, suffix);
        QCOMPARE(getLocaleFormatUnderscoresWithValue(value, localization), suffix);
    }
};

LANYU_TEST(TestDates)
#include "tst_dates.moc"
