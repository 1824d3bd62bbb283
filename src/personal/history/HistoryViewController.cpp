/*
 * Wires the reading-history screen to a day-grouped list and a loader of read-marked articles. The
 * constructor gives m_list callbacks that build cells, toggle dividers, size rows, remove one
 * entry and open an article. viewDidLoad attaches the table and starts the first read. readHistory
 * has m_load fetch and measure the articles, then hands the sections to showList, which installs
 * them and reloads. Delete-all goes through a confirmation whose answer arrives in alertView; that
 * clears the read marks and then reads again.
 */
#include "personal/history/HistoryViewController.h"

#include "personal/daylist/LibraryScreen.h"
#include "personal/history/BSHistoryCell.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "store/ArticleMarks.h"
#include "store/ArticlesHelper.h"
#include "ui/SceneNames.h"

#include <QPushButton>

LANYU_REGISTER_SCENE(HistoryViewController)

HistoryViewController::HistoryViewController(QObject *parent)
    : TessioRefreshAndLoadMoreBaseViewController(parent)
    , m_list({
          .cell =
              [](TableView *table, const IndexPath &, const ArticlesPtr &article) {
                  // Reuses a queued cell when the table has one and builds a new one otherwise.
                  // The cast relies on only BSHistoryCell being registered under this identifier.
                  auto *cell = static_cast<BSHistoryCell *>(
                      table->dequeueReusableCellWithIdentifier(BSHistoryCell::kReuseIdentifier));
                  if (!cell)
                      cell = BSHistoryCell::loadFromNib();
                  cell->setArticle(article);
                  return cell;
              },
          .divider = [](TableViewCell *cell,
                        bool show) { static_cast<BSHistoryCell *>(cell)->line()->setVisible(show); },
          .height = [](const ArticlesPtr &article) { return qreal(BSHistoryCell::fittingHeight(article)); },
          .removed =
              [this](const ArticlesPtr &article) {
                  // The loader and the store's read mark are both updated for the removed article.
                  m_load.removed(article);
                  ArticleMarks::clearRead(article);
              },
          .selected =
              [this](const ArticlesPtr &article) {
                  // The detail scene receives both the id and the article object itself.
                  Scenes::push(navigationController(), SceneName::DetailViewController,
                               {{QStringLiteral("articlesId"), article->id},
                                {QStringLiteral("outArticles"), QVariant::fromValue(article)}});
              },
          .emptyChanged = [this](bool empty) { LibraryScreen::showEmptyState(this, empty); },
      })
{}

HistoryViewController::~HistoryViewController() = default;

void HistoryViewController::viewDidLoad()
{
    // The button goes in before the base class's viewDidLoad runs. Its handler passes the current
    // right button as sender, which deleteHistory ignores.
    QPushButton *deleteAll = LibraryScreen::makeDeleteAllButton([this] { deleteHistory(rightButton()); });
    setRightButton(deleteAll);
    TessioRefreshAndLoadMoreBaseViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("HistoryViewController"));
    setTitle(QStringLiteral("历史记录"));
    // Pull-to-refresh and load-more are both off: one read yields the whole list.
    disabledHeaderRefresh();
    disabledLoadMore();
    TableView *table = tableView();
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->setContentInset({64, 0, 0, 0});
    // showList hides this indicator once the first sections arrive.
    showActicity();
    m_list.attach(table);
    table->registerCell(BSHistoryCell::kReuseIdentifier, [] { return new BSHistoryCell; });
    LibraryScreen::setEmptyImage(this, QStringLiteral("other_default_pic_history"));
    readHistory();
}

void HistoryViewController::readHistory()
{
    // Each batch is passed through BSHistoryCell::measure so row heights are ready. The current
    // sections are read back through the getter, and the result arrives through showList.
    m_load.start(
        this, MarkedArticlePages::List::Read, &BSHistoryCell::measure,
        [this]() -> const DaySections<ArticlesPtr> & { return m_list.sections(); },
        [this](DaySections<ArticlesPtr> sections) { showList(std::move(sections)); });
}

void HistoryViewController::showList(DaySections<ArticlesPtr> sections)
{
    // The sections are replaced as a whole, not merged.
    m_list.sections() = std::move(sections);
    tableView()->reloadData();
    hidenActivity();
    // The empty state is set here too, apart from emptyChanged, so the first load shows it even
    // when nothing changes afterwards.
    LibraryScreen::showEmptyState(this, m_list.sections().isEmpty());
}

void HistoryViewController::viewWillAppear(bool animated)
{
    TessioRefreshAndLoadMoreBaseViewController::viewWillAppear(animated);
    // Swipe-back is off while the screen shows and is turned back on as it leaves; these two calls
    // must stay paired.
    DayList::setSwipeBackEnabled(this, false);
}

void HistoryViewController::viewWillDisappear(bool animated)
{
    TessioRefreshAndLoadMoreBaseViewController::viewWillDisappear(animated);
    DayList::setSwipeBackEnabled(this, true);
    // Any delete button left open by a row swipe is closed before leaving.
    if (TableView *table = tableView())
        table->hideDeleteButton(false);
}

void HistoryViewController::deleteHistory(QObject *)
{
    DayList::confirmDeleteAll(QStringLiteral("确定要删除所有历史记录吗？"), this, view());
}

void HistoryViewController::alertView(AlertView *, int buttonIndex)
{
    // Only button index 1 confirms; every other index leaves the history as it is.
    if (buttonIndex != 1)
        return;
    // The store's queue runs in call order: the history is read again only
    // once every read mark has been cleared.
    ArticlesHelper().updateClearHasread(Store::noOwner);
    readHistory();
}

void HistoryViewController::themeChanged(const Notification *notification)
{
    TessioRefreshAndLoadMoreBaseViewController::themeChanged(notification);
    // The empty image and the rows are set again so that they take the new theme's images and
    // colours.
    LibraryScreen::setEmptyImage(this, QStringLiteral("other_default_pic_history"));
    if (TableView *table = tableView())
        table->reloadData();
}
