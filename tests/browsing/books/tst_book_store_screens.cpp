/*
 * Drives the topic page (NewsSubjectViewController) and the book store (BooksCityViewCtr, which
 * holds a hot list and a category list behind a segmented control) against the sample server
 * fixture. Online or offline state comes from a NetworkMonitor handed to
 * NewsSubjectViewController::setReach and switched by setOnline. initTestCase swaps the Storyboard
 * factories for the detail and web scenes with ones that make OpenedScreen, so a tapped row is
 * checked by what lands on top of the navigation stack. cleanupTestCase puts the saved factories
 * back. Each test starts from a fresh reader, online, on theme "0"; the tests treat "0" as day and
 * "1" as night. The helpers wait for a list to settle and sample colours from a grab of the
 * window, so colour checks see what is drawn on screen.
 */
#include "browsing/books/BooksCityViewCtr.h"
#include "browsing/topics/BookOpening.h"
#include "browsing/topics/NewsSubjectViewController.h"
#include "browsing/topics/TopicCells.h"
#include "platform/core/DispatchQueue.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "store/Advertisement.h"
#include "store/ArticlesHelper.h"
#include "support/AppServerFixture.h"
#include "support/PicturesArrived.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "ui/SceneNames.h"
#include "ui/base/BaseScreenFixtures.h"
#include "ui/theme/BSThemeManager.h"

#include <QTest>

using namespace lanyu::test;

namespace {

// Stands in for the screens of other areas that the rows open.
class OpenedScreen : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(ArticlesPtr outArticles MEMBER outArticles)
    Q_PROPERTY(Advertisement ad READ advert WRITE setAdvert)
public:
    // Through Qt's property system, outArticles is reached directly on its member and ad through
    // this getter and setter.
    Advertisement advert() const { return ad; }
    void setAdvert(const Advertisement &value) { ad = value; }

    // The scene id this screen was made for; the factory in initTestCase sets it.
    QString scene;
    ArticlesPtr outArticles;
    Advertisement ad;
};

// Null when the top controller is not a T.
template <typename T> T *topOf(NavigationController *nav)
{
    return qobject_cast<T *>(nav->topViewController());
}

// The book store at the root of a navigation stack on a shown window.
struct ShownStore
{
    // The store is the stack's root. hot is read from the store once, when shown.
    BooksCityViewCtr *store = nullptr;
    NavigationController *nav = nullptr;
    std::unique_ptr<Window> window;
    HotRecomListViewCtr *hot = nullptr;
};

// Creates the store, wraps it in a navigation controller and shows that in a window. The window is
// returned as a unique_ptr, so it closes when the caller's binding goes out of scope.
ShownStore showStore()
{
    ShownStore shown;
    shown.store = new BooksCityViewCtr;
    shown.nav = new NavigationController(shown.store);
    shown.window = showInWindow(shown.nav);
    shown.hot = shown.store->hotRecomListVC();
    return shown;
}

// Waits until the list rests at the top of its range (the refresh header
// gone back), the theme's busy HUD is down and the pictures shown arrived.
bool settle(TableView *table)
{
    // qFuzzyCompare fails for values near zero, so both sides are shifted by 1000. For an inset
    // top of 64, a rested offset of -64 compares 936 with 936. The list must also have stopped
    // moving and the HUD must be gone.
    const bool rested = waitFor([table] {
        return qFuzzyCompare(table->contentOffset().y() + 1000, -table->contentInset().top + 1000) &&
               !table->isDecelerating() && !BSThemeManager::shareThemeManager()->HUD();
    });
    if (!rested) {
        qWarning() << "list not at rest:" << table->contentOffset() << table->contentInset().top
                   << table->isDecelerating() << BSThemeManager::shareThemeManager()->HUD();
    }
    // Runs even if the first wait failed, so the warnings name every condition that did not hold.
    const bool pictures = waitFor([table] { return picturesArrived(table->window()); }, 15000);
    if (!pictures)
        qWarning() << "pictures still loading";
    return rested && pictures;
}

// The colour the window shows at a point of the widget.
QColor shownColour(QWidget *widget, const QPoint &at)
{
    QWidget *top = widget->window();
    // The grab is in device pixels, so a point of (5, 5) at ratio 2 reads the pixel at (10, 10).
    const QImage image = top->grab().toImage();
    return image.pixelColor((QPointF(widget->mapTo(top, at)) * image.devicePixelRatio()).toPoint());
}

// The first visible row of the table that is a T.
template <typename T> T *visibleCell(TableView *table)
{
    // Rows of other types are skipped. Returns null when no visible row is a T.
    for (const IndexPath &path : table->indexPathsForVisibleRows()) {
        if (auto *cell = qobject_cast<T *>(table->cellForRowAtIndexPath(path)); cell && cell->isVisible())
            return cell;
    }
    return nullptr;
}

// Whether the first two books of the first category show their indicator line.
QList<bool> indicatorsShown(TableView *table)
{
    // Rows 1 and 2 are checked and row 0 is left out. A missing cell, or one of another type,
    // counts as false.
    QList<bool> shown;
    for (int row : {1, 2}) {
        auto *cell = qobject_cast<BooksListShowCell *>(table->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
        shown << (cell && cell->indicatorLine()->isVisible());
    }
    return shown;
}

// Greys with a value from 60 to 200 count as neither dark nor light.
bool isDark(const QColor &c)
{
    return qGray(c.rgb()) < 60;
}

bool isLight(const QColor &c)
{
    return qGray(c.rgb()) > 200;
}

// A section header in its theme colour, and a plain row showing the screen's
// background by night and white by day, wherever nothing is drawn over them.
void checkRowColours(TableView *table, bool night)
{
    auto *head = visibleCell<ChannelHeadCell>(table);
    QVERIFY(head);
    // The header must have this colour set and also show it at (5, 5), where nothing is drawn over
    // it.
    const QColor sectionBg = BSThemeManager::getColorWithColorUse(QStringLiteral("tqbook_content_class_bg"));
    QCOMPARE(head->backgroundColor(), sectionBg);
    QCOMPARE(shownColour(head, QPoint(5, 5)).rgb(), sectionBg.rgb());
    QCOMPARE(table->separatorColor(), topicsThemeRgb(QStringLiteral("BoardSide_tqbook_div")));
    // Falls back to an article row on lists that have no book rows on screen.
    TableViewCell *row = visibleCell<BooksListShowCell>(table);
    if (!row)
        row = visibleCell<ChannelArticleViewCell>(table);
    QVERIFY(row);
    // Sampled near the right edge, where no text or picture is expected.
    const QColor plain = shownColour(row, QPoint(row->width() - 8, 6));
    QVERIFY2(night ? isDark(plain) : isLight(plain), qPrintable(plain.name()));
}

} // namespace

// The topic page and the book store driven against the sample server.
class TestBookStoreScreens : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    // The monitor's status comes only from setOnline, not from a real network.
    NetworkMonitor m_monitor{QString()};
    Storyboard::Factory m_detail;
    Storyboard::Factory m_web;

    void setOnline(bool online)
    {
        m_monitor.setStatus(online ? NetworkMonitor::ReachableViaWiFi : NetworkMonitor::NotReachable);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.startWithStore());
        // Topic pages created from here on read this monitor for online state.
        NewsSubjectViewController::setReach(&m_monitor);
        // replaceScene returns the factory it displaces. That factory is saved by the id's first
        // letter (the detail id starts with 'D', the web id with 'M') so cleanupTestCase can
        // restore both.
        for (const QString id : {SceneName::DetailViewController, SceneName::MRScanWebViewController}) {
            Storyboard::Factory previous = Storyboard::replaceScene(id, [id] {
                auto *screen = new OpenedScreen;
                screen->scene = id;
                return static_cast<ViewController *>(screen);
            });
            (id.startsWith(QLatin1Char('D')) ? m_detail : m_web) = previous;
        }
    }
    void cleanupTestCase()
    {
        Storyboard::replaceScene(SceneName::DetailViewController, m_detail);
        Storyboard::replaceScene(SceneName::MRScanWebViewController, m_web);
        NewsSubjectViewController::setReach(nullptr);
    }
    void init()
    {
        QVERIFY(m_control.freshReader());
        setOnline(true);
        QVERIFY(switchTheme(QStringLiteral("0")));
    }

    void topicPageFoldsOpensRowsAndReadsTheStoreOffline()
    {
        auto *page = new NewsSubjectViewController;
        page->setTopicsId(1);
        auto *nav = new NavigationController(page);
        auto window = showInWindow(nav);
        TableView *table = page->tableView();
        // The table stays hidden until the first load finishes.
        QVERIFY(!table->isVisible());
        QVERIFY(waitFor([&] { return table->isVisible(); }, 15000));
        QCOMPARE(page->title(), QStringLiteral("澜屿海岸带保护"));
        QCOMPARE(table->numberOfSections(), 4);
        QCOMPARE(page->numberOfRowsInSection(table, 0), 2);
        QCOMPARE(page->numberOfRowsInSection(table, 2), 4);
        QCOMPARE(page->heightForRowAtIndexPath(table, IndexPath::forRow(1, 0)), 46.0);
        auto *head = qobject_cast<ChannelHeadCell *>(page->cellForRowAtIndexPath(table, IndexPath::forRow(0, 2)));
        QCOMPARE(head->headTitle()->text(), QStringLiteral("2/3      海堤步道"));

        // Tapping a section's head row folds it. foldStateArr has one entry per section after the
        // first, so section 2 is entry 1.
        page->didSelectRowAtIndexPath(table, IndexPath::forRow(0, 2));
        QCOMPARE(page->foldStateArr(), QStringList({"NO", "YES", "NO"}));
        // A folded section keeps only its head row.
        QCOMPARE(page->numberOfRowsInSection(table, 2), 1);
        head = qobject_cast<ChannelHeadCell *>(page->cellForRowAtIndexPath(table, IndexPath::forRow(0, 2)));
        QVERIFY(!head->isOpen());
        page->didSelectRowAtIndexPath(table, IndexPath::forRow(0, 2));
        QCOMPARE(page->numberOfRowsInSection(table, 2), 4);

        // An article opens the reading page with the row itself.
        const ArticlesPtr first = page->topicsModel().channelsArticleList.at(0).at(0);
        // Row 0 of each section is its head. Row 1 of section 1 is therefore the first article of
        // channelsArticleList[0], and the screen must receive that same pointer.
        page->didSelectRowAtIndexPath(table, IndexPath::forRow(1, 1));
        QVERIFY(waitFor([&] { return topOf<OpenedScreen>(nav) != nullptr; }));
        QCOMPARE(topOf<OpenedScreen>(nav)->outArticles, first);
        nav->popViewController(false);
        QVERIFY(waitFor([&] { return nav->topViewController() == page; }));

        // Offline, a new page of the same topic comes from the store alike.
        setOnline(false);
        auto *offline = new NewsSubjectViewController;
        offline->setTopicsId(1);
        nav->pushViewController(offline, false);
        QVERIFY(waitFor([&] { return offline->tableView()->isVisible(); }, 15000));
        QVERIFY(!offline->netWorkLinked());
        QCOMPARE(offline->topicsModel().channelsNameList, page->topicsModel().channelsNameList);
        // The same articles in the same sections and order.
        const auto ids = [](const NewsTopics &topic) {
            QList<QList<qint64>> sections;
            for (const ArticlesList &section : topic.channelsArticleList) {
                sections.append(QList<qint64>());
                for (const ArticlesPtr &article : section)
                    sections.last() << article->articleId;
            }
            return sections;
        };
        QCOMPARE(ids(offline->topicsModel()), ids(page->topicsModel()));
        QCOMPARE(offline->tableView()->numberOfSections(), 4);
    }

    void topicPageFailureKeepsTheIndicator()
    {
        // Every request with code 1301 fails at HTTP level.
        QVERIFY(m_control.fault({{"kind", "http"}, {"msgCode", 1301}}));
        auto *page = new NewsSubjectViewController;
        page->setTopicsId(2);
        auto *nav = new NavigationController(page);
        auto window = showInWindow(nav);
        // The failed answer ends the refresh: what shows after it is what stays.
        QVERIFY(
            waitFor([&] { return m_control.log(1301).size() == 1 && !page->refreshHeader()->isRefreshing(); }, 15000));
        QVERIFY(!page->tableView()->isVisible());
        QVERIFY(page->activityIndicator() && page->activityIndicator()->isVisible());
        QVERIFY(page->firstLoad());
    }

    // Offline, stored rows of a topic whose record was never stored make a
    // topic without sections: the page shows its empty view.
    void topicWithoutSectionsShowsTheEmptyView()
    {
        setOnline(false);
        // An article stored under topic 77, which has no stored topic record of its own.
        const ArticlesPtr row = Articles::create();
        row->id = row->articleId = 3000999001;
        row->title = QStringLiteral("未归栏目的文章");
        row->topicId = 77;
        bool stored = false;
        ArticlesHelper().addArticlesList(ArticlesList{row}, Store::noOwner, [&](bool) { stored = true; });
        QVERIFY(waitFor([&] { return stored; }));

        auto *page = new NewsSubjectViewController;
        page->setTopicsId(77);
        auto *nav = new NavigationController(page);
        auto window = showInWindow(nav);
        QVERIFY(waitFor([&] { return page->noDataView() && page->noDataView()->isVisible(); }, 15000));
        QCOMPARE(page->noDataView()->customTitle()->text(), QStringLiteral("无相关内容"));
        QVERIFY(page->tableView()->isVisible());
        QVERIFY(!page->activityIndicator()->isVisible());
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("topic_page_empty")).isEmpty());
    }

    void bookStoreListsSwitchPageAndOpenBooks()
    {
        auto [store, nav, window, hot] = showStore();
        QVERIFY(waitFor([&] { return hot->tableView()->isVisible(); }, 15000));
        QCOMPARE(hot->booksArray().size(), 16);
        QCOMPARE(hot->adverArray().size(), 4);
        QVERIFY(hot->cycleScrollView()->isVisible());
        QCOMPARE(find<QLabel>(window.get(), QStringLiteral("booksTitle"))->text(), QStringLiteral("澜晨书城"));

        // The next page through the list base's paging.
        hot->setPage(2);
        hot->sendGetDataRequest();
        QVERIFY(waitFor([&] { return hot->booksArray().size() == 20; }, 15000));
        hot->setPage(3);
        hot->sendGetDataRequest();
        QVERIFY(waitFor([&] { return !hot->hadMore(); }, 15000));
        QCOMPARE(hot->booksArray().size(), 20);

        // A carousel tap opens its book by type.
        hot->clickadvertisementWithIndex(0);
        QVERIFY(waitFor([&] { return topOf<OpenedScreen>(nav) != nullptr; }));
        QCOMPARE(topOf<OpenedScreen>(nav)->outArticles, hot->adverArray().at(0));
        nav->popViewController(false);
        QVERIFY(waitFor([&] { return nav->topViewController() == store; }));

        SegmentedControl *segment = store->segmentCtr();
        // While the category list loads, finish is false and the segment is disabled, so a second
        // tap cannot switch mid-load. Both return once finish turns true.
        QVERIFY(click(segment, segment->segmentRect(1).center()));
        QCOMPARE(store->currentIndex(), 1);
        QVERIFY(!store->finish());
        QVERIFY(!segment->isEnabled());
        BooksCategoryViewCtr *categories = store->booksCategoryVC();
        QVERIFY(waitFor([&] { return categories->tableView()->isVisible(); }, 15000));
        QVERIFY(!hot->view()->isVisible());
        QVERIFY(waitFor([&] { return store->finish() && segment->isEnabled(); }));
        QCOMPARE(categories->tableView()->numberOfSections(), 4);
        QCOMPARE(categories->numberOfRowsInSection(categories->tableView(), 0), 7);
        // The list coming into view leaves the bar hidden over the store's header.
        QVERIFY(nav->isNavigationBarHidden());
        QLabel *title = find<QLabel>(window.get(), QStringLiteral("booksTitle"));
        // childAt at the title's centre returns the title, which shows nothing covers it.
        QCOMPARE(window->childAt(title->mapTo(window.get(), title->rect().center())), title);
        // Folding section 0 leaves only its head row.
        categories->didSelectRowAtIndexPath(categories->tableView(), IndexPath::forRow(0, 0));
        QCOMPARE(categories->numberOfRowsInSection(categories->tableView(), 0), 1);

        // A link book opens the web page with its address.
        ArticlesPtr link;
        // Counting starts after the head row, so the third book in the list sits at row 3.
        int row = 0;
        for (const ArticlesPtr &book : categories->topicsModel().channelsArticleList.at(2)) {
            ++row;
            if (book->type == 1) {
                link = book;
                break;
            }
        }
        QVERIFY(link);
        categories->didSelectRowAtIndexPath(categories->tableView(), IndexPath::forRow(row, 2));
        QVERIFY(waitFor([&] { return topOf<OpenedScreen>(nav) != nullptr; }));
        QCOMPARE(topOf<OpenedScreen>(nav)->scene, QStringLiteral("MRScanWebViewController"));
        // A link book is passed as an Advertisement carrying the book's id and address.
        QCOMPARE(topOf<OpenedScreen>(nav)->ad.articleId, link->id);
        QCOMPARE(topOf<OpenedScreen>(nav)->ad.url, link->url);
        nav->popViewController(false);
        QVERIFY(waitFor([&] { return nav->topViewController() == store; }));
    }

    // An empty scene means openByType returns false and pushes nothing. A type-2 topic opens only
    // from the book store (topics true), and type 7 opens nothing.
    void rowTypesOpenTheirScreens_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("topics");
        QTest::addColumn<QString>("scene");
        QTest::newRow("news") << 0 << false << "DetailViewController";
        QTest::newRow("video") << 3 << true << "DetailViewController";
        QTest::newRow("link") << 1 << false << "MRScanWebViewController";
        QTest::newRow("topic from the book store") << 2 << true << "NewsSubjectViewController";
        QTest::newRow("topic inside a topic") << 2 << false << "";
        QTest::newRow("unknown type") << 7 << true << "";
    }
    void rowTypesOpenTheirScreens()
    {
        QFETCH(int, type);
        QFETCH(bool, topics);
        QFETCH(QString, scene);
        auto *host = new ViewController;
        auto *nav = new NavigationController(host);
        auto window = showInWindow(nav);
        auto row = std::make_shared<Articles>();
        row->id = row->articleId = 3000144005;
        row->type = type;
        row->topicId = 2;
        row->title = QStringLiteral("灯塔守望者");
        row->url = QStringLiteral("http://127.0.0.1/pages/link/3000144005.html");

        // The return value must match whether a screen was expected.
        QCOMPARE(BookOpening::openByType(host, row, topics), !scene.isEmpty());
        if (scene.isEmpty()) {
            QCOMPARE(nav->viewControllers().size(), 1);
            return;
        }
        QVERIFY(waitFor([&] { return nav->topViewController() != host; }));
        // Topic pages are not replaced in the Storyboard, so the real page is checked by the ids
        // it received.
        if (auto *topic = topOf<NewsSubjectViewController>(nav)) {
            QCOMPARE(scene, QStringLiteral("NewsSubjectViewController"));
            QCOMPARE(topic->topicsId(), row->topicId);
            QCOMPARE(topic->entryId(), row->articleId);
            return;
        }
        auto *opened = topOf<OpenedScreen>(nav);
        QVERIFY(opened);
        QCOMPARE(opened->scene, scene);
        // Links receive an Advertisement. The other types receive the row pointer itself.
        if (type == 1) {
            QCOMPARE(opened->ad.articleId, row->id);
            QCOMPARE(opened->ad.url, row->url);
            QCOMPARE(opened->ad.title, row->title);
        } else {
            QCOMPARE(opened->outArticles, row);
        }
    }

    // Four buttons to a line, the row growing with its lines; a tap reports
    // its section, and a cell used again for fewer names hides the rest.
    void topicGuideRowLines_data()
    {
        QTest::addColumn<int>("names");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<QPoint>("lastButton");
        // At a width of 320: columns from 10, 80 apart, lines from 8, 35 apart.
        QTest::newRow("one") << 1 << 46.0 << QPoint(10, 8);
        QTest::newRow("four") << 4 << 46.0 << QPoint(250, 8);
        QTest::newRow("five") << 5 << 81.0 << QPoint(10, 43);
        QTest::newRow("eight") << 8 << 81.0 << QPoint(250, 43);
        QTest::newRow("nine, a third line") << 9 << 116.0 << QPoint(10, 78);
    }
    void topicGuideRowLines()
    {
        QFETCH(int, names);
        QFETCH(qreal, height);
        QFETCH(QPoint, lastButton);
        QStringList list;
        for (int i = 0; i < names; ++i)
            list << QStringLiteral("栏目%1").arg(i + 1);
        QCOMPARE(TopicsGuideCell::heightFor(names), height);
        TopicsGuideCell cell;
        int tapped = -1;
        // The callback receives the button's index, so the last button reports names - 1.
        cell.initTopicsGuideCellWith(list, 320, [&](int section) { tapped = section; });
        cell.resize(320, int(height));
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        QCOMPARE(cell.btnArray().size(), names);
        QPushButton *last = cell.btnArray().last();
        QCOMPARE(last->geometry(), QRect(lastButton, QSize(60, 30)));
        QCOMPARE(last->text(), list.last());
        QVERIFY(click(last));
        QCOMPARE(tapped, names - 1);

        // Reusing the cell with one name keeps every existing button: the first is relabelled and
        // the rest are hidden.
        cell.initTopicsGuideCellWith({QStringLiteral("新栏目")}, 320, {});
        QCOMPARE(cell.btnArray().size(), names);
        QCOMPARE(cell.btnArray().first()->text(), QStringLiteral("新栏目"));
        for (int i = 1; i < names; ++i)
            QVERIFY(cell.btnArray().at(i)->isHidden());
    }

    // Day and night as the screens show them, the theme switched while they
    // are on screen: rows, section headers and separators follow the theme.
    void topicPageAndBookListsFollowTheTheme()
    {
        auto *page = new NewsSubjectViewController;
        page->setTopicsId(1);
        auto *nav = new NavigationController(page);
        auto window = showInWindow(nav);
        TableView *table = page->tableView();
        QVERIFY(waitFor([&] { return table->isVisible(); }, 15000));
        QVERIFY(settle(table));
        // After loading only the list shows: no indicator, no refresh header.
        QVERIFY(!page->activityIndicator()->isVisible());
        // After loading, the refresh header sits entirely above the list's top inset, out of view.
        QVERIFY(page->refreshHeader()->geometry().bottom() < table->contentInset().top);
        checkRowColours(table, false);
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("topic_page_day")).isEmpty());
        QVERIFY(switchTheme(QStringLiteral("1")));
        QVERIFY(settle(table));
        QVERIFY(!page->activityIndicator()->isVisible());
        checkRowColours(table, true);
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("topic_page_night")).isEmpty());

        QVERIFY(switchTheme(QStringLiteral("0")));
        auto *store = new BooksCityViewCtr;
        nav->pushViewController(store, false);
        HotRecomListViewCtr *hot = store->hotRecomListVC();
        BooksCategoryViewCtr *categories = store->booksCategoryVC();
        QVERIFY(waitFor([&] { return hot->tableView()->isVisible() && !categories->firstLoad(); }, 15000));
        QVERIFY(settle(hot->tableView()));
        QVERIFY(!hot->activityIndicator()->isVisible());
        // The hot list has no top inset, so its header lies above 0.
        QVERIFY(hot->refreshHeader()->geometry().bottom() < 0);
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("book_store_hot_day")).isEmpty());
        SegmentedControl *segment = store->segmentCtr();
        QVERIFY(click(segment, segment->segmentRect(1).center()));
        QVERIFY(waitFor([&] { return categories->view()->isVisible() && store->finish(); }));
        QVERIFY(settle(categories->tableView()));
        checkRowColours(categories->tableView(), false);
        // By day only the first book of a category shows its indicator line.
        QCOMPARE(indicatorsShown(categories->tableView()), QList<bool>({true, false}));
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("book_store_categories_day")).isEmpty());

        QVERIFY(switchTheme(QStringLiteral("1")));
        QVERIFY(settle(categories->tableView()));
        checkRowColours(categories->tableView(), true);
        QCOMPARE(indicatorsShown(categories->tableView()), QList<bool>({false, false}));
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("book_store_categories_night")).isEmpty());
        QVERIFY(click(segment, segment->segmentRect(0).center()));
        QVERIFY(waitFor([&] { return hot->view()->isVisible() && store->finish(); }));
        QVERIFY(settle(hot->tableView()));
        auto *book = visibleCell<BooksListShowCell>(hot->tableView());
        // By night a book row shows its mask view, and the row reads dark on screen.
        QVERIFY(book && book->maskView()->isVisible());
        QVERIFY(isDark(shownColour(book, QPoint(book->width() - 8, 6))));
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("book_store_hot_night")).isEmpty());
    }

    // A later page that fails keeps the rows and offers a retry, which asks
    // for the same page again.
    void hotListLaterPageFailureOffersARetry()
    {
        auto [store, nav, window, hot] = showStore();
        QVERIFY(waitFor([&] { return hot->tableView()->isVisible(); }, 15000));
        QCOMPARE(hot->booksArray().size(), 16);
        // The pageIndex in the body of the last logged 1223 request.
        const auto pageAsked = [this] {
            const QJsonArray log = m_control.log(1223);
            return log.last()
                .toObject()
                .value("envelope")
                .toObject()
                .value("body")
                .toObject()
                .value("pageIndex")
                .toInt();
        };

        // Only one 1223 request fails: the retry below succeeds.
        QVERIFY(m_control.fault({{"kind", "http"}, {"msgCode", 1223}}));
        hot->setPage(2);
        hot->sendGetDataRequest();
        QVERIFY(waitFor([&] { return !hot->footView()->retrylabel()->isHidden(); }, 15000));
        QCOMPARE(pageAsked(), 2);
        QCOMPARE(hot->booksArray().size(), 16);
        QVERIFY(hot->tableView()->isVisible());

        hot->loadMoreRetry();
        QVERIFY(waitFor([&] { return hot->booksArray().size() == 20; }, 15000));
        QCOMPARE(pageAsked(), 2);
        // Three requests in all: the first page, the failed page 2, and page 2 again on retry.
        QCOMPARE(m_control.log(1223).size(), 3);
    }

    void bookStoreOfflineReadsTheStore()
    {
        setOnline(false);
        auto *store = new BooksCityViewCtr;
        auto *nav = new NavigationController(store);
        auto window = showInWindow(nav);
        HotRecomListViewCtr *hot = store->hotRecomListVC();
        QVERIFY(waitFor([&] { return hot->tableView()->isVisible(); }, 15000));
        QVERIFY(!hot->netWorkLinked());
        // Offline, the list is read from the local store, no carousel shows, and no request is
        // sent.
        QCOMPARE(hot->booksArray().size(), 20);
        QVERIFY(hot->adverArray().isEmpty());
        QVERIFY(!hot->cycleScrollView()->isVisible());
        BooksCategoryViewCtr *categories = store->booksCategoryVC();
        QVERIFY(waitFor([&] { return !categories->firstLoad(); }, 15000));
        QCOMPARE(categories->topicsModel().channelsNameList.size(), 4);
        QVERIFY(m_control.log(1223).isEmpty());
        QVERIFY(m_control.log(1221).isEmpty());
    }

    void bookStoreServerFaultsLeaveAUsableScreen()
    {
        // The hot list gets an empty body and the categories an HTTP error. The screen must stay
        // usable, with its segment enabled.
        QVERIFY(m_control.fault({{"kind", "emptyBody"}, {"msgCode", 1223}}));
        QVERIFY(m_control.fault({{"kind", "http"}, {"msgCode", 1221}}));
        auto *store = new BooksCityViewCtr;
        auto *nav = new NavigationController(store);
        auto window = showInWindow(nav);
        // Both failed answers end their lists' refreshes.
        HotRecomListViewCtr *hot = store->hotRecomListVC();
        BooksCategoryViewCtr *categories = store->booksCategoryVC();
        QVERIFY(waitFor(
            [&] {
                return m_control.log(1223).size() == 1 && m_control.log(1221).size() == 1 &&
                       !hot->refreshHeader()->isRefreshing() && !categories->refreshHeader()->isRefreshing();
            },
            15000));
        QVERIFY(!store->hotRecomListVC()->tableView()->isVisible());
        QVERIFY(store->booksCategoryVC()->firstLoad());
        QVERIFY(store->segmentCtr()->isEnabled());
    }
};

LANYU_TEST(TestBookStoreScreens)
#include "tst_book_store_screens.moc"
