// The local store: writing a page of 20 articles through ArticlesHelper
// against a bare sqlite3 prepared-statement loop in one transaction (same
// statement, columns and values, same journal settings, same run, taking
// turns); the channel page
// query on 100,000 rows; relative-age texts for 10,000 dates.
#include "BenchUtil.h"

#include "store/ArticlesHelper.h"
#include "store/VqDBManager.h"
#include "util/TimeAgo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {
// Rows per page in part 1; makePage also spaces the ids of consecutive pages by this amount.
constexpr int pageSize = 20;

// Builds pageSize articles with consecutive ids from firstId, so firstId 21 gives ids 21 to 40,
// each with articleId equal to id. Publish times are one second apart, starting at publish. Fields
// not set here keep what Articles::create() gives them, and BareWriter binds those same values.
ArticlesList makePage(qint64 firstId, qint64 channelId, const QDateTime &publish)
{
    ArticlesList page;
    for (int i = 0; i < pageSize; ++i) {
        auto a = Articles::create();
        a->id = a->articleId = firstId + i;
        a->channelId = channelId;
        a->publish = publish.addSecs(i);
        a->title = QStringLiteral("澜屿港新码头今日启用 第%1条").arg(firstId + i);
        a->summary = QStringLiteral("摘要").repeated(40);
        a->source = QStringLiteral("12");
        a->sourceName = QStringLiteral("澜屿晨报");
        a->url = QStringLiteral("http://127.0.0.1/newss/%1.jhtml").arg(firstId + i);
        a->smallImage = QStringLiteral("http://127.0.0.1/img/%1.jpg").arg(firstId + i);
        page.append(a);
    }
    return page;
}

// The plain-SQLite baseline on a file with the same tables: one connection,
// one prepared statement, one transaction per page. It stores what the app
// stores (a missing text or publish time as the empty text; main() checks
// both files hold the same rows) and does nothing the app would not: the
// difference is the app's own overhead.
class BareWriter
{
public:
    // Opens the file that VqDBManager has already given its tables, sets WAL journaling with
    // NORMAL sync, and prepares one insert that is reused for every row.
    explicit BareWriter(const QString &path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // write() binds the 20 placeholders by a running index in exactly this column order.
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO articles(id,publish,source,sourceName,title,summary,commentcount,thumbnail,"
                           "smallImage,type,url,channelId,praiseCount,articleId,originalUrl,topicId,topicName,"
                           "sectionId,orderId,isRecommended) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &m_insert, nullptr);
    }
    ~BareWriter()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }

    // Each page is one BEGIN IMMEDIATE to COMMIT transaction, so a page costs one commit. Each row
    // binds parameters 1 to 20, then steps and resets the statement, which keeps it prepared for
    // the next row. If COMMIT fails, the whole page is rolled back.
    void write(const ArticlesList &page)
    {
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const ArticlesPtr &a : page) {
            // Both text() and the integer binds advance i, so each call takes the next
            // placeholder.
            int i = 1;
            const auto text = [&](const QString &s) {
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is
                // freed when the lambda returns.
                const QByteArray utf8 = s.toUtf8();
                // constData() of a null array is "", so a missing text binds the empty text.
                sqlite3_bind_text(m_insert, i++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            };
            sqlite3_bind_int64(m_insert, i++, a->id);
            // A valid time is stored as seconds with the milliseconds as a fraction, so 1500 ms is
            // stored as 1.5.
            if (a->publish.isValid())
                sqlite3_bind_double(m_insert, i++, double(a->publish.toMSecsSinceEpoch()) / 1000.0);
            else
                text(QString());
            text(a->source);
            text(a->sourceName);
            text(a->title);
            text(a->summary);
            sqlite3_bind_int64(m_insert, i++, a->commentCount);
            text(a->thumbnail);
            text(a->smallImage);
            sqlite3_bind_int64(m_insert, i++, a->type);
            text(a->url);
            sqlite3_bind_int64(m_insert, i++, a->channelId);
            sqlite3_bind_int64(m_insert, i++, a->praiseCount);
            sqlite3_bind_int64(m_insert, i++, a->articleId);
            text(a->originalUrl);
            sqlite3_bind_int64(m_insert, i++, a->topicId);
            text(a->topicName);
            sqlite3_bind_int64(m_insert, i++, a->sectionId);
            sqlite3_bind_int64(m_insert, i++, a->orderId);
            sqlite3_bind_int64(m_insert, i++, a->isRecommended);
            sqlite3_step(m_insert);
            sqlite3_reset(m_insert);
        }
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // Rows of one file missing from the other, both ways (every column, with
    // its type); 0 when the two hold the same rows.
    qint64 rowsDifferingFrom(const QString &otherPath)
    {
        // Single quotes in the path are doubled so the path stays one SQL string literal.
        const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(otherPath).replace('\'', "''") + "' AS other";
        sqlite3_exec(m_db, attach.constData(), nullptr, nullptr, nullptr);
        // Stays -1 if the query fails to prepare or step, and main() treats any non-zero result as
        // a difference.
        qint64 differing = -1;
        sqlite3_stmt *count = nullptr;
        // quote() keeps the type: 1, 1.0, '1' and NULL all differ.
        const char *sql = "SELECT (SELECT count(*) FROM (SELECT quote(id),quote(publish),quote(source),"
                          "quote(sourceName),quote(title),quote(summary),quote(commentcount),quote(thumbnail),"
                          "quote(smallImage),quote(type),quote(url),quote(channelId),quote(praiseCount),"
                          "quote(articleId),quote(originalUrl),quote(topicId),quote(topicName),quote(sectionId),"
                          "quote(orderId),quote(isRecommended),quote(html),quote(category) FROM main.articles "
                          "EXCEPT SELECT quote(id),quote(publish),quote(source),quote(sourceName),quote(title),"
                          "quote(summary),quote(commentcount),quote(thumbnail),quote(smallImage),quote(type),"
                          "quote(url),quote(channelId),quote(praiseCount),quote(articleId),quote(originalUrl),"
                          "quote(topicId),quote(topicName),quote(sectionId),quote(orderId),quote(isRecommended),"
                          "quote(html),quote(category) FROM other.articles)) + "
                          "abs((SELECT count(*) FROM main.articles) - (SELECT count(*) FROM other.articles))";
        // The result is the number of rows in main that are not in other, plus the absolute
        // difference of the two row counts. For example, if main holds 20 rows and other holds the
        // same 20 plus one more, EXCEPT gives 0, the counts differ by 1, and the result is 1.
        if (sqlite3_prepare_v2(m_db, sql, -1, &count, nullptr) == SQLITE_OK && sqlite3_step(count) == SQLITE_ROW)
            differing = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        // Detaching returns the connection to its state before the call, so the method can run
        // again.
        sqlite3_exec(m_db, "DETACH DATABASE other", nullptr, nullptr, nullptr);
        return differing;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
};

// Keeps fractions, so 2500 ns gives 2.5.
double microseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1000.0;
}

// Turns a callback listing into a blocking call. It passes a block that stores the list and sets
// done, then processes events, sleeping while none are queued, until the block has run. This works
// whether the block runs before call returns or later from the event loop. If the block is never
// called, this never returns.
ArticlesList waitForList(const std::function<void(ArticlesHelper::ListBlock)> &call)
{
    ArticlesList result;
    bool done = false;
    call([&](const ArticlesList &list) {
        result = list;
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return result;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // A fixed base time means every run writes the same publish values.
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1780000000);

    // 1. A page of 20 articles: the app's store against the bare loop.
    {
        // Both files get their tables from createDB, so the bare loop writes into the same schema
        // as the app.
        VqDBManager manager(dir.filePath("pemlo.sqlite"));
        manager.createDB();
        ArticlesHelper articles(manager);
        VqDBManager bareManager(dir.filePath("bare.sqlite"));
        bareManager.createDB();
        BareWriter bare(bareManager.name());
        // BENCH_PAGES sets the number of measured pages; if it is unset, zero or negative, 500 is
        // used. The loop writes 20 extra pages first.
        const int pages =
            qEnvironmentVariableIntValue("BENCH_PAGES") > 0 ? qEnvironmentVariableIntValue("BENCH_PAGES") : 500;
        QList<double> appUs, bareUs;
        for (int p = 0; p < pages + 20; ++p) {
            // Page p holds ids p*20+1 to p*20+20, so p = 3 gives ids 61 to 80 and no id repeats.
            // Publish times move on by one minute per page.
            const ArticlesList page = makePage(qint64(p) * pageSize + 1, 7, base.addSecs(p * 60));
            const auto timed = [](const auto &write) {
                QElapsedTimer t;
                t.start();
                write();
                return microseconds(t);
            };
            const auto appWrite = [&] { articles.addArticlesList(page); };
            // Both writers get the same page, so the comparison at the end can expect identical
            // rows.
            const auto bareWrite = [&] { bare.write(page); };
            // Turn about, so neither always runs on what the other left warm.
            double a = 0;
            double b = 0;
            // Even pages time the app first and odd pages time the bare loop first.
            if (p % 2 == 0) {
                a = timed(appWrite);
                b = timed(bareWrite);
            } else {
                b = timed(bareWrite);
                a = timed(appWrite);
            }
            if (p >= 20) { // the first pages warm both up
                appUs.append(a);
                bareUs.append(b);
            }
        }
        const double appMedian = bench::median(appUs);
        const double bareMedian = bench::median(bareUs);
        bench::report("page write, ArticlesHelper (median)", appMedian, "us");
        bench::report("page write, bare sqlite3 loop (median)", bareMedian, "us");
        bench::reportTarget("page write ratio ArticlesHelper / bare sqlite3", appMedian / bareMedian, 1.2, "x");
        // Runs after the figures are reported, so a mismatch still prints them before the exit
        // with code 1.
        const qint64 differing = bare.rowsDifferingFrom(manager.name());
        if (differing != 0) {
            std::fprintf(stderr, "bench_store: the app and the bare loop stored different rows (%lld)\n", differing);
            return 1;
        }
    }

    // 2. The channel page query on 100,000 rows.
    {
        VqDBManager manager(dir.filePath("big.sqlite"));
        manager.createDB();
        ArticlesHelper articles(manager);
        constexpr int rows = 100000;
        constexpr int channels = 25;
        ArticlesList batch;
        // Rows go in batches of 1000; 100,000 is a multiple of 1000, so no partial batch is left
        // unwritten.
        for (int i = 0; i < rows; ++i) {
            auto a = Articles::create();
            a->id = a->articleId = i + 1;
            // Channels 0 to 24 each get 4000 rows.
            a->channelId = i % channels;
            a->publish = base.addSecs(i / 3); // three rows share each second
            a->title = QStringLiteral("标题%1").arg(i);
            batch.append(a);
            if (batch.size() == 1000) {
                articles.addArticlesList(batch);
                batch.clear();
            }
        }
        QList<double> firstUs, nextUs;
        // The 300 runs cycle through all 25 channels, 12 times each.
        for (int run = 0; run < 300; ++run) {
            const qint64 channel = run % channels;
            QElapsedTimer t;
            t.start();
            const ArticlesList first = waitForList(
                [&](auto done) { articles.listArticlesByChannelid(channel, QDateTime(), 20, Store::noOwner, done); });
            firstUs.append(microseconds(t));
            t.restart();
            // The second query is built from the eleventh row of the first page.
            const ArticlesList next = waitForList([&](auto done) {
                articles.listArticlesByChannelid(channel, first.value(10), 20, Store::noOwner, done);
            });
            nextUs.append(microseconds(t));
            // Every channel holds 4000 rows, so both pages should come back full, and any other
            // size stops the run.
            if (first.size() != 20 || next.size() != 20) {
                std::fprintf(stderr, "bench_store: unexpected page sizes %lld, %lld\n", qint64(first.size()),
                             qint64(next.size()));
                return 1;
            }
        }
        bench::report("channel page on 100000 rows, call to block (median)", bench::median(firstUs), "us");
        bench::report("channel page on 100000 rows (p95)", bench::percentile(firstUs, 95), "us");
        bench::report("next page after a row, call to block (median)", bench::median(nextUs), "us");
    }

    // 3. Relative ages of 10,000 dates.
    {
        // now is taken once and passed to every call, so all ages are measured against the same
        // instant.
        const QDateTime now = QDateTime::currentDateTime();
        QList<QDateTime> dates;
        for (int i = 0; i < 10000; ++i)
            dates.append(now.addSecs(-qint64(i) * 9973)); // from now to about three years back
        QList<double> runsMs;
        // sink sums the text lengths. Checking it at the end keeps the results in use, and a total
        // of 0, meaning every text was empty, fails the run.
        qsizetype sink = 0;
        // Seven timed passes over the same dates; the median pass is reported.
        for (int run = 0; run < 7; ++run) {
            QElapsedTimer t;
            t.start();
            for (const QDateTime &d : dates)
                sink += timeAgoSinceDate(d, now).size();
            runsMs.append(double(t.nsecsElapsed()) / 1e6);
        }
        bench::report("relative ages of 10000 dates (median)", bench::median(runsMs), "ms");
        if (sink == 0)
            return 1;
    }
    return 0;
}
