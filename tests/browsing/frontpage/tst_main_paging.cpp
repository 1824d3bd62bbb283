/*
 * Tests the front page, which lays articles out six to a page, one page per cell of a vertically
 * paging scroll view. It covers the empty view, the stored refresh date, how each page design
 * places six articles on its tiles, grey titles for read articles, paging and the page index
 * label, footer and refresh counting, and a tap opening the reading screen through the host. Most
 * tests build lists with the local articles helper, whose ids start at 100, and either show the
 * screen alone or embed it in a host on a navigation stack. init clears the stored refresh date
 * before each test, and cleanupTestCase returns to theme "0" after the gallery has switched
 * themes.
 */
#include "browsing/frontpage/MainPageView.h"
#include "browsing/frontpage/MainPagingViewController.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "support/Finger.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/SceneNames.h"
#include "ui/base/NoDataView.h"
#include "util/TimeAgo.h"

#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

const QString kPicture = QStringLiteral("qrc:/images/HomePage_default_big@2x.png");

// Builds count articles with ids 100, 101 and so on, with articleId equal to id, each published
// one hour earlier than the last. Only the indices listed in withPicture get a thumbnail; for
// example, articles(14, {2, 9}) gives pictures to ids 102 and 109.
ArticlesList articles(int count, const QList<int> &withPicture = {})
{
    ArticlesList list;
    for (int i = 0; i < count; ++i) {
        ArticlesPtr a = Articles::create();
        a->id = 100 + i;
        a->articleId = a->id;
        a->title = QStringLiteral("澜屿新闻第%1条：港区夜市恢复开放").arg(i + 1);
        a->sourceName = QStringLiteral("澜屿晨报");
        a->publish = QDateTime::currentDateTime().addSecs(-3600 * (i + 1));
        if (withPicture.contains(i))
            a->thumbnail = kPicture;
        list << a;
    }
    return list;
}

// Returns -1 for a tile without an article, so a comparison against a real id (100 and up) fails
// instead of dereferencing null.
qint64 idOf(MainPageTile *tile)
{
    return tile->articles() ? tile->articles()->id : -1;
}

// Reads the title's palette text colour, which the tests compare with MainPageItem::titleColor or
// readTitleColor.
QColor titleColour(MainPageItem *item)
{
    return item->titleTextView()->palette().color(QPalette::Text);
}

MainPagingViewController *instantiate()
{
    // qobject_cast gives null if the scene is not this class, which the first test checks with
    // QVERIFY.
    return qobject_cast<MainPagingViewController *>(Storyboard::instantiate(SceneName::MainPagingViewController));
}

MainPageView *pageAt(MainPagingViewController *screen, int index)
{
    // Item index equals page index in section 0; the static_cast assumes the cell is a
    // MainPageView and does not check its type.
    return static_cast<MainPageView *>(screen->scrollView()->cellForItemAtIndexPath(IndexPath{0, index}));
}

// The page's picture arrived: its view shows it, no longer the loading placeholder.
bool pictureShown(MainPageView *page)
{
    const QImage shown = page->imageItem()->imageView()->image();
    // A null image or the "main_loading" placeholder both count as not yet shown.
    return !shown.isNull() && shown != Images::imageNamed(QStringLiteral("main_loading"));
}

// Stands in for the reading page and keeps what the segue hands over.
class ReadingStandIn : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(qint64 articlesId MEMBER articlesId)
    Q_PROPERTY(Channels channels READ getChannels WRITE setChannels)
    Q_PROPERTY(bool canClickSource MEMBER canClickSource)
    Q_PROPERTY(ArticlesPtr outArticles MEMBER outArticles)
public:
    // The MEMBER and READ/WRITE properties let values be set by name, so the test can read what
    // the segue handed over.
    qint64 articlesId = 0;
    Channels channels;
    bool canClickSource = false;
    ArticlesPtr outArticles;
    Channels getChannels() const { return channels; }
    void setChannels(const Channels &c) { channels = c; }
};

// A screen hosting the front page in its view, on a navigation stack.
struct Hosted
{
    // Members initialise in declaration order, so host and page both exist before the constructor
    // body runs.
    ViewController *host = new ViewController;
    MainPagingViewController *page = instantiate();
    std::unique_ptr<Window> window;
    Hosted()
    {
        window = showWindow(new NavigationController(host));
        host->addChildViewController(page);
        page->view()->setParent(host->view());
        // Puts the page 64 points down and fills the rest; for example, a 320×568 host view gives
        // a 320×504 page at y=64.
        page->view()->setGeometry(0, 64, host->view()->width(), host->view()->height() - 64);
        page->view()->show();
        page->didMoveToParentViewController(host);
    }
};

} // namespace

// The front page of article tiles in pages of six.
class TestMainPaging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Without this, a date stored by storedRefreshDate would leave a non-empty label for the
        // next test's empty check.
        UserDefaults::standard().removeObjectForKey(QLatin1String(MainPagingViewController::kRefreshDateKey));
    }
    // The gallery leaves whatever theme its last row used.
    void cleanupTestCase() { QVERIFY(switchTheme(QStringLiteral("0"))); }

    void emptyListShowsTheEmptyView()
    {
        MainPagingViewController *screen = instantiate();
        QVERIFY(screen);
        auto window = showWindow(screen);
        QCOMPARE(screen->pageNumber(), 1);
        QVERIFY(screen->listData().isEmpty());
        QCOMPARE(screen->refleshLabel()->text(), QString()); // no stored date: as built
        QVERIFY(screen->scrollView()->isPagingEnabled());
        // QTRY because the empty view appears only after the screen has been shown and laid out.
        QTRY_VERIFY(screen->noDataView());
        NoDataView *empty = screen->noDataView();
        QCOMPARE(empty->parentWidget(), screen->scrollView());
        QCOMPARE(empty->aboutLabel()->text(), QStringLiteral("没有内容"));
        QCOMPARE(empty->reminderLabel()->text(), QStringLiteral("请点击刷新按钮"));
        QCOMPARE(empty->logoImage().toImage(), Images::named(QStringLiteral("mai_image_none")).toImage());
        QCOMPARE(screen->scrollView()->numberOfItemsInSection(0), 0);
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("main_paging_empty")).isEmpty());

        // Pages set without articles: still the empty view, and the pages.
        screen->setNumberOfPages(2);
        screen->scrollView()->reloadData();
        QCOMPARE(screen->scrollView()->numberOfItemsInSection(0), 2);
        QCOMPARE(empty->parentWidget(), screen->scrollView());

        // With articles it goes.
        screen->setListData(articles(12));
        screen->scrollView()->reloadData();
        // A null parent means the empty view was taken off once there were articles.
        QVERIFY(!empty->parentWidget());
    }

    void storedRefreshDate()
    {
        // The label shows the stored time as "yyyy-MM-dd HH:mm" after its prefix.
        const QDateTime when(QDate(2026, 12, 14), QTime(8, 30));
        UserDefaults::standard().setObject(when, QLatin1String(MainPagingViewController::kRefreshDateKey));
        MainPagingViewController *screen = instantiate();
        auto window = showWindow(screen);
        QCOMPARE(screen->lastRefleshDate(), when);
        QCOMPARE(screen->refleshLabel()->text(), QStringLiteral("最后更新：2026-12-14 08:30"));
    }

    void pageFilling_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<QList<int>>("small");
        QTest::addColumn<int>("large");
        QTest::addColumn<int>("image");
        // Columns: picture is the only article with a thumbnail (-1 for none); small, large and
        // image are the indices each tile should show. For example, with the picture at 3 the
        // image tile takes 3, the small tiles take 0, 1, 2 and 4 in order, and the large tile
        // takes 5. With no picture, or the picture last, the image tile takes 5 and the large tile
        // takes 4.
        QTest::newRow("no picture") << -1 << QList<int>{0, 1, 2, 3} << 4 << 5;
        QTest::newRow("picture first") << 0 << QList<int>{1, 2, 3, 4} << 5 << 0;
        QTest::newRow("picture in the middle") << 3 << QList<int>{0, 1, 2, 4} << 5 << 3;
        QTest::newRow("picture last") << 5 << QList<int>{0, 1, 2, 3} << 4 << 5;
    }
    void pageFilling()
    {
        QFETCH(int, picture);
        QFETCH(QList<int>, small);
        QFETCH(int, large);
        QFETCH(int, image);
        // Every design must place the articles the same way.
        for (int design = 1; design <= MainPageView::kDesignCount; ++design) {
            std::unique_ptr<MainPageView> page(MainPageView::loadFromNib(design));
            QCOMPARE(page->objectName(), MainPageView::nibName(design));
            const ArticlesList six = articles(6, picture >= 0 ? QList<int>{picture} : QList<int>{});
            page->setArticlesArray(six);
            const QList<MainPageItem *> smallItems = {page->smallItem1(), page->smallItem2(), page->smallItem3(),
                                                      page->smallItem4()};
            for (int i = 0; i < 4; ++i)
                QCOMPARE(idOf(smallItems.at(i)), six.at(small.at(i))->id);
            QCOMPARE(idOf(page->largeItem()), six.at(large)->id);
            QCOMPARE(idOf(page->imageItem()), six.at(image)->id);
            QCOMPARE(page->imageItem()->titleLabel()->text(), six.at(image)->title);
            QCOMPARE(page->smallItem1()->titleTextView()->text(), six.at(small.first())->title);
            QCOMPARE(page->smallItem1()->sourceLabel()->text(), QStringLiteral("澜屿晨报"));
            QCOMPARE(page->smallItem1()->timeLabel()->text(), timeAgoSinceNow(six.at(small.first())->publish));

            // Fewer than six: stored, the tiles keep what they show.
            page->setArticlesArray(articles(5));
            QCOMPARE(page->articlesArray().size(), 5);
            QCOMPARE(idOf(page->largeItem()), six.at(large)->id);
        }
    }

    void readTitlesAreGrey()
    {
        MainPageItem item;
        // A null hasRead means unread; any valid date, even epoch 0, means read. The last null
        // case checks that an item turns back from grey.
        const QList<QPair<QDateTime, bool>> cases = {{QDateTime(), false},
                                                     {QDateTime::fromSecsSinceEpoch(0), true},
                                                     {QDateTime::currentDateTime(), true},
                                                     {QDateTime(), false}};
        for (const auto &[read, grey] : cases) {
            // A fresh article each time, so only hasRead differs between cases.
            ArticlesPtr a = articles(1).first();
            a->hasRead = read;
            item.setArticles(a);
            QCOMPARE(titleColour(&item), grey ? MainPageItem::readTitleColor() : MainPageItem::titleColor());
        }
    }

    void pagesPageAndNeverReadPastTheList()
    {
        MainPagingViewController *screen = instantiate();
        auto window = showWindow(screen);
        screen->setListData(articles(14, {2, 9}));
        // Pages take six articles each: page 0 gets ids 100–105 with its image at 102, page 1 gets
        // 106–111 with 109, page 2 gets 112–113, and page 3 gets none.
        screen->setNumberOfPages(4); // the last page has no articles, the third two
        screen->scrollView()->reloadData();
        QCoreApplication::processEvents();
        MainPageView *first = pageAt(screen, 0);
        QVERIFY(first);
        QCOMPARE(first->size(), screen->scrollView()->size());
        QCOMPARE(idOf(first->imageItem()), 102);
        QCOMPARE(idOf(first->smallItem1()), 100);

        const qreal pageHeight = screen->scrollView()->height();
        screen->scrollView()->setContentOffset(QPointF(0, pageHeight));
        QCoreApplication::processEvents();
        // The label shows the 1-based page number between dashes: offset 1 × pageHeight gives
        // "-2-".
        QCOMPARE(screen->pageIndexLabel()->text(), QStringLiteral("-2-"));
        QCOMPARE(idOf(pageAt(screen, 1)->imageItem()), 109);
        for (int page : {2, 3}) {
            screen->scrollView()->setContentOffset(QPointF(0, page * pageHeight));
            QCoreApplication::processEvents();
            QCOMPARE(screen->pageIndexLabel()->text(), QStringLiteral("-%1-").arg(page + 1));
            QVERIFY(pageAt(screen, page));
        }
        // Going back to page 2 after page 3 must still yield a page holding its two articles.
        screen->scrollView()->setContentOffset(QPointF(0, 2 * pageHeight));
        QCoreApplication::processEvents();
        QVERIFY(pageAt(screen, 2));
        QCOMPARE(pageAt(screen, 2)->articlesArray().size(), 2);

        // A drag up pages down by one page.
        screen->scrollView()->setContentOffset(QPointF(0, 0));
        QCoreApplication::processEvents();
        const QPoint centre = screen->scrollView()->mapTo(window.get(), screen->scrollView()->rect().center());
        // A 200-point drag up from the centre must snap to exactly one page down, whatever the
        // drag's length.
        Finger(window.get()).drag(centre, centre - QPoint(0, 200));
        QTRY_COMPARE(screen->scrollView()->contentOffset(), QPointF(0, pageHeight));
        QCOMPARE(screen->pageIndexLabel()->text(), QStringLiteral("-2-"));
    }

    void footerCountsPullsAndRefreshResets()
    {
        MainPagingViewController *screen = instantiate();
        auto window = showWindow(screen);
        QVERIFY(qobject_cast<RefreshFooter *>(screen->footer()));
        // Starting the footer's refresh moves pageNumber from 1 to 2; nothing ends it, since no
        // server answers here.
        screen->footer()->beginRefreshing();
        QCOMPARE(screen->pageNumber(), 2);
        QVERIFY(screen->footer()->isRefreshing()); // never ended
        screen->setListData(articles(6));
        // A refresh resets pageNumber to 1 and empties the six-article list.
        screen->reflesh(nullptr);
        QCOMPARE(screen->pageNumber(), 1);
        QVERIFY(screen->listData().isEmpty());
    }

    void tapOpensTheReadingPageThroughTheHost()
    {
        QPointer<ReadingStandIn> opened;
        const auto previous = Storyboard::replaceScene(SceneName::DetailViewController, [&opened] {
            opened = new ReadingStandIn;
            return opened.data();
        });
        Hosted hosted;
        Channels channel;
        channel.id = 7;
        channel.name = QStringLiteral("民生");
        hosted.page->setChannels(channel);
        const ArticlesList list = articles(6);
        hosted.page->setListData(list);
        hosted.page->setNumberOfPages(1);
        hosted.page->scrollView()->reloadData();
        QCoreApplication::processEvents();
        QCOMPARE(hosted.page->viewController(), hosted.host);

        // Without pictures the small tiles hold list indices 0–3 (as the "no picture" row of
        // pageFilling shows), so smallItem2 is list index 1, id 101.
        MainPageItem *tile = pageAt(hosted.page, 0)->smallItem2();
        QCOMPARE(titleColour(tile), MainPageItem::titleColor());
        QVERIFY(click(tile));
        Storyboard::replaceScene(SceneName::DetailViewController, previous);
        QVERIFY(opened);
        QCOMPARE(titleColour(tile), MainPageItem::readTitleColor());
        // The host holds the values as properties, and the segue copies them into the opened
        // screen.
        QCOMPARE(hosted.host->value(QStringLiteral("articlesId")).toLongLong(), list.at(1)->id);
        QCOMPARE(hosted.host->value(QStringLiteral("canClickSource")).toBool(), true);
        QCOMPARE(opened->articlesId, list.at(1)->id);
        QCOMPARE(opened->channels.id, 7);
        QVERIFY(opened->canClickSource);
        QCOMPARE(opened->outArticles, list.at(1));
        // QTRY because the push may finish only after the click returns.
        QTRY_COMPARE(hosted.host->navigationController()->topViewController(), opened.data());
    }

    void gallery_data() { addThemeRows(); }
    void gallery()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        Hosted hosted;
        hosted.host->setTitle(QStringLiteral("要闻"));
        ArticlesList list = articles(6, {2});
        // Article 0 is marked read so the screenshot shows a grey title, and article 2's picture
        // fills the image tile.
        list.at(0)->hasRead = QDateTime::currentDateTime();
        hosted.page->setListData(list);
        hosted.page->setNumberOfPages(1);
        hosted.page->scrollView()->reloadData();
        QCoreApplication::processEvents();
        // The screenshot waits until the real picture replaces the loading placeholder.
        QTRY_VERIFY(pictureShown(pageAt(hosted.page, 0)));
        QVERIFY(!grabScreenshot(hosted.window.get(), QStringLiteral("main_paging") + themeSuffix(theme)).isEmpty());

        // Each of the three designs, at the paging view's size.
        for (int design = 1; design <= MainPageView::kDesignCount; ++design) {
            std::unique_ptr<MainPageView> page(MainPageView::loadFromNib(design));
            // Each design is sized like the paging view so its screenshot matches a real page.
            page->resize(hosted.page->scrollView()->size());
            page->setArticlesArray(list);
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page.get()));
            QTRY_VERIFY(pictureShown(page.get()));
            QVERIFY(!grabScreenshot(page.get(), MainPageView::nibName(design) + themeSuffix(theme)).isEmpty());
        }
    }
};

LANYU_TEST(TestMainPaging)
#include "tst_main_paging.moc"
