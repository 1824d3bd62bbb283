/*
 * Drives the article data controller and the shared hit counter against the sample server and the
 * store, checking the request bodies logged under each message code and what reaches the delegate.
 * RecordingDelegate keeps every callback. init gives each case a fresh delegate and a new
 * controller wired to it, and cleanup destroys that controller. A fault set on the server before a
 * request shapes that request's answer. The read-mark and vote cases then read back the rows the
 * controller wrote through the store.
 */
#include "ReadingFixture.h"
#include "platform/core/DispatchQueue.h"
#include "reading/NewsContentArticlesContentDataController.h"
#include "reading/TQCountDataController.h"
#include "store/ArticlesHelper.h"
#include "support/AppServerFixture.h"
#include "support/ClockAt.h"
#include "support/ServerReplies.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <optional>

namespace {

// An article of the sample server's first channel, with a picture.
constexpr qint64 kDataArticle = 3000001001LL;

// Records every answer the controller gives, in order.
struct RecordingDelegate : NewsContentArticlesContentDataControllerDelegate
{
    struct Counts
    {
        // Filled from updateCommentCount's arguments in order, so the second argument lands in
        // praises and the third in treads.
        qint64 comments, praises, treads, reads;
    };
    QList<Counts> counts;
    // Each entry pairs the action type passed in with whether the server accepted it.
    QList<std::pair<qint64, bool>> actions;
    // Counts every content callback; result and error keep only the latest one.
    int contentCalls = 0;
    QJsonValue result;
    QString error;

    void updateCommentCount(qint64 c, qint64 p, qint64 h, qint64 r) override { counts.append({c, p, h, r}); }
    void updateUserActionWithType(qint64 type, bool success) override { actions.append({type, success}); }
    void updateArticleContentWithResult(const QJsonValue &r, const QString &e) override
    {
        ++contentCalls;
        result = r;
        error = e;
    }
};

ArticlesPtr article(qint64 id)
{
    auto a = Articles::create();
    a->id = id;
    a->articleId = id;
    return a;
}

} // namespace

// The article data controller and the hit counter against the sample server
// and the store of the test's home.
class TestArticleData : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    RecordingDelegate m_delegate;
    // Held in an optional so a case can destroy the controller while a reply is still pending. It
    // is declared after m_delegate, so it is destroyed first and never outlives the delegate it
    // points to.
    std::optional<NewsContentArticlesContentDataController> m_ctl;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init()
    {
        QVERIFY(m_control.freshReader());
        // The delegate is replaced before the controller is built, so no case sees callbacks left
        // over from the one before.
        m_delegate = RecordingDelegate();
        m_ctl.emplace();
        m_ctl->setDelegate(&m_delegate);
    }
    void cleanup() { m_ctl.reset(); }

    void bodyRequestSendsTheIdAsTextAndPassesTheAnswerOn()
    {
        m_ctl->getNewsContentWithArticles(article(kDataArticle));
        QTRY_COMPARE(m_delegate.contentCalls, 1);
        QVERIFY(m_delegate.error.isNull());
        const QJsonObject item = m_delegate.result[QLatin1String("articleDetailList")][0].toObject();
        QVERIFY(item.value(QLatin1String("content")).toString().contains(QLatin1String("<img")));
        // The body request carries the id as the string "3000001001", not as a number.
        QCOMPARE(bodyOf(m_control.log(1023).last()).value(QLatin1String("articleId")),
                 QJsonValue(QStringLiteral("3000001001")));
    }

    void failuresReachTheDelegateAsErrorText_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("error");
        // Dropped twice: the HTTP stack resends once on a closed kept-alive connection.
        QTest::newRow("dropped") << QJsonObject{{"kind", "drop"}, {"msgCode", 1023}, {"count", 2}} << "网络不给力";
        // A refusal with ret 1 passes the server's errorDesc through as the error text.
        QTest::newRow("refused") << QJsonObject{{"kind", "ret"}, {"msgCode", 1023}, {"ret", 1}, {"errorDesc", "坏了"}}
                                 << "坏了";
        // A ret of 2 carries no description here, so the delegate gets a fixed retry message.
        QTest::newRow("session") << QJsonObject{{"kind", "ret"}, {"msgCode", 1023}, {"ret", 2}} << "请求失败,请重试";
    }
    void failuresReachTheDelegateAsErrorText()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, error);
        QVERIFY(m_control.fault(fault));
        m_ctl->getNewsContentWithArticles(article(kDataArticle));
        QTRY_COMPARE(m_delegate.contentCalls, 1);
        QCOMPARE(m_delegate.error, error);
        // On failure only the error is set; the result stays undefined.
        QVERIFY(m_delegate.result.isUndefined());
    }

    void emptyReplyGivesNeither()
    {
        QVERIFY(m_control.fault({{"kind", "emptyBody"}, {"msgCode", 1023}}));
        m_ctl->getNewsContentWithArticles(article(kDataArticle));
        // An empty body still calls the delegate once, but with neither a result nor an error.
        QTRY_COMPARE(m_delegate.contentCalls, 1);
        QVERIFY(m_delegate.error.isNull());
        QVERIFY(m_delegate.result.isUndefined());
    }

    void countersAsNumbersOnSuccessOnly()
    {
        m_ctl->getTheNewestArticlesUserOperationCountWithArticles(article(kDataArticle));
        QTRY_COMPARE(m_delegate.counts.size(), 1);
        QVERIFY(m_delegate.counts.first().reads > 0);
        // Unlike the body request, the counters request sends the id as a number.
        QCOMPARE(bodyOf(m_control.log(1043).last()).value(QLatin1String("articleId")), QJsonValue(kDataArticle));

        // An unknown article is refused: nothing reaches the page.
        m_ctl->getTheNewestArticlesUserOperationCountWithArticles(article(42));
        QTRY_COMPARE(m_control.log(1043).size(), 2);
        QVERIFY(lanyu::test::serverRepliesSettled());
        // Waiting for the server to log the second request and for its replies to settle shows
        // that the refused answer never reached the delegate.
        QCOMPARE(m_delegate.counts.size(), 1);
    }

    void praiseAndTreadReportTheirTypeAndOutcome()
    {
        m_ctl->updateUserActionWithType(0, article(kDataArticle));
        QTRY_COMPARE(m_delegate.actions.size(), 1);
        // Type 0 is sent as loveArticles and type 1 as hateArticles; the second vote on the same
        // article comes back false.
        QCOMPARE(m_delegate.actions.at(0), std::make_pair(qint64(0), true));
        QCOMPARE(bodyOf(m_control.log(1101).last()).value(QLatin1String("loveArticles")), QJsonValue(kDataArticle));
        // The server refuses a second vote on the same article.
        m_ctl->updateUserActionWithType(1, article(kDataArticle));
        QTRY_COMPARE(m_delegate.actions.size(), 2);
        QCOMPARE(m_delegate.actions.at(1), std::make_pair(qint64(1), false));
        QCOMPARE(bodyOf(m_control.log(1101).last()).value(QLatin1String("hateArticles")), QJsonValue(kDataArticle));
    }

    void answersAfterTheControllerWentAreDropped()
    {
        // The reply is held back 200 ms, so it arrives after the controller is reset below.
        QVERIFY(m_control.fault({{"kind", "delay"}, {"msgCode", 1023}, {"delayMs", 200}}));
        m_ctl->getNewsContentWithArticles(article(kDataArticle));
        m_ctl.reset();
        QTRY_COMPARE(m_control.log(1023).size(), 1);
        // The request did reach the server; once the replies settle, nothing may have been
        // delivered to the delegate.
        QVERIFY(lanyu::test::serverRepliesSettled());
        QCOMPARE(m_delegate.contentCalls, 0);
    }

    void collectAndDeleteBodies()
    {
        m_ctl->collectArticleWithArticles(article(kDataArticle));
        m_ctl->deleteArticleWithArticle(article(kDataArticle));
        QTRY_COMPARE(m_control.log(1031).size(), 1);
        QTRY_COMPARE(m_control.log(1023).size(), 1);
        // Collecting goes out under 1023 with a collectArticles field, while deleting goes out
        // under 1031 with articleIdDel and articleType 1.
        QCOMPARE(bodyOf(m_control.log(1023).last()).value(QLatin1String("collectArticles")), QJsonValue(kDataArticle));
        const QJsonObject del = bodyOf(m_control.log(1031).last());
        QCOMPARE(del.value(QLatin1String("articleIdDel")), QJsonValue(kDataArticle));
        QCOMPARE(del.value(QLatin1String("articleType")), QJsonValue(1));
    }

    void hitCounterSendsReadsSharesAndAdverts()
    {
        TQCountDataController *counter = TQCountDataController::share();
        // share() returns the same instance on each call.
        QCOMPARE(TQCountDataController::share(), counter);
        counter->countArticle(article(kDataArticle), TQCountDataController::Read);
        counter->countArticle(article(kDataArticle), TQCountDataController::Shared);
        counter->countAd(77);
        QTRY_COMPARE(m_control.log(1217).size(), 3);
        const QJsonArray log = m_control.log(1217);
        const QJsonObject expected[] = {
            {{"articleId", kDataArticle}, {"count", 1}, {"type", 0}},
            {{"articleId", kDataArticle}, {"count", 1}, {"type", 1}},
            {{"articleId", 77}, {"count", 1}, {"type", 0}},
        };
        // The counts go out without waiting for each other, so they may arrive in any order.
        QList<QJsonObject> bodies;
        for (const QJsonValue &entry : log) {
            QJsonObject body = bodyOf(entry);
            // The expected bodies leave out sign and userId, so those fields are dropped before
            // comparing.
            body.remove(QLatin1String("sign"));
            body.remove(QLatin1String("userId"));
            bodies.append(body);
        }
        // Each expected body must be removed exactly once, which matches all three in any arrival
        // order; on failure the missing body is printed.
        for (const QJsonObject &wanted : expected)
            QVERIFY2(bodies.removeOne(wanted), qPrintable(QJsonDocument(wanted).toJson(QJsonDocument::Compact)));
    }

    void readMarkInsertsAnUnstoredArticleOnce()
    {
        const qint64 id = 9100;
        // With the clock fixed at 09:30, the first read mark must be exactly that time.
        const lanyu::test::ClockAt clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        auto record = article(id);
        record->title = QStringLiteral("新标题");
        record->html = QStringLiteral("<p>正文</p>");
        m_ctl->updateHasReadWithArticles(record);
        QTRY_VERIFY(storedArticle(id) && storedArticle(id)->hasRead.isValid());
        // The passed record gets its read mark too, not only the stored row.
        QVERIFY(record->hasRead.isValid());
        ArticlesPtr row = storedArticle(id);
        QCOMPARE(row->html, record->html);
        QCOMPARE(row->title, record->title);

        // Again, for the now stored article: no second row, a newer read time.
        const QDateTime first = row->hasRead;
        QCOMPARE(first, QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        // Advances the clock by 60,000 ms, so the second mark must be first plus 60 s.
        Clock::advance(60 * 1000);
        m_ctl->updateHasReadWithArticles(record);
        QTRY_COMPARE(storedArticle(id)->hasRead, first.addSecs(60));
        qint64 rows = -1;
        ArticlesHelper().listHasReadWithBlock(Store::noOwner, [&](const ArticlesList &list) {
            // Only rows with id 9100 are counted; exactly one means the second mark updated the
            // row in place instead of adding another.
            rows = std::count_if(list.begin(), list.end(), [](const ArticlesPtr &a) { return a->id == 9100; });
        });
        QTRY_COMPARE(rows, qint64(1));
    }

    void readMarkKeepsStoredMarksAndNonEmptyTexts()
    {
        const qint64 id = 9200;
        auto row = article(id);
        row->title = QStringLiteral("旧标题");
        row->summary = QStringLiteral("旧摘要");
        row->iscollect = QDateTime::currentDateTime().addDays(-1);
        row->isHadPraised = 1;
        ArticlesHelper().addArticles(row, Store::noOwner);
        ArticlesHelper().update(row, QStringLiteral("iscollect"), Store::noOwner);
        ArticlesHelper().update(row, QStringLiteral("isHadPraised"), Store::noOwner);

        // A record built from a server answer: empty summary, no marks.
        auto fromServer = article(id);
        fromServer->title = QStringLiteral("新标题");
        fromServer->summary = QString();
        fromServer->html = QStringLiteral("<p>新正文</p>");
        m_ctl->updateHasReadWithArticles(fromServer);
        QTRY_VERIFY(storedArticle(id)->hasRead.isValid());
        const ArticlesPtr after = storedArticle(id);
        QCOMPARE(after->title, QStringLiteral("新标题"));
        // The stored row takes the new title and body, but the empty summary does not overwrite
        // the stored one. The praise and collect marks, which the server record lacks, are kept.
        QCOMPARE(after->summary, QStringLiteral("旧摘要"));
        QCOMPARE(after->html, fromServer->html);
        QCOMPARE(after->isHadPraised, qint64(1));
        QVERIFY(after->iscollect.isValid() && after->iscollect.toSecsSinceEpoch() > 0);
    }

    void praiseAndTreadMarksAreWritten()
    {
        const qint64 id = 9300;
        auto row = article(id);
        ArticlesHelper().addArticles(row, Store::noOwner);
        row->isHadPraised = 1;
        row->isHadHated = 1;
        // The marks are set on the in-memory record and each call writes its own. Waiting on the
        // hated mark, written by the later call, before reading the praised one.
        m_ctl->updateIsHadPraisedWithArticles(row);
        m_ctl->updateIsHadHatedWithArticles(row);
        QTRY_VERIFY(storedArticle(id) && storedArticle(id)->isHadHated == 1);
        QCOMPARE(storedArticle(id)->isHadPraised, qint64(1));
    }
};

LANYU_TEST(TestArticleData)
#include "tst_article_data.moc"
