/*
 * Opens the reading page against the sample server and its own article store, taps its controls,
 * and checks the server log, the HUD texts, the stored marks and the widgets. storeArticle writes
 * the article and any marks before a page is opened, so the page shows it at once. init resets the
 * server and empties the articles table before each case, so no mark carries over. Server faults
 * and a refusing trigger are used to drive the failure paths.
 */
#include "DetailActionsFixture.h"
#include "net/CheckVersionHelper.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TextInputs.h"
#include "reading/CommentViews.h"
#include "reading/PopoverMoreView.h"
#include "reading/detail/DetailActions.h"
#include "reading/detail/DetailCommentPopover.h"
#include "reading/detail/DetailPanels.h"
#include "store/Sources.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/ServerReplies.h"
#include "support/TestRegistry.h"

#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QScopeGuard>

#include <functional>

namespace {

// Calls back when the object receives an event of one type.
class EventWatch : public QObject
{
public:
    // The filter stays installed for the watch's lifetime; the callback runs inside the event
    // filter, so it sees the widget's state at the moment the event arrives.
    EventWatch(QObject *object, QEvent::Type type, std::function<void()> then)
        : m_type(type)
        , m_then(std::move(then))
    {
        object->installEventFilter(this);
    }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type) {
            m_seen = true;
            m_then();
        }
        // Returning false lets the event reach the object as usual, so the watch never changes
        // behaviour.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_then;
    bool m_seen = false;
};

// The server's first article, stored complete so that the page shows it at
// once, with what `change` sets on the row.
void storeArticle(const std::function<void(Articles &)> &change = {})
{
    // The complete row is stored first; with no change function nothing else is written.
    storeCompleteRow(kArticle, QStringLiteral("澜屿港新航线开通"), QStringLiteral("<p>第一段。</p>"));
    ArticlesPtr row = storedArticle(kArticle);
    if (!change)
        return;
    change(*row);
    bool done = false;
    // The four plain columns are written in one SQL statement, and the test waits for its callback
    // before it goes on.
    ArticlesHelper().operationWithSql(
        QStringLiteral("UPDATE articles SET isHadPraised=?, isHadHated=?, source=?, originalUrl=? WHERE id=?"),
        {row->isHadPraised, row->isHadHated, row->source, row->originalUrl, kArticle}, Store::noOwner,
        [&](bool) { done = true; });
    QTRY_VERIFY(done);
    // The three time marks go through the helper's per-field update, one at a time. Each write
    // finishes before the next one starts and before the page opens.
    for (const char *mark : {"isreadlater", "islike", "iscollect"}) {
        bool written = false;
        ArticlesHelper().update(row, QLatin1String(mark), Store::noOwner, [&](bool) { written = true; });
        QTRY_VERIFY(written);
    }
}

} // namespace

// The reading page's actions on its article against the sample server and
// a store of its own: praise and tread, collect, read later and like, the
// source links and the comment popover.
class TestDetailActions : public QObject
{
    Q_OBJECT
    ServerControl m_control;

private Q_SLOTS:
    void initTestCase() { QVERIFY(startPageServer(m_control)); }
    void init()
    {
        // Server state and the store's articles table are cleared before every case, so marks and
        // logs from one case never reach the next.
        QVERIFY(resetPageCase(m_control));
        QVERIFY(runSql(QStringLiteral("DELETE FROM articles")));
    }

    // Praise and tread answer once per article, one or the other.
    void praiseAndTread_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("hud");
        // Type 0 is praise and type 1 is tread. Each gets four rows: a plain vote, a vote after an
        // earlier praise, a vote after an earlier tread, and a vote the server fails.
        for (int type : {0, 1}) {
            const QString act = type == 0 ? QStringLiteral("praise") : QStringLiteral("tread");
            QTest::addRow("%s succeeds", qPrintable(act)) << type << QString() << false << QString();
            QTest::addRow("%s after praise", qPrintable(act))
                << type << QStringLiteral("praised") << false << QStringLiteral("已经赞过");
            QTest::addRow("%s after tread", qPrintable(act))
                << type << QStringLiteral("trodden") << false << QStringLiteral("已经踩过");
            QTest::addRow("%s fails", qPrintable(act))
                << type << QString() << true << (type == 0 ? QStringLiteral("点赞失败") : QStringLiteral("点踩失败"));
        }
    }
    void praiseAndTread()
    {
        QFETCH(int, type);
        QFETCH(QString, before);
        QFETCH(bool, fails);
        QFETCH(QString, hud);
        storeArticle([&](Articles &row) {
            row.isHadPraised = before == QLatin1String("praised");
            row.isHadHated = before == QLatin1String("trodden");
        });
        if (fails)
            QVERIFY(m_control.fault(serverFault(QStringLiteral("http"), 1101)));
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        HudLog huds(page->view());
        // Waits until the page has made its first 1043 request; after a vote a second one is
        // expected.
        QTRY_COMPARE(m_control.log(1043).size(), 1);
        QLabel *count = type == 0 ? page->praiseNumber() : page->treadNumber();
        // For praise, waits until the label shows a count other than its zero text; for tread the
        // label may stay at zero.
        QTRY_VERIFY(count->text() != QLatin1String("0赞") || type == 1);
        const QString countBefore = count->text();
        // The last character of the label is its unit, so the number is read from the rest: a
        // label of 12 followed by the unit gives 12.
        const qint64 shownBefore = countBefore.left(countBefore.size() - 1).toLongLong();
        const QImage iconBefore = (type == 0 ? page->praiseImageView() : page->treadImageView())->image();

        tapOn(open, type == 0 ? page->praiseView() : page->treadView());

        if (!hud.isEmpty())
            QTRY_COMPARE(huds.last(), hud);
        // A vote is sent only when the article has none yet; after an earlier praise or tread only
        // the HUD answers.
        const bool sent = before.isEmpty();
        QTRY_COMPARE(m_control.log(1101).size(), sent ? 1 : 0);
        if (sent) {
            const QJsonObject body = bodyOf(m_control.log(1101).at(0));
            QCOMPARE(body.value(type == 0 ? QLatin1String("loveArticles") : QLatin1String("hateArticles")).toInteger(),
                     kArticle);
        }
        const ArticlesPtr stored = storedArticle(kArticle);
        if (!sent || fails) {
            // Nothing changes, and the areas take taps again.
            QCOMPARE(count->text(), countBefore);
            QVERIFY(!page->praiseView()->testAttribute(Qt::WA_TransparentForMouseEvents));
            QVERIFY(!page->treadView()->testAttribute(Qt::WA_TransparentForMouseEvents));
            QCOMPARE(stored->isHadPraised, qint64(before == QLatin1String("praised")));
            QCOMPARE(stored->isHadHated, qint64(before == QLatin1String("trodden")));
            // No award of kind 4 is logged when nothing was voted or the server failed.
            QCOMPARE(awardsOf(m_control, 4).size(), 0);
            return;
        }
        // With the server's answer the mark shows and the count is one more
        // at once, before the server's count comes; the mark is stored.
        QTRY_VERIFY((type == 0 ? page->praiseImageView() : page->treadImageView())->image().cacheKey() !=
                    iconBefore.cacheKey());
        // The label shows one more than before at once: 12 becomes 13 followed by the praise or
        // tread unit.
        QCOMPARE(count->text(), QStringLiteral("%1%2").arg(shownBefore + 1).arg(type == 0 ? "赞" : "踩"));
        QTRY_COMPARE(m_control.log(1043).size(), 2);
        QTRY_VERIFY((type == 0 ? storedArticle(kArticle)->isHadPraised : storedArticle(kArticle)->isHadHated) == 1);
        // Points for a praise only.
        QTRY_COMPARE(awardsOf(m_control, 4).size(), type == 0 ? 1 : 0);
        if (type == 0)
            QCOMPARE(awardsOf(m_control, 4).at(0), kArticle);

        // Either area now answers that the article has its vote.
        for (QWidget *area : {page->praiseView(), page->treadView()}) {
            huds.clear();
            tapOn(open, area);
            QTRY_COMPARE(huds.last(), type == 0 ? QStringLiteral("已经赞过") : QStringLiteral("已经踩过"));
        }
        QCOMPARE(m_control.log(1101).size(), 1);
    }

    // The icon jumps while the mark is already shown; it stands in its
    // place again once the jump is over.
    void praiseIconJumps()
    {
        storeArticle();
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        // Watched as it happens: on a busy machine the half-second jump can
        // begin and end between two looks.
        bool hiddenWhileJumping = false;
        // The check runs at the moment the icon is hidden, so it finds the jumping copy even if
        // the jump ends before the next poll.
        EventWatch watch(page->praiseImageView(), QEvent::Hide, [&] {
            hiddenWhileJumping = page->titleBlock()->findChild<QWidget *>(QStringLiteral("jumpingIcon")) != nullptr;
        });
        tapOn(open, page->praiseView());
        QTRY_VERIFY(watch.seen());
        QVERIFY(hiddenWhileJumping);
        QTRY_VERIFY(!page->titleBlock()->findChild<QWidget *>(QStringLiteral("jumpingIcon")));
        QVERIFY(page->praiseImageView()->isVisible());
    }

    // Collect sends one command and earns points a second after its HUD;
    // un-collect only clears the mark.
    void collectThenUncollect()
    {
        storeArticle();
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        HudLog huds(page->view());
        QPushButton *collect = page->buttonLike();
        QVERIFY(!collect->isChecked());

        tapOn(open, collect);
        // The button is checked as soon as it is tapped, before the HUD and the store write
        // finish.
        QVERIFY(collect->isChecked());
        QTRY_COMPARE(huds.last(), QStringLiteral("收藏成功"));
        QVERIFY(isSetMark(storedArticle(kArticle)->iscollect));
        tapOn(open, collect);
        QVERIFY(!collect->isChecked());
        QTRY_COMPARE(huds.last(), QStringLiteral("取消收藏成功"));
        // Un-collecting stores the epoch-zero time, not an empty one.
        QCOMPARE(storedArticle(kArticle)->iscollect.toSecsSinceEpoch(), 0);

        // Two taps award kind 5 only once, for the collect.
        QTRY_COMPARE(awardsOf(m_control, 5), QList<qint64>{kArticle});
        QList<qint64> collected;
        // Collect is sent as a 1023 request with a collectArticles key; only one such request may
        // be logged.
        for (const QJsonValue &logged : m_control.log(1023))
            if (bodyOf(logged).contains(QLatin1String("collectArticles")))
                collected << bodyOf(logged).value(QLatin1String("collectArticles")).toInteger();
        QCOMPARE(collected, QList<qint64>{kArticle});
    }

    // A mark the store refuses leaves the control as the store has it.
    void refusedMarksKeepTheirOldState()
    {
        storeArticle();
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        HudLog huds(page->view());
        // From now on the store refuses every change of the row.
        QVERIFY(runSql(QStringLiteral("CREATE TRIGGER refuseMarks BEFORE UPDATE ON articles "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        // The guard drops the trigger even when a check returns early, so later cases can update
        // rows again.
        const auto dropTrigger = qScopeGuard([] { runSql(QStringLiteral("DROP TRIGGER refuseMarks")); });

        tapOn(open, page->buttonLike());
        QTRY_COMPARE(huds.last(), QStringLiteral("收藏失败"));
        QVERIFY(!page->buttonLike()->isChecked());
        QVERIFY(!isSetMark(page->articles()->iscollect));

        tapOn(open, page->buttonMore());
        PopoverMoreView *more = page->panels()->moreView();
        QVERIFY(more);
        // On this panel clickCollect toggles the read-later mark and its HUD, as the checks on
        // isreadlater show.
        more->clickCollect();
        QTRY_COMPARE(huds.last(), QStringLiteral("稍后阅读失败！"));
        QVERIFY(!more->iscollect());
        QVERIFY(!more->imageCollect()->isHighlighted());
        QVERIFY(!isSetMark(page->articles()->isreadlater));

        // clickReadLater toggles the like mark, as the checks on the like button and islike show.
        more->clickReadLater();
        QTRY_COMPARE(huds.last(), QStringLiteral("喜爱失败！"));
        QVERIFY(!page->actions()->webLikeButton()->isHighlighted());
        QVERIFY(!isSetMark(page->articles()->islike));

        tapOn(open, page->buttonMore());
        // A second tap on the more button closes the panel.
        QTRY_VERIFY(page->panels()->moreBackView()->isHidden());
        page->actions()->clickWebLike();
        // The like button is highlighted at once and turns back off when the store refuses the
        // write; no HUD is checked for it.
        QVERIFY(page->actions()->webLikeButton()->isHighlighted());
        QTRY_VERIFY(!page->actions()->webLikeButton()->isHighlighted());
        QVERIFY(!isSetMark(page->articles()->islike));
    }

    // The "more" panel's read-later item and its like state, with their texts.
    void readLaterAndLike()
    {
        storeArticle();
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        HudLog huds(page->view());
        tapOn(open, page->buttonMore());
        PopoverMoreView *more = page->panels()->moreView();
        QVERIFY(more);
        // The panel has slid in once its bottom lines up with the bottom of the back view.
        QTRY_COMPARE(more->y(), page->panels()->moreBackView()->height() - more->height());
        QWidget *item = lanyu::test::findWidget(more, QStringLiteral("moreReadLaterItem"));
        tapOn(open, item);
        QTRY_COMPARE(huds.last(), QStringLiteral("稍后阅读成功！"));
        QVERIFY(more->imageCollect()->isHighlighted());
        QTRY_VERIFY(isSetMark(storedArticle(kArticle)->isreadlater));
        bool listed = false;
        // Exactly one read-later row, this article, must be listed.
        ArticlesHelper().listReadlaterWithResult(Store::noOwner, [&](const ArticlesList &list) {
            listed = list.size() == 1 && list.first()->id == kArticle;
        });
        QTRY_VERIFY(listed);
        tapOn(open, item);
        QTRY_COMPARE(huds.last(), QStringLiteral("取消稍后阅读成功！"));
        // Un-marking stores the epoch-zero time, as collect does.
        QTRY_COMPARE(storedArticle(kArticle)->isreadlater.toSecsSinceEpoch(), 0);

        more->clickReadLater();
        QTRY_COMPARE(huds.last(), QStringLiteral("喜爱成功！"));
        QVERIFY(page->actions()->webLikeButton()->isHighlighted());
        QTRY_VERIFY(isSetMark(storedArticle(kArticle)->islike));
        // The like icon toggles the same mark without a word.
        tapOn(open, page->buttonMore());
        QTRY_VERIFY(page->panels()->moreBackView()->isHidden());
        // The like button clears the same islike mark that clickReadLater set.
        tapOn(open, page->actions()->webLikeButton());
        QVERIFY(!page->actions()->webLikeButton()->isHighlighted());
        QTRY_COMPARE(storedArticle(kArticle)->islike.toSecsSinceEpoch(), 0);
    }

    // Marks from an earlier visit show in the "more" panel when it is made.
    void morePanelShowsStoredMarks()
    {
        // Both marks are stored before the page opens, so the panel must build its state from the
        // row.
        storeArticle([](Articles &row) {
            row.isreadlater = QDateTime::currentDateTime();
            row.islike = QDateTime::currentDateTime();
        });
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        tapOn(open, open.page->buttonMore());
        PopoverMoreView *more = open.page->panels()->moreView();
        QVERIFY(more && more->iscollect() && more->isreadlater());
        QVERIFY(more->imageCollect()->isHighlighted());
    }

    void sourceLink_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("canClick");
        QTest::addColumn<bool>("opens");
        // The source page opens only when clicking is allowed, the channel id is not zero and the
        // source text is a number.
        QTest::newRow("allowed") << QStringLiteral("12") << 1 << true << true;
        QTest::newRow("not allowed") << QStringLiteral("12") << 1 << false << false;
        QTest::newRow("no channel") << QStringLiteral("12") << 0 << true << false;
        QTest::newRow("source not a number") << QStringLiteral("晨报") << 1 << true << false;
    }
    void sourceLink()
    {
        QFETCH(QString, source);
        QFETCH(int, channel);
        QFETCH(bool, canClick);
        QFETCH(bool, opens);
        storeArticle([&](Articles &row) { row.source = source; });
        auto *home = new ViewController;
        auto window = std::make_unique<Window>();
        window->setRootViewController(new NavigationController(home));
        window->makeKeyAndVisible();
        auto *page = qobject_cast<DetailViewController *>(Storyboard::instantiate(SceneName::DetailViewController));
        page->setOutArticles(record(kArticle));
        Channels channels;
        channels.id = channel;
        page->setChannels(channels);
        page->setCanClickSource(canClick);
        static_cast<NavigationController *>(window->rootViewController())->pushViewController(page, false);
        QTRY_VERIFY(page->articles());
        QTRY_VERIFY(!page->relateView()->isHidden());
        QTRY_VERIFY(page->loadingCover()->isHidden());

        Finger(window.get()).tap(page->sourceLabel()->mapTo(window.get(), page->sourceLabel()->rect().center()));
        // The actions take the source id from the text with toInt, so non-numeric text gives 0.
        QCOMPARE(page->actions()->sources().id, source.toInt());
        QVERIFY(lanyu::test::passTurn()); // what the tap opens is up a turn later at the latest
        ViewController *shown = page->navigationController()->presentedViewController();
        QCOMPARE(shown != nullptr, opens);
        if (opens) {
            // The presented controller gets the source with its id and name, and the channel given
            // to the page.
            QCOMPARE(shown->metaObject()->className(), "SourceListNavigationViewController");
            QCOMPARE(shown->property("sources").value<Sources>().id, 12);
            QCOMPARE(shown->property("sources").value<Sources>().name, QStringLiteral("澜屿晨报"));
            QCOMPARE(shown->property("channels").value<Channels>().id, 1);
        }
    }

    // The link below the body opens the article's page in the in-app web page.
    void originalLinkOpensTheWebPage()
    {
        storeArticle([](Articles &row) { row.originalUrl = QStringLiteral("http://127.0.0.1:1/source.html"); });
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        QVERIFY(open.page->originalUrlLabel()->isVisible());
        tapOn(open, open.page->originalUrlLabel());
        // Home, the reading page and the web page make three controllers.
        QTRY_COMPARE(open.nav()->viewControllers().size(), 3);
        ViewController *web = open.nav()->topViewController();
        QCOMPARE(web->metaObject()->className(), "MRScanWebViewController");
        QCOMPARE(web->property("url").toString(), QStringLiteral("http://127.0.0.1:1/source.html"));
    }

    // An empty comment list with its footer and input bar; sending only
    // ends the editing.
    void commentPopover()
    {
        storeArticle();
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        tapOn(open, page->buttonComment());
        DetailCommentPopover *comments = page->commentPopover();
        QTRY_VERIFY(comments->popover());
        CommentTableView *content = comments->contentView();
        // The list is 280/320 of the page width: a 320-wide page gives a 280-wide list. The height
        // is 70% of the page height.
        QCOMPARE(content->width(), int(page->view()->width() * 280.0 / 320.0));
        QCOMPARE(content->height(), int(page->view()->height() * 0.7));
        QCOMPARE(comments->thePageIndex(), 1);
        QCOMPARE(content->tableView()->numberOfRowsInSection(0), 0);
        InputBar *bar = comments->inputBar();
        QCOMPARE(bar->textView()->placeholder(), QStringLiteral("写写评论..."));
        // The input bar fills the list's width, is 40 high and sits along its bottom edge.
        QCOMPARE(bar->geometry(), QRect(0, content->height() - 40, content->width(), 40));
        bar->textView()->setFocus();
        QTest::keyClicks(bar->textView(), QStringLiteral("ok"));
        // Only log entries after this index are the ones the send could have caused.
        const int sent = m_control.log().size();
        bar->sendButton()->click();
        QVERIFY(!bar->textView()->hasFocus());
        QVERIFY(lanyu::test::serverRepliesSettled());
        // Nothing is sent for it; the page's reading points (1207) may come meanwhile.
        QList<int> commands;
        const QJsonArray log = m_control.log();
        for (int i = sent; i < log.size(); ++i)
            if (log.at(i)["envelope"]["header"]["msgCode"].toInt() != 1207)
                commands << log.at(i)["envelope"]["header"]["msgCode"].toInt();
        // Apart from reading points (1207), no command may follow the send.
        QCOMPARE(commands, QList<int>());
        comments->popover()->dismiss();
        // The popover pointer turns null once it is dismissed.
        QTRY_VERIFY(!comments->popover());
    }
};

LANYU_TEST(TestDetailActions)
#include "tst_detail_actions.moc"
