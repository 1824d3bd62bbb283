/*
 * Runs the collection screen by joining a DayGroupedList to the table and a LibraryListLoad to the
 * store. The constructor gives the list its hooks: cells from BSCollectTableViewCell, divider and
 * height from the same fittingHeight, a swipe that informs the loader and clears the store mark,
 * and a tap that opens the detail scene. viewDidLoad builds the table, attaches the list and
 * starts loading the collected articles, measured ahead and handed to showList. Deleting
 * everything goes through a confirmation, and only its button 1 empties the list and the store.
 */
#include "personal/collect/CollectTableViewController.h"

#include "personal/collect/BSCollectTableViewCell.h"
#include "personal/daylist/LibraryScreen.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "store/ArticleMarks.h"
#include "store/ArticlesHelper.h"
#include "ui/SceneNames.h"

LANYU_REGISTER_SCENE(CollectTableViewController)

CollectTableViewController::CollectTableViewController(QObject *parent)
    : TessioBaseViewController(parent)
    , m_list({
          .cell =
              [](TableView *table, const IndexPath &, const ArticlesPtr &article) {
                  auto *cell = static_cast<BSCollectTableViewCell *>(
                      table->dequeueReusableCellWithIdentifier(BSCollectTableViewCell::kReuseIdentifier));
                  if (!cell)
                      cell = BSCollectTableViewCell::loadFromNib();
                  cell->setModel(article);
                  return cell;
              },
          .divider =
              [](TableViewCell *cell, bool show) {
                  auto *row = static_cast<BSCollectTableViewCell *>(cell);
                  // The divider goes on the row's last pixel, worked out from the same
                  // fittingHeight the table uses for the row's height.
                  DayList::replaceDivider(cell->contentView(), BSCollectTableViewCell::fittingHeight(row->model()) - 1,
                                          QStringLiteral("BoardSide_history_div"), show);
              },
          .height = [](const ArticlesPtr &article) { return qreal(BSCollectTableViewCell::fittingHeight(article)); },
          .removed =
              [this](const ArticlesPtr &article) {
                  // The loader is told of the removal before the article's collected mark is
                  // cleared in the store.
                  m_load.removed(article);
                  clearCollected(article);
              },
          .selected =
              [this](const ArticlesPtr &article) {
                  Scenes::push(navigationController(), SceneName::DetailViewController,
                               {{QStringLiteral("outArticles"), QVariant::fromValue(article)}});
              },
          .emptyChanged = [this](bool empty) { LibraryScreen::showEmptyState(this, empty); },
      })
{}

CollectTableViewController::~CollectTableViewController() = default;

void CollectTableViewController::viewDidLoad()
{
    setRightButton(LibraryScreen::makeDeleteAllButton([this] { deleteCollection(); }));
    TessioBaseViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("CollectTableViewController"));
    m_tableView = LibraryScreen::makeTable(this);
    m_list.attach(m_tableView);
    m_tableView->registerCell(BSCollectTableViewCell::kReuseIdentifier, [] { return new BSCollectTableViewCell; });
    LibraryScreen::setEmptyImage(this, QStringLiteral("other_default_pic_collection"));
    setTitle(QStringLiteral("收藏"));
    // The activity indicator stays up until showList hides it.
    showActicity();
    // The loader gets the current sections through the getter and delivers the new ones through
    // showList.
    m_load.start(
        this, MarkedArticlePages::List::Collected, &BSCollectTableViewCell::measure,
        [this]() -> const DaySections<ArticlesPtr> & { return m_list.sections(); },
        [this](DaySections<ArticlesPtr> sections) { showList(std::move(sections)); });
}

void CollectTableViewController::showList(DaySections<ArticlesPtr> sections)
{
    // The sections are replaced wholesale; the reload then asks the list again for counts, heights
    // and cells.
    m_list.sections() = std::move(sections);
    m_tableView->reloadData();
    hidenActivity();
    LibraryScreen::showEmptyState(this, m_list.sections().isEmpty());
}

void CollectTableViewController::viewWillAppear(bool animated)
{
    TessioBaseViewController::viewWillAppear(animated);
    // Swipe-back is off only while this screen is visible; viewWillDisappear turns it on again.
    DayList::setSwipeBackEnabled(this, false);
}

void CollectTableViewController::viewWillDisappear(bool animated)
{
    TessioBaseViewController::viewWillDisappear(animated);
    DayList::setSwipeBackEnabled(this, true);
    // Any row still showing its delete button is closed as the screen leaves.
    if (m_tableView)
        m_tableView->hideDeleteButton(false);
}

void CollectTableViewController::clearCollected(const ArticlesPtr &article)
{
    ArticleMarks::setCollected(article, false, Store::noOwner);
}

void CollectTableViewController::deleteCollection()
{
    // This controller is passed along with the question, and the answer arrives in alertView.
    DayList::confirmDeleteAll(QStringLiteral("确定要删除所有收藏吗？"), this, view());
}

void CollectTableViewController::alertView(AlertView *, int buttonIndex)
{
    // Only button 1 goes on; any other index leaves the collection untouched.
    if (buttonIndex != 1)
        return;
    // Cancelling first stops a load still under way from refilling the list that is emptied next.
    m_load.cancel();
    m_list.sections().clear();
    m_tableView->reloadData();
    // Every collected article, as the store has them now, loses its mark.
    ArticlesHelper().collectionArticlesListWithResult(Store::noOwner, [](const ArticlesList &articles) {
        // clearCollected is static, so this callback needs no this and does not depend on the
        // screen still existing.
        for (const ArticlesPtr &article : articles)
            clearCollected(article);
    });
}

void CollectTableViewController::themeChanged(const Notification *notification)
{
    TessioBaseViewController::themeChanged(notification);
    LibraryScreen::setEmptyImage(this, QStringLiteral("other_default_pic_collection"));
    // Reloading runs setModel again for each visible cell, which reapplies the theme colours.
    if (m_tableView)
        m_tableView->reloadData();
}
