/*
 * Runs the front page's vertical paging view. loadView builds the refresh bar, the paging
 * collection view and the page-index label, and layoutViews places them again on every resize of
 * the root view. viewDidLoad registers one cell per page design, makes this object the data source
 * and delegate, shows the stored last-refresh time and adds the footer. The host fills listData
 * and numberOfPages, and each page cell takes its slice of the list. Scrolling updates the page
 * label, and a tapped tile stores its article on the host screen before the reading page is
 * pushed.
 */
#include "browsing/frontpage/MainPagingViewController.h"

#include "platform/core/UserDefaults.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "ui/SceneNames.h"
#include "ui/base/NoDataView.h"
#include "util/VqDateTool.h"

#include <QEvent>
#include <QRandomGenerator>

#include <cmath>

LANYU_REGISTER_SCENE(MainPagingViewController)

namespace {

// The refresh bar takes the top 30 pixels and the page-index label the bottom 24; the paging view
// gets the height between them.
constexpr int kRefreshBarHeight = 30;
constexpr int kPageIndexHeight = 24;

// The hand-over of the segue to the reading page: what the hosting screen
// holds under these keys goes to the page, for each key it declares.
const char *const kSegueKeys[] = {"articlesId", "channels", "canClickSource", "outArticles"};

// Pushes the reading page on the host's navigation controller. In the setup callback, each key the
// host holds a valid value for is copied, but only when the reading page declares a property of
// that name, so other keys are dropped without notice.
void performDetailSegue(ViewController *host)
{
    Scenes::push(host->navigationController(), SceneName::DetailViewController, {}, [host](ViewController *detail) {
        for (const char *key : kSegueKeys) {
            const QVariant value = host->value(QLatin1String(key));
            if (value.isValid() && detail->metaObject()->indexOfProperty(key) >= 0)
                detail->setValue(QLatin1String(key), value);
        }
    });
}

} // namespace

MainPagingViewController::MainPagingViewController(QObject *parent)
    : ViewController(parent)
{}

MainPagingViewController::~MainPagingViewController()
{
    // The paging view may outlive this screen inside a host's tree.
    if (m_scrollView) {
        // Both are cleared so the paging view keeps no pointer back to this controller once it is
        // destroyed.
        m_scrollView->setDataSource(nullptr);
        m_scrollView->setDelegate(nullptr);
    }
    // Taken off the paging view, the empty view is ours alone.
    if (m_noDataView && !m_noDataView->parentWidget())
        delete m_noDataView.data();
}

void MainPagingViewController::loadView()
{
    ViewController::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("MainPagingViewController"));

    m_refleshView = new QWidget(root);
    m_refleshView->setObjectName(QStringLiteral("refleshView"));
    m_refleshLabel = new Label(m_refleshView);
    m_refleshLabel->setObjectName(QStringLiteral("refleshLabel"));
    // One 12-pixel font is shared by the refresh label, the refresh button and the page-index
    // label.
    QFont small = m_refleshLabel->font();
    small.setPixelSize(12);
    m_refleshLabel->setFont(small);
    m_refleshButton = new QPushButton(QStringLiteral("刷新"), m_refleshView);
    m_refleshButton->setObjectName(QStringLiteral("refleshButton"));
    m_refleshButton->setFlat(true);
    m_refleshButton->setFont(small);

    // Zero spacing leaves the pages touching, so page n starts at exactly n times the view height,
    // as scrollViewDidScroll assumes.
    auto *layout = new CollectionViewFlowLayout;
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    m_scrollView = new CollectionView(layout, root);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));

    m_pageIndexLabel = new Label(root);
    m_pageIndexLabel->setObjectName(QStringLiteral("pageIndexLabel"));
    m_pageIndexLabel->setAlignment(Qt::AlignCenter);
    m_pageIndexLabel->setFont(small);
    // Placed once before the filter is installed; later sizes come through eventFilter. No data
    // source is set yet, so this first pass does not reload.
    layoutViews();
    root->installEventFilter(this);
}

void MainPagingViewController::layoutViews()
{
    const int w = view()->width();
    const int h = view()->height();
    m_refleshView->setGeometry(0, 0, w, kRefreshBarHeight);
    m_refleshLabel->setGeometry(10, 0, w - 80, kRefreshBarHeight);
    m_refleshButton->setGeometry(w - 60, 0, 50, kRefreshBarHeight);
    // Example: a 375×667 root puts the pages at (0, 30, 375, 613) and the index label at y 643.
    const QRect pages(0, kRefreshBarHeight, w, h - kRefreshBarHeight - kPageIndexHeight);
    // Only a real size change reloads, because every page is sized to the paging view and cells
    // built earlier would keep the old size.
    if (m_scrollView->geometry() != pages) {
        m_scrollView->setGeometry(pages);
        // Pages are the paging view's size.
        if (m_scrollView->dataSource())
            m_scrollView->reloadData();
    }
    m_pageIndexLabel->setGeometry(0, h - kPageIndexHeight, w, kPageIndexHeight);
}

bool MainPagingViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of this controller's own root view trigger a relayout; every event is still
    // passed on to the base filter.
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize)
        layoutViews();
    return ViewController::eventFilter(watched, event);
}

void MainPagingViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Starts with an empty list at page 1; the host fills the list afterwards.
    m_listData.clear();
    m_pageNumber = 1;

    // Designs are numbered 1 to kDesignCount inclusive, the same range cellForItemAtIndexPath
    // draws from, so every identifier it dequeues is registered.
    for (int design = 1; design <= MainPageView::kDesignCount; ++design)
        m_scrollView->registerCell(MainPageView::nibName(design), [design] {
            return static_cast<CollectionViewCell *>(MainPageView::loadFromNib(design));
        });
    m_scrollView->setDataSource(this);
    m_scrollView->setDelegate(this);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsVerticalScrollIndicator(true);

    // The label is filled only when a valid date is stored under kRefreshDateKey; otherwise it
    // stays blank.
    m_lastRefleshDate = UserDefaults::standard().dateForKey(QLatin1String(kRefreshDateKey));
    if (m_lastRefleshDate.isValid())
        m_refleshLabel->setText(
            QStringLiteral("最后更新：%1")
                .arg(VqDateTool::formatDate(m_lastRefleshDate, QStringLiteral("yyyy-MM-dd HH:mm"))));
    addFooter();
}

void MainPagingViewController::reflesh(QObject *sender)
{
    // Only the paging state is reset; the paging view is not reloaded here.
    Q_UNUSED(sender)
    m_pageNumber = 1;
    m_listData.clear();
}

void MainPagingViewController::addFooter()
{
    // Pulling past the last page only counts; nothing loads and the footer
    // stays refreshing.
    m_footer = new RefreshFooter(m_scrollView, [this] { ++m_pageNumber; });
}

// Built once and kept. Each call moves it back into the paging view and shows it, and
// hideNoDataView detaches it, which is how the destructor tells whether it still has to delete it.
void MainPagingViewController::showNoDataView()
{
    if (!m_noDataView) {
        m_noDataView = NoDataView::loadFromNib();
        m_noDataView->setLogoImage(Images::named(QStringLiteral("mai_image_none")));
        m_noDataView->aboutLabel()->setText(QStringLiteral("没有内容"));
        m_noDataView->reminderLabel()->setText(QStringLiteral("请点击刷新按钮"));
    }
    m_noDataView->setParent(m_scrollView);
    m_noDataView->show();
}

void MainPagingViewController::hideNoDataView()
{
    // Removing the parent also hides the view; the object stays alive for the next show.
    if (m_noDataView)
        m_noDataView->setParent(nullptr);
}

ViewController *MainPagingViewController::viewController() const
{
    if (!viewIfLoaded())
        return nullptr;
    // The search starts at the parent rather than this view, so this controller never finds
    // itself, and widgets that are not some screen's root view are skipped.
    for (QWidget *w = viewIfLoaded()->parentWidget(); w; w = w->parentWidget()) {
        ViewController *owner = ViewController::owning(w);
        if (owner && owner->viewIfLoaded() == w)
            return owner;
    }
    return nullptr;
}

int MainPagingViewController::numberOfItemsInSection(CollectionView *, int)
{
    // The empty view follows the list on every count query, but the page count comes from
    // numberOfPages alone, so an empty list can still report pages.
    if (m_listData.isEmpty())
        showNoDataView();
    else
        hideNoDataView();
    return m_numberOfPages;
}

CollectionViewCell *MainPagingViewController::cellForItemAtIndexPath(CollectionView *collectionView,
                                                                     const IndexPath &path)
{
    // Each request draws a design at random, so a page can change its look every time it is
    // dequeued; a remainder of 0 gives design 1 and the highest remainder gives kDesignCount.
    const int design = int(QRandomGenerator::global()->generate() % MainPageView::kDesignCount) + 1;
    auto *page = static_cast<MainPageView *>(
        collectionView->dequeueReusableCellWithReuseIdentifier(MainPageView::nibName(design)));
    // Row r starts at r times kArticlesPerPage; mid() stops at the end of the list, so the last
    // slice may be shorter.
    const qsizetype first = qsizetype(path.row) * MainPageView::kArticlesPerPage;
    // Never past the end of the list: a short last page keeps its tiles.
    if (m_listData.size() > MainPageView::kArticlesPerPage - 1 && first < m_listData.size())
        page->setArticlesArray(m_listData.mid(first, MainPageView::kArticlesPerPage));
    page->setDelegate(this);
    return page;
}

QSizeF MainPagingViewController::sizeForItemAtIndexPath(CollectionView *collectionView, const IndexPath &)
{
    // Every page is exactly the size of the paging view.
    return collectionView->size();
}

void MainPagingViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    // Nothing is computed until the view has a height and the host has set a page count.
    const qreal pageHeight = scrollView->height();
    if (pageHeight <= 0 || m_numberOfPages <= 0)
        return;
    // The offset is rounded to the nearest page and clamped to the valid range: with 500-pixel
    // pages, an offset of 740 gives 1.48, page 1, and 760 gives 1.52, page 2.
    const int page = qBound(0, int(std::lround(scrollView->contentOffset().y() / pageHeight)), m_numberOfPages - 1);
    // m_shownPage starts at -1, so the first scroll always sets the label; after that only a page
    // change does.
    if (page != m_shownPage)
        pagingViewDidScrollToPage(page);
}

void MainPagingViewController::pagingViewDidScrollToPage(int page)
{
    m_shownPage = page;
    // The label counts from 1, so page 0 reads "-1-".
    m_pageIndexLabel->setText(QStringLiteral("-%1-").arg(page + 1));
}

void MainPagingViewController::clickArticle(MainPageTile *tile)
{
    if (!tile)
        return;
    // Only text items mark their title as read; other tile kinds just open.
    if (auto *text = qobject_cast<MainPageItem *>(tile))
        text->markTitleRead();
    const ArticlesPtr article = tile->articles();
    ViewController *host = viewController();
    // Without a hosting screen or an article, nothing is stored and nothing is pushed.
    if (!host || !article)
        return;
    host->setValue(QStringLiteral("articlesId"), QVariant::fromValue(article->id));
    host->setValue(QStringLiteral("channels"), QVariant::fromValue(m_channels));
    host->setValue(QStringLiteral("canClickSource"), true);
    // The reading page needs the article itself, not only its id.
    host->setValue(QStringLiteral("outArticles"), QVariant::fromValue(article));
    // The values must already be on the host at this point, because the push copies them from the
    // host into the reading page.
    performDetailSegue(host);
}
