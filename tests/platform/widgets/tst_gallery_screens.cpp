/*
 * Builds whole phone screens and saves a screenshot of each: the status bar in both styles, a
 * navigation stack with a pushed page and an alert, plain and grouped tables, flow and waterfall
 * collections, a paging carousel with page dots, a pull-to-refresh header and a long scrolling
 * text. PageScreen wraps any widget as a view controller, and phoneWith puts it under a red
 * navigation bar and opens a window. NewsRows and GalleryTiles fill cells from a fixed headline
 * list and generated thumbnails. Some cases also check a derived value, and cleanup resets the
 * shared status bar style after each case.
 */
#include "ScreenFixtures.h"
#include "platform/widgets/AlertView.h"
#include "platform/widgets/CollectionView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/TableView.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QTest>

using lanyu::test::grabScreenshot;

namespace {

// The bar colour phoneWith gives every navigation bar.
const QColor kPaperRed(0xd0, 0x30, 0x30);
// Ten headlines. Most callers index them modulo the list size, so any row number finds one.
const QStringList kHeadlines{"澜屿港迎来第一艘远洋货轮", "老城区改造进入第二阶段", "海湾大桥今晚起限行三天",
                             "第十届澜屿读书节开幕",     "渔港夜市恢复营业",       "台风“海燕”今夜登陆澜屿",
                             "澜屿一中获机器人大赛冠军", "环岛绿道新增骑行驿站",   "春季招聘会提供岗位两千个",
                             "灯塔博物馆免费开放一周"};

// A screen whose view is the widget given.
class PageScreen : public ViewController
{
public:
    // Keeps the widget until the screen loads its view; the title is set right away.
    PageScreen(const QString &title, QWidget *page)
        : m_page(page)
    {
        setTitle(title);
    }

protected:
    // Gives the stored widget to the screen as its view when the view is loaded.
    void loadView() override { setView(m_page); }

private:
    // Held from construction until loadView uses it.
    QWidget *m_page;
};

// A phone window with a navigation stack whose screen shows `page` under a
// red bar with white items.
std::unique_ptr<Window> phoneWith(const QString &title, QWidget *page, NavigationController **navOut = nullptr)
{
    // The navigation controller starts with a PageScreen as its root, and the page passed in
    // becomes that screen's view.
    auto *nav = new NavigationController(new PageScreen(title, page));
    NavigationBar *bar = nav->navigationBar();
    bar->setBarTintColor(kPaperRed);
    bar->setTintColor(Qt::white);
    bar->setTitleTextAttributes({QColor(Qt::white), std::nullopt});
    // navOut is optional; a case that must push more screens passes a pointer to receive the
    // controller.
    if (navOut)
        *navOut = nav;
    // The returned unique_ptr owns the window, so a case keeps it alive until its shots are saved.
    return showWindow(nav);
}

// Each seed shifts the hue by 47 degrees, wrapping at 360. For example, seed 3 runs from hue 141
// at the top to 201 at the bottom.
QPixmap thumbnail(int seed, QSize size = {90, 64})
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 47 + 60) % 360, 90, 250));
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(40, 90, 60));
    painter.setPen(Qt::NoPen);
    // Centred on the bottom edge a third of the way across, so only the upper half of the ellipse
    // shows, as a low hill.
    painter.drawEllipse(QPoint(size.width() / 3, size.height()), size.width() / 2, size.height() / 3);
    return picture;
}

// Does not show the window; it only runs pending events and grabs the window as it stands.
void saveScreen(QWidget *window, const QString &name)
{
    QCoreApplication::processEvents();
    const QString path = grabScreenshot(window, "gallery-" + name);
    // QVERIFY2 returns only from this helper, so the case goes on after a missing file has been
    // recorded.
    QVERIFY2(QFileInfo::exists(path), qPrintable(name));
}

// News rows in sections: a headline and a source line with a thumbnail in
// plain tables, settings-like rows in grouped ones.
class NewsRows : public TableViewDataSource, public TableViewDelegate
{
public:
    // The table has exactly as many sections as this list has entries, so replacing the list
    // changes the table's shape.
    QStringList sections{"今日要闻", "本地", "财经"};
    // When set, every row uses the settings style: Value1 cells with a disclosure indicator, 3
    // rows per section and 44 px rows.
    bool grouped = false;
    // When set, every row can be edited, which the swiped-row shot relies on.
    bool deletable = false;

    int numberOfSectionsInTableView(TableView *) override { return int(sections.size()); }
    // Plain tables get 6 rows per section, grouped ones 3.
    int numberOfRowsInSection(TableView *, int) override { return grouped ? 3 : 6; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        // Separate reuse identifiers keep news cells and setting cells apart when they are
        // dequeued.
        const QString id = grouped ? QStringLiteral("setting") : QStringLiteral("news");
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(id);
        if (!cell) {
            // A cell is created only when none is waiting for reuse. The accessory is set at that
            // point, and a reused setting cell already has it.
            cell = new TableViewCell(grouped ? TableViewCellStyle::Value1 : TableViewCellStyle::Subtitle, id);
            if (grouped)
                cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        }
        // n numbers rows across sections with a stride of 6. Grouped tables have only 3 rows per
        // section, so section 1 gives 6 to 8 and section 2 gives 12 to 14.
        const int n = path.section * 6 + path.row;
        if (grouped) {
            static const QStringList names{"字体大小", "夜间模式", "离线下载",   "清除缓存",  "推送通知",
                                           "关于我们", "意见反馈", "给我们评分", "分享给好友"};
            static const QStringList values{"中", "关闭", "仅WiFi", "23.6 MB", "开启", "", "", "", ""};
            // Both lists have nine entries, so one index picks a matching name and value. Section
            // 2 row 0 has n 12, which gives index 3.
            cell->textLabel()->setText(names.value(n % names.size()));
            cell->detailTextLabel()->setText(values.value(n % values.size()));
        } else {
            cell->textLabel()->setText(kHeadlines.value(n % kHeadlines.size()));
            // The minutes run 5 + 7n, so section 1 row 0 (n 6) shows 47.
            cell->detailTextLabel()->setText(QStringLiteral("澜屿晨报 · %1分钟前").arg(5 + n * 7));
            // A 60 by 44 thumbnail seeded by n, so the hue changes from row to row.
            cell->setImage(thumbnail(n, {60, 44}));
        }
        return cell;
    }
    QString titleForHeaderInSection(TableView *, int section) override { return sections.value(section); }
    QString titleForFooterInSection(TableView *, int section) override
    {
        // Only the second section of a grouped table gets footer text; every other section gets an
        // empty string.
        return grouped && section == 1 ? QStringLiteral("离线下载只在无线网络下进行") : QString();
    }
    qreal heightForRowAtIndexPath(TableView *, const IndexPath &) override { return grouped ? 44 : 64; }
    // Editing is all or nothing and follows the deletable flag.
    bool canEditRowAtIndexPath(TableView *, const IndexPath &) override { return deletable; }
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView *, const IndexPath &) override
    {
        // The same confirmation title for every row.
        return QStringLiteral("取消收藏");
    }
};

// Coloured tiles with a caption; heights vary for the waterfall.
class GalleryTiles : public CollectionViewDataSource, public CollectionViewDelegate
{
public:
    // When set, item heights vary and the picture width is fixed at 173, the 172.5 item width the
    // waterfall case checks, rounded.
    bool waterfall = false;
    // 24 items whatever the section.
    int numberOfItemsInSection(CollectionView *, int) override { return 24; }
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *view, const IndexPath &path) override
    {
        CollectionViewCell *cell = view->dequeueReusableCellWithReuseIdentifier(QStringLiteral("tile"));
        // The label subviews are created only for a new cell and found again by object name, so a
        // reused cell is just reconfigured.
        if (!cell) {
            cell = new CollectionViewCell(QStringLiteral("tile"));
            auto *picture = new QLabel(cell->contentView());
            picture->setObjectName(QStringLiteral("picture"));
            picture->setScaledContents(true);
            auto *caption = new QLabel(cell->contentView());
            caption->setObjectName(QStringLiteral("caption"));
            caption->setAlignment(Qt::AlignCenter);
            cell->setBackgroundColor(Qt::white);
        }
        // The size comes from this object's own size method, so the subviews match what it reports
        // to the view.
        const QSizeF size = sizeForItemAtIndexPath(view, path);
        auto *picture = cell->findChild<QLabel *>(QStringLiteral("picture"));
        auto *caption = cell->findChild<QLabel *>(QStringLiteral("caption"));
        // Waterfall sizes report a width of 1, so the fixed 173 is used for the subviews instead.
        const int width = waterfall ? 173 : int(size.width());
        // The caption takes the bottom 24 px and the picture the rest: 100 − 24 = 76 in the flow
        // grid.
        picture->setGeometry(0, 0, width, int(size.height()) - 24);
        picture->setPixmap(thumbnail(path.item(), picture->size()));
        caption->setGeometry(0, int(size.height()) - 24, width, 24);
        caption->setText(QStringLiteral("图集 %1").arg(path.item() + 1));
        return cell;
    }
    QSizeF sizeForItemAtIndexPath(CollectionView *, const IndexPath &path) override
    {
        // Heights cycle between 110 and 199. Item 3 gives 110 + 111 % 90 = 131.
        if (waterfall)
            return {1, qreal(110 + (path.item() * 37) % 90)};
        return {110, 100};
    }
};

} // namespace

// Opens the lists, bars and scrolling views in a phone window and saves what
// they show under test-output/screenshots, for a person to look at.
class TestGalleryScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The status bar style is set through a static call, so resetting it after every case stops a
    // light bar from one case carrying into the next.
    void cleanup() { Window::setStatusBarStyle(StatusBarStyle::Default); }

    void statusBarLightAndDark()
    {
        auto *page = new QWidget;
        page->setAutoFillBackground(true);
        QPalette dark = page->palette();
        dark.setColor(QPalette::Window, QColor(0x22, 0x22, 0x28));
        page->setPalette(dark);
        auto *note = new QLabel("夜间模式 · 浅色状态栏", page);
        note->setStyleSheet("color: #ccc; font-size: 17px;");
        note->setGeometry(20, 300, 335, 30);
        auto window = showWindow(new PageScreen("夜间", page));
        // A static call, so it changes the shared style that cleanup later resets.
        Window::setStatusBarStyle(StatusBarStyle::LightContent);
        saveScreen(window.get(), "status-bar-light");
        // A pixel of the status bar must be light, with lightness above 200, while LightContent is
        // on.
        QCOMPARE(window->statusBar()->grab().toImage().pixelColor(8, 9).lightness() > 200, true);

        // The same palette object is recoloured light and applied again for the second shot.
        dark.setColor(QPalette::Window, QColor(0xf7, 0xf7, 0xf7));
        page->setPalette(dark);
        note->setStyleSheet("color: #333; font-size: 17px;");
        note->setText("日间模式 · 深色状态栏");
        Window::setStatusBarStyle(StatusBarStyle::Default);
        saveScreen(window.get(), "status-bar-dark");
    }

    void navigationBarWithItems()
    {
        auto *page = new QLabel("首页");
        page->setAlignment(Qt::AlignCenter);
        page->setStyleSheet("background: white;");
        // phoneWith fills in nav so the case can push onto the same stack.
        NavigationController *nav = nullptr;
        auto window = phoneWith("澜屿晨报", page, &nav);
        Window::setStatusBarStyle(StatusBarStyle::LightContent);
        auto *story = new QLabel("台风“海燕”今夜登陆澜屿");
        story->setAlignment(Qt::AlignCenter);
        story->setStyleSheet("background: white; font-size: 17px;");
        auto *detail = new PageScreen("新闻详情", story);
        // The button's action does nothing; the button is there only to be drawn.
        detail->navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("分享"), [] {}));
        nav->pushViewController(detail, false);
        saveScreen(window.get(), "navigation-bar");
        // An alert on the phone window, over the bar, under the status bar.
        auto *alert = new AlertView("提示", "确定要取消收藏这篇文章吗？", nullptr, "取消", {"确定"});
        alert->show();
        saveScreen(window.get(), "navigation-bar-alert");
        alert->dismissWithClickedButtonIndex(0);
    }

    void plainTableAtASectionBoundary()
    {
        NewsRows rows;
        // Editable rows give the delete button below something to show.
        rows.deletable = true;
        auto *table = new TableView(TableViewStyle::Plain);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        // A 64 px top inset, which makes an offset of -64 this table's resting position.
        table->setContentInset({64, 0, 0, 0});
        auto window = phoneWith("要闻", table);
        Window::setStatusBarStyle(StatusBarStyle::LightContent);
        table->reloadData();
        // Read after reloadData, so the section rects exist. An offset of boundary − 74 puts
        // section 1's top 10 px below the inset edge: 64 + 10.
        const qreal boundary = table->rectForSection(1).y();
        table->setContentOffset({0, boundary - 64 - 10});
        saveScreen(window.get(), "table-plain");
        // Back to rest, so the first rows are in view for the swiped shot.
        table->setContentOffset({0, -64});
        // The delete button is shown from code rather than by a swipe gesture.
        table->showDeleteButtonForRowAtIndexPath({0, 1}, false);
        saveScreen(window.get(), "table-plain-swiped");
    }

    void groupedTableWithHeaderView()
    {
        NewsRows rows;
        rows.grouped = true;
        // Three new titles keep the grouped table at three groups, with their own names.
        rows.sections = {"阅读", "下载", "关于"};
        auto *table = new TableView(TableViewStyle::Grouped);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->setContentInset({64, 0, 0, 0});
        auto *header = new QLabel("澜屿晨报 · 设置");
        header->setAlignment(Qt::AlignCenter);
        header->setStyleSheet("font-size: 20px; color: #d03030;");
        header->resize(375, 90);
        // The 90 px label sits above the first group.
        table->setTableHeaderView(header);
        auto window = phoneWith("设置", table);
        Window::setStatusBarStyle(StatusBarStyle::LightContent);
        table->reloadData();
        table->setContentOffset({0, -64});
        saveScreen(window.get(), "table-grouped");
    }

    void collectionFlowAndWaterfall()
    {
        GalleryTiles tiles;
        auto *flow = new CollectionViewFlowLayout;
        // The top inset of 74 is the 64 px the tables inset by plus a 10 px gap.
        flow->setSectionInset({74, 8, 8, 8});
        auto *grid = new CollectionView(flow);
        grid->setBackgroundColor(QColor(0xf0, 0xf0, 0xf0));
        grid->setDataSource(&tiles);
        grid->setDelegate(&tiles);
        auto window = phoneWith("图集", grid);
        Window::setStatusBarStyle(StatusBarStyle::LightContent);
        grid->reloadData();
        saveScreen(window.get(), "collection-flow");

        GalleryTiles tall;
        tall.waterfall = true;
        auto *falls = new CollectionViewWaterfallLayout;
        falls->setColumnCount(2);
        falls->setSectionInset({74, 10, 10, 10});
        auto *wall = new CollectionView(falls);
        wall->setBackgroundColor(QColor(0xf0, 0xf0, 0xf0));
        wall->setDataSource(&tall);
        wall->setDelegate(&tall);
        // Assigning the new window destroys the first one, so only one phone window is open for
        // the waterfall shot.
        window = phoneWith("瀑布流", wall);
        Window::setStatusBarStyle(StatusBarStyle::LightContent);
        wall->reloadData();
        // Worked width: 375 minus the two 10 px side insets and another 10, shared between two
        // columns, is 345 / 2 = 172.5.
        QCOMPARE(falls->itemWidth(), (375 - 20 - 10) / 2.0);
        saveScreen(window.get(), "collection-waterfall");
    }

    void pagingCarouselWithPageControl()
    {
        auto *page = new QWidget;
        page->setStyleSheet("background: white;");
        auto *carousel = new ScrollView(page);
        carousel->setGeometry(0, 64, 375, 200);
        carousel->setPagingEnabled(true);
        carousel->setShowsHorizontalScrollIndicator(false);
        // Four slides side by side make the content 4 × 375 = 1500 px wide.
        carousel->setContentSize({375 * 4, 200});
        for (int i = 0; i < 4; ++i) {
            auto *slide = new QLabel(carousel->contentView());
            // Seeds 3 to 6 give each slide its own hue.
            slide->setPixmap(thumbnail(i + 3, {375, 200}));
            slide->setGeometry(375 * i, 0, 375, 200);
            auto *caption = new QLabel(kHeadlines.value(i), slide);
            caption->setStyleSheet("color: white; background: rgba(0, 0, 0, 90); padding-left: 10px;");
            caption->setGeometry(0, 170, 375, 30);
        }
        auto *dots = new PageControl(page);
        dots->setNumberOfPages(4);
        dots->resize(dots->sizeHint());
        // Right-aligned with a 10 px margin, and centred on the 30 px caption strip that starts
        // 170 px into the carousel, which itself sits 64 px down.
        dots->move(375 - dots->width() - 10, 64 + 170 + (30 - dots->height()) / 2);
        // The page is the offset divided by the 375 px page width, rounded; an offset of 750 gives
        // page 2.
        QObject::connect(carousel, &ScrollView::didScroll, dots,
                         [=] { dots->setCurrentPage(int(std::round(carousel->contentOffset().x() / 375))); });
        auto window = phoneWith("广告", page);
        Window::setStatusBarStyle(StatusBarStyle::LightContent);
        // The next check relies on an offset set from code still firing didScroll, so the dots
        // follow it.
        carousel->setContentOffset({375 * 2, 0});
        QCOMPARE(dots->currentPage(), 2);
        saveScreen(window.get(), "page-control");
    }

    void refreshHeaderPulledAndRefreshing()
    {
        NewsRows rows;
        auto *table = new TableView(TableViewStyle::Plain);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->setContentInset({64, 0, 0, 0});
        // Counts how many times the refresh callback runs.
        int begun = 0;
        auto *refresh = new RefreshHeader(table, [&] { ++begun; });
        auto window = phoneWith("本地", table);
        Window::setStatusBarStyle(StatusBarStyle::LightContent);
        table->reloadData();
        // 45 px past the resting offset, a partial pull for the first shot.
        table->setContentOffset({0, -64 - 45});
        saveScreen(window.get(), "refresh-header-pulled");
        table->setContentOffset({0, -64});
        // The test expects the content to move down to hold the header open. QTRY_COMPARE keeps
        // polling until the offset reaches −64 − kHeight.
        refresh->beginRefreshing();
        QTRY_COMPARE(table->contentOffset().y(), -64.0 - RefreshHeader::kHeight);
        // Starting a refresh from code calls the callback exactly once.
        QCOMPARE(begun, 1);
        saveScreen(window.get(), "refresh-header-refreshing");
        refresh->endRefreshing();
    }

    void scrollViewOfLongText()
    {
        auto *scroll = new ScrollView;
        scroll->setBackgroundColor(Qt::white);
        auto *text = new QLabel(scroll->contentView());
        text->setWordWrap(true);
        text->setStyleSheet("font-size: 17px; color: #33332e; padding: 12px;");
        QString body;
        // Twelve paragraphs from the ten headlines: i % 10 wraps, so the first two headlines
        // repeat.
        for (int i = 0; i < 12; ++i)
            body += kHeadlines.value(i % kHeadlines.size()) + "。清晨六点，澜屿港的汽笛声划破了海面上的薄雾，"
                                                              "码头上的工人们早已忙碌起来。\n\n";
        text->setText(body);
        // Fixing the width before adjustSize lets word wrap work out the height for 375 px.
        text->setFixedWidth(375);
        text->adjustSize();
        // The text starts 64 px down, so the content height adds those 64 to the label's height.
        text->move(0, 64);
        scroll->setContentSize({375, qreal(text->height() + 64)});
        auto window = phoneWith("正文", scroll);
        Window::setStatusBarStyle(StatusBarStyle::LightContent);
        // Scrolled 240 px into the text, so the shot shows a middle stretch rather than the top.
        scroll->setContentOffset({0, 240});
        saveScreen(window.get(), "scroll-view");
    }
};

LANYU_TEST(TestGalleryScreens)
#include "tst_gallery_screens.moc"
