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

#include <QSemaphore>
#include <QThreadPool>

#include <ctime>

using namespace library;

namespace {

// Holds every thread of Qt's global pool until released, so that a list's
// rest, laid out there, waits while its first rows show.
class HeldPool
{
public:
    HeldPool()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([this] { m_gate.acquire(); });
        if (!lanyu::test::waitFor([this] { return QThreadPool::globalInstance()->activeThreadCount() >= m_threads; }))
            qFatal("the global pool's threads did not all start");
    }
    ~HeldPool() { release(); }
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;

    void release()
    {
        if (std::exchange(m_held, false))
            m_gate.release(m_threads);
    }

private:
    int m_threads;
    bool m_held = true;
    QSemaphore m_gate;
};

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

int rowCount(const QList<DaySection<ArticlesPtr>> &sections)
{
    int rows = 0;
    for (const DaySection<ArticlesPtr> &section : sections)
        rows += int(section.rows.size());
    return rows;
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
    // a day they emptied with them.
    void restAfterFirstScreenful()
    {
        // Day one: 3 rows; day two: 60 rows, across the screenful's end.
        for (int i = 0; i < 3; ++i)
            storeArticle(100 + i, QStringLiteral("新%1").arg(i), at("2026-12-12 10:00:00").addSecs(i),
                         {at("2026-12-13 09:00:00").addSecs(-i), {}, {}});
        for (int i = 0; i < 60; ++i)
            storeArticle(200 + i, QStringLiteral("旧%1").arg(i), at("2026-12-11 10:00:00").addSecs(i),
                         {at("2026-12-13 08:00:00").addSecs(-i), {}, {}});
        DaySections<ArticlesPtr> whole;
        whole.build(wholeRead(&ArticlesHelper::collectionArticlesListWithResult), &DayList::publishDay);

        HeldPool pool;
        Stack stack;
        auto *screen = stack.push<CollectTableViewController>(SceneName::CollectTableViewController);
        QTRY_COMPARE(rowCount(screen->listData()), DayList::kFirstRows);
        QVERIFY(!screen->activityIndicator()->isVisible());
        QCOMPARE(screen->keysArray(), QStringList({"2026-12-12", "2026-12-11"}));
        const QList<qint64> secondDay = idsOf(whole.listData().at(1).rows);
        QCOMPARE(idsOf(screen->listData().at(1).rows), secondDay.mid(0, DayList::kFirstRows - 3));
        TableView *table = screen->tableView();
        QCOMPARE(table->numberOfRowsInSection(1), DayList::kFirstRows - 3);

        // The first day swiped away row by row, a row of the second too,
        // and the second day collapsed.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(swipeDelete(table, {0, 0}));
            QTRY_VERIFY(!table->isAnimatingRows());
        }
        QCOMPARE(screen->keysArray(), QStringList({"2026-12-11"}));
        const qint64 swiped = screen->listData().at(0).rows.at(1)->id;
        QVERIFY(swipeDelete(table, {0, 1}));
        QTRY_VERIFY(!table->isAnimatingRows());
        screen->clickSectionView(0);
        QCOMPARE(screen->switchArray(), QList<bool>({false}));

        pool.release();
        QTRY_COMPARE(rowCount(screen->listData()), 59);
        QCOMPARE(screen->keysArray(), QStringList({"2026-12-11"}));
        QCOMPARE(screen->switchArray(), QList<bool>({false}));
        QList<qint64> expected = secondDay;
        expected.removeOne(swiped);
        QCOMPARE(idsOf(screen->listData().at(0).rows), expected);
        QCOMPARE(table->numberOfRowsInSection(0), 0);
        screen->clickSectionView(0);
        QCOMPARE(table->numberOfRowsInSection(0), 59);
        QCOMPARE(stored(swiped)->iscollect, QDateTime::fromSecsSinceEpoch(0));
        QCOMPARE(stored(100)->iscollect, QDateTime::fromSecsSinceEpoch(0));
    }

    // A delete-all while the rest is on its way: the rest never shows.
    void deleteAllWhileTheRestLoads()
    {
        storeMarked(2 * DayList::kFirstRows, 30);
        HeldPool pool;
        Stack stack;
        auto *screen = stack.push<HistoryViewController>(SceneName::HistoryViewController);
        QTRY_COMPARE(rowCount(screen->listData()), DayList::kFirstRows);
        QVERIFY(lanyu::test::click(stack.window.get(), "deleteAllButton"));
        QVERIFY(answerAlert(stack.window.get(), 1));
        // The history is read again after the clear: nothing is left.
        QTRY_VERIFY(screen->noContentView()->isVisible());
        pool.release();
        QThreadPool::globalInstance()->waitForDone();
        drainStore();
        QCoreApplication::processEvents();
        QCOMPARE(screen->listData().size(), 0);
        QCOMPARE(screen->tableView()->numberOfSections(), 0);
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
