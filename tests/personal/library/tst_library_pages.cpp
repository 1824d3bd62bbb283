#include "LibraryFixture.h"
#include "personal/collect/CollectTableViewController.h"
#include "personal/daylist/LibraryListLoad.h"
#include "personal/history/HistoryViewController.h"
#include "personal/readlater/ReadLaterReader.h"
#include "personal/readlater/ReadLaterReaderBar.h"
#include "personal/readlater/ReadLaterTableViewController.h"
#include "platform/services/SpeechSynthesizer.h"
#include "support/TestRegistry.h"
#include "ui/SceneNames.h"

#include <ctime>

using namespace library;

namespace {

// The sections as "day: id id id", the way a single read of the whole list
// groups them.
QStringList sectionIds(const QList<DaySection<ArticlesPtr>> &sections)
{
    QStringList lines;
    for (const DaySection<ArticlesPtr> &section : sections) {
        QStringList ids;
        for (const ArticlesPtr &row : section.rows)
            ids << QString::number(row->id);
        lines << section.day + QStringLiteral(": ") + ids.join(QLatin1Char(' '));
    }
    return lines;
}

QList<qint64> idsOf(const ArticlesList &list)
{
    QList<qint64> ids;
    for (const ArticlesPtr &row : list)
        ids << row->id;
    return ids;
}

// What the list's store query gives in one read.
ArticlesList wholeRead(void (ArticlesHelper::*query)(Store::Owner, ArticlesHelper::ListBlock))
{
    ArticlesList result;
    bool done = false;
    (ArticlesHelper().*query)(Store::noOwner, [&](const ArticlesList &list) {
        result = list;
        done = true;
    });
    if (!lanyu::test::waitFor([&] { return done; }, 10000))
        qFatal("the store's queue did not answer");
    return result;
}

} // namespace

// The library lists read their first screenful first and the rest after it:
// what the reader sees in the end is what one read of the whole list gives,
// whatever was done while the rest was on its way.
class TestLibraryPages : public QObject
{
    Q_OBJECT

    // `count` articles with every mark, `perDay` published on each day
    // (newest first), so that days span the first screenful's end; marks
    // with ties, cleared read marks and rows without a publish time.
    static void storeMarked(int count, int perDay)
    {
        for (int i = 0; i < count; ++i) {
            const QDateTime publish = at("2026-12-12 20:00:00").addDays(-(i / perDay)).addSecs(-(i % perDay) * 60);
            const QDateTime mark = at("2026-12-13 08:00:00").addSecs(-(i % 7) * 600);
            storeArticle(1000 + i, QStringLiteral("第%1篇").arg(i), publish, {mark, mark, mark},
                         QStringLiteral("<p>正文%1</p>").arg(i));
        }
        ArticlesHelper().operationWithSql(QStringLiteral("UPDATE articles SET hasread='' WHERE id%9=0"), {},
                                          Store::noOwner);
        ArticlesHelper().operationWithSql(QStringLiteral("UPDATE articles SET publish=NULL WHERE id%13=0"), {},
                                          Store::noOwner);
        drainStore();
    }

private Q_SLOTS:
    void initTestCase()
    {
        VqDBManager::defaultDBManager()->createDB();
        SpeechSynthesizer::setFactory([](QObject *parent) { return new RecordingSpeechSynthesizer(parent); });
    }
    void cleanupTestCase() { SpeechSynthesizer::setFactory({}); }
    void init() { clearArticles(); }

    // The day texts made once per date are those of each time's own
    // conversion, in zones with daylight time, half-hour shifts and a
    // skipped day, before 1970 and far ahead.
    void dayTextsOfManyTimes_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const char *zone : {"UTC", "Europe/Berlin", "America/Sao_Paulo", "Australia/Lord_Howe", "America/St_Johns",
                                 "Pacific/Apia", "Asia/Shanghai"})
            QTest::newRow(zone) << QByteArray(zone);
    }
    void dayTextsOfManyTimes()
    {
        QFETCH(QByteArray, zone);
        const QByteArray before = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        tzset();
        DayListDayTexts days;
        QStringList wrong;
        // Steps of a prime number of seconds cross every hour of the day over the years.
        for (qint64 ms = -86400000LL * 40; ms < 7258118400000LL + 86400000LL * 40 && wrong.size() < 5;
             ms += 7919LL * 1000 * 53) {
            const QString expected = dayListDayText(QDateTime::fromMSecsSinceEpoch(ms));
            if (days.dayOf(ms) != expected)
                wrong << QStringLiteral("%1: %2").arg(ms).arg(expected);
        }
        if (hadZone)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        tzset();
        QCOMPARE(wrong, QStringList());
    }

    // Longer than a screenful, days across its end: the sections, their
    // order and their rows' order are those of one read of the whole list.
    void wholeListAsOneReadGivesIt()
    {
        storeMarked(3 * DayList::kFirstRows, 25);
        DaySections<ArticlesPtr> collected;
        collected.build(wholeRead(&ArticlesHelper::collectionArticlesListWithResult), &DayList::publishDay);
        DaySections<ArticlesPtr> read;
        read.build(wholeRead(&ArticlesHelper::listHasReadWithBlock), &DayList::publishDay);
        const QList<qint64> later = idsOf(wholeRead(&ArticlesHelper::listReadlaterWithResult));
        QVERIFY(collected.itemCount() > DayList::kFirstRows);
        QCOMPARE(collected.keysArray().last(), QString()); // the rows without a day, last

        Stack stack;
        auto *collect = stack.push<CollectTableViewController>(SceneName::CollectTableViewController);
        QTRY_COMPARE(sectionIds(collect->listData()), sectionIds(collected.listData()));
        stack.nav->popViewController(false);
        auto *history = stack.push<HistoryViewController>(SceneName::HistoryViewController);
        QTRY_COMPARE(sectionIds(history->listData()), sectionIds(read.listData()));
        stack.nav->popViewController(false);
        auto *readLater = stack.push<ReadLaterTableViewController>(SceneName::ReadLaterTableViewController);
        QTRY_COMPARE(idsOf(readLater->listData()), later);
    }

    // While the rest is on its way the list shows the first screenful, a
    // day cut at its end; the rest completes that day, the day keeps the
    // flag the reader gave it, and the rows swiped away meanwhile stay away,
    // a day they emptied with them. A later read, or a delete-all, drops
    // what an earlier read has still to bring.
    void restAfterFirstScreenful()
    {
        ArticlesList all;
        for (int i = 0; i < 63; ++i) {
            auto row = Articles::create();
            row->id = 100 + i;
            row->publish = i < 3 ? at("2026-12-12 10:00:00").addSecs(i) : at("2026-12-11 10:00:00").addSecs(i);
            all << row;
        }
        LibraryListLoad::Sections shown;
        shown.build(all.mid(0, DayList::kFirstRows), &DayList::publishDay);
        QCOMPARE(shown.keysArray(), QStringList({"2026-12-12", "2026-12-11"}));
        TwoStepRead read;
        const int first = read.begin();
        read.firstArrived(false);
        QVERIFY(read.restPending());
        // The first day swiped away, a row of the second too, the second collapsed.
        for (int i = 0; i < 3; ++i) {
            read.removed(shown.item({0, 0}));
            shown.removeRow({0, 0});
        }
        const ArticlesPtr swiped = shown.item({0, 1});
        read.removed(swiped);
        shown.removeRow({0, 1});
        shown.toggle(0);

        LibraryListLoad::Sections whole;
        whole.build(all, &DayList::publishDay);
        QVERIFY(read.isCurrent(first));
        const LibraryListLoad::Sections done = LibraryListLoad::completed(whole, read.restArrived(), shown);
        QVERIFY(!read.restPending());
        QCOMPARE(done.keysArray(), QStringList({"2026-12-11"}));
        QCOMPARE(done.switchArray(), QList<bool>({false}));
        ArticlesList expected = all.mid(3);
        expected.removeOne(swiped);
        QCOMPARE(idsOf(done.listData().at(0).rows), idsOf(expected));
        QCOMPARE(read.restArrived(), QSet<qint64>());

        const int second = read.begin();
        QVERIFY(!read.isCurrent(first));
        read.cancel();
        QVERIFY(!read.isCurrent(second));
    }

    // An article that ends on the last of the first rows, the rest still
    // to come, waits for it: the reader then goes on to the next article,
    // not back to the first.
    void readerWaitsForTheRest()
    {
        ArticlesList rows;
        for (const char *body : {"一", "二", "三"}) {
            auto row = Articles::create();
            row->html = QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(body));
            rows << row;
        }
        ReadLaterReaderBar bar;
        ReadLaterReader reader(&bar);
        reader.listData() = rows.mid(0, 2);
        reader.setAwaitingRest(true);
        reader.changeButtonStatus();
        reader.clickNext();
        reader.clickPlayOrPause();
        auto *speech = qobject_cast<RecordingSpeechSynthesizer *>(reader.speechSynthesizer());
        speech->finishUtterance();
        QCOMPARE(reader.readIndex(), 1);
        QVERIFY(!bar.nextButton()->isEnabled());
        reader.restArrived(rows);
        QCOMPARE(reader.readIndex(), 2);
        QCOMPARE(speech->utterances.size(), 2);
        QCOMPARE(speech->utterances.last().text, QStringLiteral("三"));
        QVERIFY(bar.preButton()->isEnabled());

        // Paused, the buttons stay off when the rest comes.
        ReadLaterReaderBar pausedBar;
        ReadLaterReader paused(&pausedBar);
        paused.listData() = rows.mid(0, 2);
        paused.setAwaitingRest(true);
        paused.clickPlayOrPause();
        paused.clickPlayOrPause();
        QVERIFY(paused.speechSynthesizer()->isPaused());
        paused.restArrived(rows);
        QVERIFY(!pausedBar.nextButton()->isEnabled());
    }

    // The reader reads on past the first screenful's last row into the rest.
    void readLaterReadsIntoTheRest()
    {
        storeMarked(DayList::kFirstRows + 5, 30);
        const ArticlesList whole = wholeRead(&ArticlesHelper::listReadlaterWithResult);
        Stack stack;
        auto *screen = stack.push<ReadLaterTableViewController>(SceneName::ReadLaterTableViewController);
        QTRY_COMPARE(screen->listData().size(), whole.size());
        for (int i = 0; i < DayList::kFirstRows; ++i)
            screen->clickNext(nullptr);
        QCOMPARE(screen->readIndex(), DayList::kFirstRows);
        QVERIFY(screen->nextButton()->isEnabled());
        screen->clickPlayOrPause(nullptr);
        auto *speech = qobject_cast<RecordingSpeechSynthesizer *>(screen->speechSynthesizer());
        QCOMPARE(speech->utterances.last().text,
                 QStringLiteral("正文%1").arg(whole.at(DayList::kFirstRows)->id - 1000));
    }
};

LANYU_TEST(TestLibraryPages)
#include "tst_library_pages.moc"
