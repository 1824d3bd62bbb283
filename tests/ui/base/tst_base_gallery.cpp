/*
 * Screenshots of the base screens are produced once per theme row: each row switches the theme,
 * builds one navigation stack in a shown window, pushes screens onto it one after another and
 * grabs each state under a name ending in the theme's suffix. HeadlineList has enough rows for the
 * table to scroll to its end, which sets off the load-more request; the footer is then forced
 * through its four types, one shot each. Each pushed screen stays in the stack, so the window only
 * ever shows the newest one. cleanupTestCase puts the day theme back for the test classes that run
 * later.
 */
#include "BaseScreenFixtures.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "ui/base/MRVTQShowNoDataView.h"
#include "ui/base/NoDataView.h"
#include "ui/base/TessioRefreshAndLoadMoreBaseViewController.h"

#include <QTest>

using namespace lanyu::test;

namespace {

// A list of headlines for the pictures.
class HeadlineList : public TessioRefreshAndLoadMoreBaseViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    // Sixteen rows of 60 make 960 of content, which the test scrolls to the end of.
    int numberOfRowsInSection(TableView *, int) override { return 16; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        // A cell under the "row" identifier is reused when the table has one; a new one gets the
        // same identifier so it can be reused in turn.
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("row"));
        // path.row counts from 0, so the labels count from 1: row 0 shows 1.
        cell->textLabel()->setText(QStringLiteral("澜屿新闻第%1条").arg(path.row + 1));
        return cell;
    }
    qreal heightForRowAtIndexPath(TableView *, const IndexPath &) override { return 60; }
    // Counted by sendGetDataRequest, so the test can wait for the load-more request without
    // fetching anything.
    int requests = 0;

protected:
    void sendGetDataRequest() override { ++requests; }
    void viewDidLoad() override
    {
        // The base set-up runs before the table gets this object as its data source and delegate.
        TessioRefreshAndLoadMoreBaseViewController::viewDidLoad();
        setTitle(QStringLiteral("列表"));
        tableView()->setDataSource(this);
        tableView()->setDelegate(this);
    }
};

} // namespace

// Screenshots of the base screens for review, by day and by night.
class TestBaseGallery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after the last row, which may have left the night theme in place.
    void cleanupTestCase() { QVERIFY(switchTheme(QStringLiteral("0"))); }

    void screens_data() { addThemeRows(); }
    void screens()
    {
        QFETCH(QString, theme);
        // Fails the row if the switch, with any unpacking of the night package, has not finished
        // within 30 seconds.
        QVERIFY(switchTheme(theme));
        const QString suffix = themeSuffix(theme);

        // A base screen second in its stack, and its empty state.
        auto *root = new TessioBaseViewController;
        // The root lets the screen pushed next be second in its stack.
        auto *nav = new NavigationController(root);
        auto window = showInWindow(nav);
        auto *screen = new TessioBaseViewController;
        screen->setTitle(QStringLiteral("基础页面"));
        nav->pushViewController(screen, false);
        QCoreApplication::processEvents();
        // A grab that gives back an empty result fails the row.
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("base_screen") + suffix).isEmpty());
        screen->showNoContentView();
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("base_screen_empty") + suffix).isEmpty());

        // The list base with its footer in each state, at the bottom.
        auto *list = new HeadlineList;
        nav->pushViewController(list, false);
        QCoreApplication::processEvents();
        TableView *table = list->tableView();
        const int before = list->requests;
        table->setContentOffset(QPointF(0, 0));
        // Going to the top first turns the move to the end into a real change of offset even if
        // the table already sits there; the end is the content height less the table's height.
        table->setContentOffset(QPointF(0, table->contentSize().height() - table->height()));
        // The request does not follow the scroll at once, so it is polled for.
        QTRY_VERIFY(list->requests > before); // the load-more request
        const QStringList states{QStringLiteral("loading"), QStringLiteral("retry"), QStringLiteral("nomore"),
                                 QStringLiteral("newest")};
        // The index is passed straight to setType and names the shot through states, so the list
        // must keep the footer types' order.
        for (int state = 0; state < 4; ++state) {
            list->footView()->setType(state);
            QCoreApplication::processEvents();
            QVERIFY(!grabScreenshot(window.get(), QStringLiteral("list_base_footer_%1").arg(states.at(state)) + suffix)
                         .isEmpty());
        }

        // The two empty views as their users set them up.
        auto *page = new TessioBaseViewController;
        nav->pushViewController(page, false);
        // Loaded into the page's view; the next lines set it up as a caller would.
        auto *empty = MRVTQShowNoDataView::loadFromNib(page->view());
        empty->pic()->setImage(Images::named(QStringLiteral("other_news_pice")).toImage());
        empty->customTitle()->setText(QStringLiteral("无相关内容"));
        empty->customSubTitle()->setText(QStringLiteral("澜屿要闻"));
        // Centred in the page's view: x is half the view's width less half its own.
        empty->move(page->view()->width() / 2 - empty->width() / 2, page->view()->height() / 2 - empty->height() / 2);
        empty->show();
        QCoreApplication::processEvents();
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("empty_list_view") + suffix).isEmpty());
        // Deleted so it does not lie under the next view in the last shot.
        delete empty;

        auto *noData = NoDataView::loadFromNib(page->view());
        noData->setLogoImage(Images::named(QStringLiteral("mai_image_none")));
        noData->aboutLabel()->setText(QStringLiteral("没有内容"));
        noData->reminderLabel()->setText(QStringLiteral("请点击刷新按钮"));
        noData->show();
        QCoreApplication::processEvents();
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("empty_page_view") + suffix).isEmpty());
    }
};

LANYU_TEST(TestBaseGallery)
#include "tst_base_gallery.moc"
