#include "StoreFixture.h"
#include "store/ArticleMarks.h"
#include "support/ClockAt.h"
#include "support/TestRegistry.h"

#include <QTest>

using lanyu::test::ClockAt;

namespace {

const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7));
const QDateTime kEpoch = QDateTime::fromSecsSinceEpoch(0);

using Verb = void (*)(const ArticlesPtr &, bool, Store::Owner, ArticleMarks::Done);
using Mark = QDateTime Articles::*;

// The verbs and the record field each one sets, by row.
struct MarkVerb
{
    Verb verb;
    Mark mark;
};
const MarkVerb kVerbs[] = {{&ArticleMarks::setCollected, &Articles::iscollect},
                           {&ArticleMarks::setReadLater, &Articles::isreadlater},
                           {&ArticleMarks::setLiked, &Articles::islike}};

ArticlesPtr stored(qint64 id)
{
    return ArticlesHelper().findArticlesById(id);
}

} // namespace

// The reader's marks, written by the verbs every screen calls, on the app's
// own store.
class TestArticleMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { VqDBManager::defaultDBManager()->createDB(); }
    void init() { ArticlesHelper().operationWithSql(QStringLiteral("DELETE FROM articles"), {}, Store::noOwner); }

    void setAndClear_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("collected") << 0;
        QTest::newRow("read later") << 1;
        QTest::newRow("liked") << 2;
    }
    // Set is the time of the action, cleared the epoch: on the record at
    // once, in the row when the block hears of it.
    void setAndClear()
    {
        QFETCH(int, which);
        const auto [verb, mark] = kVerbs[which];
        const ClockAt clock(kNow);
        ArticlesHelper().addArticlesList({StoreFixture::article(5)});
        const ArticlesPtr article = StoreFixture::article(5);

        QObject owner;
        QVERIFY(awaitFlag([&](auto done) { verb(article, true, &owner, done); }));
        QCOMPARE((*article).*mark, kNow);
        QCOMPARE((*stored(5)).*mark, kNow);

        QVERIFY(awaitFlag([&](auto done) { verb(article, false, Store::noOwner, done); }));
        QCOMPARE((*article).*mark, kEpoch);
        QCOMPARE((*stored(5)).*mark, kEpoch);
    }

    // The owner holds only the block: a mark asked by a screen that has gone
    // is still written.
    void markOutlivesItsOwner()
    {
        ArticlesHelper().addArticlesList({StoreFixture::article(6)});
        bool heard = false;
        {
            QObject screen;
            ArticleMarks::setCollected(StoreFixture::article(6), true, &screen, [&](bool) { heard = true; });
        }
        QTRY_VERIFY(stored(6)->iscollect.toSecsSinceEpoch() > 0);
        QVERIFY(!heard);
    }

    // The read mark adds the row when it is not stored, writes the body the
    // record carries and keeps the row's other marks.
    void readMark()
    {
        const ClockAt clock(kNow);
        const ArticlesPtr fresh = StoreFixture::article(7);
        fresh->html = QStringLiteral("<p>正文</p>");
        ArticleMarks::markRead(fresh);
        QTRY_COMPARE(stored(7)->hasRead, kNow);
        QCOMPARE(stored(7)->html, fresh->html);
        QCOMPARE(fresh->hasRead, kNow);

        ArticlesHelper().addArticlesList({StoreFixture::article(8)});
        QVERIFY(awaitFlag([&](auto done) { ArticleMarks::setCollected(stored(8), true, Store::noOwner, done); }));
        const ArticlesPtr body = StoreFixture::article(8);
        body->html = QStringLiteral("<p>新正文</p>");
        ArticleMarks::markRead(body);
        QTRY_COMPARE(stored(8)->hasRead, kNow);
        QCOMPARE(stored(8)->html, body->html);
        QCOMPARE(stored(8)->iscollect, kNow);

        ArticleMarks::clearRead(body);
        QVERIFY(!body->hasRead.isValid());
        QTRY_COMPARE(stored(8)->hasRead, kEpoch);
    }
};

LANYU_TEST(TestArticleMarks)
#include "tst_article_marks.moc"
