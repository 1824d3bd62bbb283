/*
 * Builds the book store screen: a home-made header with a back button, a title and a two-way
 * switch, over two child list screens. One child is a paged list of recommended books with an
 * advert carousel as its table header. The other is a list of categories whose sections fold and
 * open. Each list asks its data controller for data in sendGetDataRequest; the reply callback
 * holds the screen in a QPointer, so a screen destroyed meanwhile is skipped, then fills its model
 * and reloads the table or shows the no-data view. The store hides the navigation bar while it is
 * shown, and locks the switch for kSwitchDuration after each change through m_finish.
 */
#include "browsing/books/BooksCityViewCtr.h"

#include "browsing/topics/BookOpening.h"
#include "browsing/topics/TopicCells.h"
#include "platform/core/Dispatch.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "ui/theme/BSThemeManager.h"

namespace {

// Reuse identifiers: both lists dequeue kBooksShowCell, and only the category list registers and
// dequeues kBookCategory.
const QString kBooksShowCell = QStringLiteral("BooksShowCell");
const QString kBookCategory = QStringLiteral("BookCategory");

// Shared by the title (18 px) and both switch label states (14 px).
QFont boldFont(int size)
{
    QFont font;
    font.setPixelSize(size);
    font.setBold(true);
    return font;
}

} // namespace

// --- BooksListBase

void BooksListBase::setUpTable()
{
    // The table is one header shorter than the screen, so an 800-pixel screen gives a 700-pixel
    // list. Both lists call this before any reload, because their cell methods static_cast
    // whatever kBooksShowCell dequeues to BooksListShowCell.
    TableView *table = tableView();
    // The list fills its view below the store's header.
    const QSize screen = Window::mainScreenSize();
    table->setGeometry(0, 0, screen.width(), screen.height() - kHeaderHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    table->setSeparatorColor(topicsThemeRgb(QStringLiteral("BoardSide_tqbook_div")));
    table->setContentInset({0, 0, 0, 0});
    table->setContentOffset(QPointF(0, 0));
    table->registerCell(kBooksShowCell, [] { return new BooksListShowCell; });
}

// The bar is hidden only when this list is a child; a list shown on its own keeps whatever bar the
// base set.
void BooksListBase::viewWillAppear(bool animated)
{
    TopicsListBase::viewWillAppear(animated);
    // Inside the store, whose own header stands in for the bar: the list
    // coming into view must not bring the bar back over that header.
    if (parentViewController()) {
        if (NavigationController *nav = navigationController())
            nav->setNavigationBarHidden(true, false);
    }
}

// Passes the screen height less 131, and 100, to showNoDataAt; an 800-pixel screen gives 669.
void BooksListBase::showNoData()
{
    showNoDataAt(Window::mainScreenSize().height() - 131, 100);
}

// --- HotRecomListViewCtr

HotRecomListViewCtr::HotRecomListViewCtr(QObject *parent)
    : BooksListBase(parent)
{}

// The table stays hidden behind the activity view until the first reply. The carousel is width /
// 1.6 high, truncated, so a 375-pixel width gives 234. It stays hidden until updateAdverCycle
// makes it the table header. setStartPage(1) comes before autoRefresh so that the first request is
// for page 1, which clears both arrays in the callback.
void HotRecomListViewCtr::viewDidLoad()
{
    BooksListBase::viewDidLoad();
    view()->setObjectName(QStringLiteral("HotRecomListViewCtr"));
    tableView()->hide();
    showActicity();
    checkNetWork();
    setUpTable();
    m_dataCtr = new HotRecomDataController(this);
    m_adverArray.clear();
    m_booksArray.clear();
    const int width = Window::mainScreenSize().width();
    m_cycleScrollView = new CWCycleScrollView(QRect(0, 0, width, int(width / 1.6)), view());
    m_cycleScrollView->setObjectName(QStringLiteral("cycleScrollView"));
    m_cycleScrollView->setType(CWCycleScrollView::ImageUrls);
    m_cycleScrollView->setDelegate(this);
    m_cycleScrollView->hide();
    setStartPage(1);
    autoRefresh();
}

void HotRecomListViewCtr::viewWillAppear(bool animated)
{
    BooksListBase::viewWillAppear(animated);
    if (m_cycleScrollView)
        m_cycleScrollView->reStartAutoCycle();
}

void HotRecomListViewCtr::viewWillDisappear(bool animated)
{
    BooksListBase::viewWillDisappear(animated);
    if (m_cycleScrollView)
        m_cycleScrollView->stopAutoCycle();
}

// The page is captured when the request is sent, so the callback judges the page it asked for even
// if page() has moved on since.
void HotRecomListViewCtr::sendGetDataRequest()
{
    QPointer<HotRecomListViewCtr> self(this);
    const int requested = page();
    m_dataCtr->getBooksListDataWithChannel(
        kBooksChannel, requested,
        [self, requested](const std::optional<HotRecomPage> &result, bool failed) {
            if (!self)
                return;
            self->endRefresh();
            // On failure nothing already shown is changed. Only a request past the start page
            // reports state 1 to the footer.
            if (failed || !result) {
                // The footer offers a retry of a later page.
                if (requested > self->startPage())
                    self->loadMoreFinished(1);
                return;
            }
            // Page 1 replaces both lists; later pages append. Adverts append on every server page:
            // if page 1 has 3 top books and 17 others, and page 2 has 1 top book and 19 others,
            // the lists end at 4 adverts and 36 books. A page read from the store has no advertise
            // list and adds no adverts.
            if (requested == 1) {
                self->m_adverArray.clear();
                self->m_booksArray.clear();
            }
            if (result->advertise)
                self->m_adverArray << *result->advertise;
            // State 0 when the page brought books, 2 when it brought none. An empty later page
            // leaves the earlier rows in place.
            if (!result->bookslist.isEmpty()) {
                self->m_booksArray << result->bookslist;
                self->loadMoreFinished(0);
            } else {
                self->loadMoreFinished(2);
            }
            self->hidenActivity();
            self->tableView()->show();
            // No-data is judged on all rows gathered so far, not on this page alone.
            if (!self->m_booksArray.isEmpty()) {
                self->hideNoData();
                self->tableView()->reloadData();
                self->updateAdverCycle();
            } else {
                self->showNoData();
            }
        },
        m_netWorkLinked);
}

// With no adverts the carousel is taken out of the table header, so the list starts at the top.
// Otherwise each advert's smallImage is passed as a picture address, since the carousel was set to
// ImageUrls, and its title becomes the caption.
void HotRecomListViewCtr::updateAdverCycle()
{
    if (m_adverArray.isEmpty()) {
        m_cycleScrollView->hide();
        tableView()->setTableHeaderView(nullptr);
        return;
    }
    tableView()->setTableHeaderView(m_cycleScrollView);
    m_cycleScrollView->show();
    QVariantList images;
    QStringList titles;
    // The pictures keep the array's order, so carousel index i maps back to m_adverArray[i] in
    // clickadvertisementWithIndex.
    for (const ArticlesPtr &advert : m_adverArray) {
        images << advert->smallImage;
        titles << advert->title;
    }
    m_cycleScrollView->setCycleWithImageSArray(images, titles);
    m_cycleScrollView->reStartAutoCycle();
}

void HotRecomListViewCtr::goNewPage(const ArticlesPtr &book)
{
    BookOpening::openByType(this, book, true);
}

// The carousel reports a 0-based index; the bounds check covers an array replaced by a later
// reply.
void HotRecomListViewCtr::clickadvertisementWithIndex(int index)
{
    if (index >= 0 && index < m_adverArray.size())
        goNewPage(m_adverArray.at(index));
}

int HotRecomListViewCtr::numberOfRowsInSection(TableView *, int)
{
    return int(m_booksArray.size());
}

// The hot list never shows a cell's indicator line; the category list shows it only on a section's
// first book.
TableViewCell *HotRecomListViewCtr::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    auto *cell = static_cast<BooksListShowCell *>(tableView->dequeueReusableCellWithIdentifier(kBooksShowCell));
    const ArticlesPtr &book = m_booksArray.at(indexPath.row);
    cell->showBook(book, book->category);
    cell->indicatorLine()->hide();
    return cell;
}

qreal HotRecomListViewCtr::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return 90;
}

// The row check covers a stale selection after the rows were replaced.
void HotRecomListViewCtr::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (indexPath.row < m_booksArray.size())
        goNewPage(m_booksArray.at(indexPath.row));
}

// --- BooksCategoryViewCtr

BooksCategoryViewCtr::BooksCategoryViewCtr(QObject *parent)
    : BooksListBase(parent)
{}

// The category head cell is registered here because only this list uses it. Load-more is turned
// off since each request asks for page 1 and the reply replaces the whole model. While m_firstLoad
// is true the table reports no sections.
void BooksCategoryViewCtr::viewDidLoad()
{
    BooksListBase::viewDidLoad();
    view()->setObjectName(QStringLiteral("BooksCategoryViewCtr"));
    tableView()->hide();
    showActicity();
    setUpTable();
    tableView()->registerCell(kBookCategory, [] { return new ChannelHeadCell(kBookCategory); });
    m_firstLoad = true;
    checkNetWork();
    m_dataCtr = new BooksCategoryDataController(this);
    disabledLoadMore();
    autoRefresh();
}

// Every reply replaces m_topicsModel whole. A failed reply changes nothing, so until one succeeds
// the table stays hidden with zero sections.
void BooksCategoryViewCtr::sendGetDataRequest()
{
    QPointer<BooksCategoryViewCtr> self(this);
    m_dataCtr->getBooksCategoryDataWithChannel(
        kBooksChannel, 1,
        [self](const std::optional<NewsTopics> &result, bool failed) {
            if (!self)
                return;
            self->endRefresh();
            if (failed || !result)
                return;
            self->m_topicsModel = *result;
            // Fold states are built only on the first good reply, so later refreshes keep the
            // user's folds. Each category name gets "YES" when its article list is empty or
            // missing, and "NO" otherwise.
            if (self->m_firstLoad) {
                QStringList states;
                for (qsizetype i = 0; i < self->m_topicsModel.channelsNameList.size(); ++i) {
                    const bool empty = i >= self->m_topicsModel.channelsArticleList.size() ||
                                       self->m_topicsModel.channelsArticleList.at(i).isEmpty();
                    states << (empty ? QStringLiteral("YES") : QStringLiteral("NO"));
                }
                self->m_fold.setFoldStateArr(states);
                self->hidenActivity();
                self->tableView()->show();
                self->m_firstLoad = false;
            }
            if (!self->m_topicsModel.channelsArticleList.isEmpty()) {
                self->hideNoData();
                self->tableView()->reloadData();
            } else {
                self->showNoData();
            }
        },
        m_netWorkLinked);
}

// Only the toggled section is reloaded, so its row count swaps between 1 and its books plus one.
void BooksCategoryViewCtr::changeArrowStateWith(int section)
{
    m_fold.toggle(section);
    tableView()->reloadSections({section}, TableViewRowAnimation::Fade);
}

int BooksCategoryViewCtr::numberOfSectionsInTableView(TableView *)
{
    // Sections follow the article lists, not the names. A name missing for a section comes back
    // from value() as an empty string.
    return m_firstLoad ? 0 : int(m_topicsModel.channelsArticleList.size());
}

int BooksCategoryViewCtr::numberOfRowsInSection(TableView *, int section)
{
    if (section >= m_topicsModel.channelsArticleList.size())
        return 0;
    // Row 0 is the category head. An open section with 4 books has 5 rows; a folded one has only
    // the head.
    return m_fold.isOpen(section) ? int(m_topicsModel.channelsArticleList.at(section).size()) + 1 : 1;
}

// Book rows are offset by the head, so row 3 shows book 2 of the section.
TableViewCell *BooksCategoryViewCtr::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const QString name = m_topicsModel.channelsNameList.value(indexPath.section);
    if (indexPath.row == 0) {
        auto *head = static_cast<ChannelHeadCell *>(tableView->dequeueReusableCellWithIdentifier(kBookCategory));
        head->showSection(name, m_fold.isOpen(indexPath.section),
                          topicsThemeRgb(QStringLiteral("BoardSide_tqbook__type_type_textColor_nor")));
        return head;
    }
    auto *cell = static_cast<BooksListShowCell *>(tableView->dequeueReusableCellWithIdentifier(kBooksShowCell));
    cell->showBook(m_topicsModel.channelsArticleList.at(indexPath.section).at(indexPath.row - 1), name);
    // The line shows only under a section's first book, and not in the night theme.
    cell->indicatorLine()->setVisible(indexPath.row == 1 && !topicsNightTheme());
    return cell;
}

qreal BooksCategoryViewCtr::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    return indexPath.row == 0 ? 50 : 90;
}

// Tapping a head folds or opens its section; tapping any other row opens that book.
void BooksCategoryViewCtr::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (indexPath.row == 0) {
        changeArrowStateWith(indexPath.section);
        return;
    }
    BookOpening::openByType(this, m_topicsModel.channelsArticleList.at(indexPath.section).at(indexPath.row - 1), true);
}

// --- BooksCityViewCtr

// The side menu's book entry opens the store by its scene id.
LANYU_REGISTER_SCENE(BooksCityViewCtr)

BooksCityViewCtr::BooksCityViewCtr(QObject *parent)
    : TessioBaseViewController(parent)
{}

// Created on first use with no parent. The QPointer turns null if the list is deleted, so the next
// call builds a new one.
HotRecomListViewCtr *BooksCityViewCtr::hotRecomListVC()
{
    if (!m_hotRecomListVC)
        m_hotRecomListVC = new HotRecomListViewCtr;
    return m_hotRecomListVC;
}

BooksCategoryViewCtr *BooksCityViewCtr::booksCategoryVC()
{
    if (!m_booksCategoryVC)
        m_booksCategoryVC = new BooksCategoryViewCtr;
    return m_booksCategoryVC;
}

// Both lists become children and get the frame below the 100-pixel header; an 800-pixel screen
// gives a 700-pixel frame starting at y 100. Only the hot list's view is placed into this view
// now. The category view is placed on the first switch to it. m_currentIndex 0 matches the segment
// selected in buildCustomNav.
void BooksCityViewCtr::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("BooksCityViewCtr"));
    m_currentIndex = 0;
    m_finish = true;
    buildCustomNav();
    const QSize screen = Window::mainScreenSize();
    const QRect frame(0, 100, screen.width(), screen.height() - 100);
    for (ViewController *child :
         {static_cast<ViewController *>(hotRecomListVC()), static_cast<ViewController *>(booksCategoryVC())}) {
        addChildViewController(child);
        child->view()->setGeometry(frame);
        child->didMoveToParentViewController(this);
    }
    hotRecomListVC()->view()->setParent(view());
    hotRecomListVC()->view()->show();
}

// The title and the switch are both 200 wide and centred: a 375-pixel width puts them at x 87. The
// switch sits at y 64, 36 above the header's bottom. skinHeader runs last, so the colours are
// applied once every part exists.
void BooksCityViewCtr::buildCustomNav()
{
    const int width = Window::mainScreenSize().width();
    auto *header = new QWidget(view());
    header->setObjectName(QStringLiteral("booksHeader"));
    header->setGeometry(0, 0, width, 100);
    m_headerBackground = new ImageView(header);
    m_headerBackground->setObjectName(QStringLiteral("booksHeaderBackground"));
    m_headerBackground->setGeometry(header->rect());

    auto *back = new QPushButton(header);
    back->setObjectName(QStringLiteral("booksBack"));
    back->setGeometry(10, 26, 60, 40);
    back->setFlat(true);
    back->setIcon(getLeftImage());
    back->setIconSize(getLeftImage().deviceIndependentSize().toSize());
    back->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; padding: 0 35px 6px 0; }"));
    connect(back, &QPushButton::clicked, this, [this] { backUptoMenuViewCtr(); });

    auto *title = new Label(QStringLiteral("澜晨书城"), header);
    title->setObjectName(QStringLiteral("booksTitle"));
    title->setGeometry((width - 200) / 2, 28, 200, 28);
    title->setFont(boldFont(18));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white"));

    m_segmentCtr = new SegmentedControl({QStringLiteral("热门推荐"), QStringLiteral("书籍分类")}, header);
    m_segmentCtr->setObjectName(QStringLiteral("segmentCtr"));
    m_segmentCtr->setGeometry((width - 200) / 2, 100 - 36, 200, 29);
    m_segmentCtr->setSelectedSegmentIndex(0);
    connect(m_segmentCtr, &SegmentedControl::valueChanged, this, [this] { segementBeSelected(); });
    skinHeader();
}

// Each part is null-checked, so a theme change before buildCustomNav, or after a part is gone,
// skips that part.
void BooksCityViewCtr::skinHeader()
{
    if (m_headerBackground)
        m_headerBackground->setImage(BSThemeManager::themeImageNamed(QStringLiteral("HomePage_nav_bg")).toImage());
    if (!m_segmentCtr)
        return;
    m_segmentCtr->setTintColor(topicsThemeRgb(QStringLiteral("BoardSide_tqbook_tab_on_outline")));
    // The first call styles the selected segment with the tab_on colour, the second the unselected
    // ones with the tab_off colour.
    m_segmentCtr->setTitleTextAttributes(topicsThemeRgb(QStringLiteral("BoardSide_tqbook_tab_on_textColor_nor")),
                                         boldFont(14), true);
    m_segmentCtr->setTitleTextAttributes(topicsThemeRgb(QStringLiteral("BoardSide_tqbook_tab_off_textColor_nor")),
                                         boldFont(14), false);
}

void BooksCityViewCtr::themeChanged(const Notification *notification)
{
    TessioBaseViewController::themeChanged(notification);
    skinHeader();
}

void BooksCityViewCtr::backUptoMenuViewCtr()
{
    clickLeftButton(this);
}

// Index 1 switches from the hot list to the categories, and index 0 the other way. Choosing the
// segment already shown returns at once.
void BooksCityViewCtr::segementBeSelected()
{
    const int index = m_segmentCtr->selectedSegmentIndex();
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    ViewController *from = index == 1 ? static_cast<ViewController *>(hotRecomListVC()) : booksCategoryVC();
    ViewController *to = index == 1 ? static_cast<ViewController *>(booksCategoryVC()) : hotRecomListVC();
    // While a switch is running, m_finish is false and further changes return without moving any
    // view.
    if (!m_finish)
        return;
    m_finish = false;
    m_segmentCtr->setEnabled(false);
    // The new list takes the old one's place at once; the switch stays
    // closed for the transition's length.
    if (to->view()->parentWidget() != view())
        to->view()->setParent(view());
    to->view()->show();
    from->view()->hide();
    // The switch is enabled again only once the timer fires. With this as the context object, the
    // call is dropped if the store is gone.
    Dispatch::after(kSwitchDuration, this, [this] {
        m_finish = true;
        m_segmentCtr->setEnabled(true);
    });
}

// Hidden again after appearing because the stack may lay its bar out again.
void BooksCityViewCtr::viewWillAppear(bool animated)
{
    TessioBaseViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

void BooksCityViewCtr::viewDidAppear(bool animated)
{
    TessioBaseViewController::viewDidAppear(animated);
    // The stack may lay its bar out again as the screen arrives.
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

// The bar comes back before leaving, so the next screen on the stack has it.
void BooksCityViewCtr::viewWillDisappear(bool animated)
{
    TessioBaseViewController::viewWillDisappear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}
