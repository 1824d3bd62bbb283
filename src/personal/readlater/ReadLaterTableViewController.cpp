/*
 * The read-later screen. viewDidLoad builds the table, the reader bar and a ReadLaterReader that
 * holds the list and the reading index; the controller's getters read through to it. initData
 * loads the list in two deliveries, with m_read tagging each load and tracking rows removed before
 * the whole list arrives. The data source reads listData and readIndex on each reload, which the
 * reader's changed signal triggers. Deleting goes through editing mode and commitEditingStyle,
 * which removes the row, unmarks the article and keeps the reading index on its article.
 */
#include "personal/readlater/ReadLaterTableViewController.h"

#include "common/SpeechUnavailable.h"
#include "personal/daylist/DayListViews.h"
#include "personal/daylist/LibraryListLoad.h"
#include "personal/daylist/LibraryScreen.h"
#include "personal/readlater/BSReadLaterTableViewCell.h"
#include "personal/readlater/ReadLaterReader.h"
#include "personal/readlater/ReadLaterReaderBar.h"
#include "platform/services/SpeechSynthesizer.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "store/ArticleMarks.h"
#include "store/MarkedArticlePages.h"
#include "store/VqDBManager.h"
#include "ui/SceneNames.h"

LANYU_REGISTER_SCENE(ReadLaterTableViewController)

ReadLaterTableViewController::ReadLaterTableViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

ReadLaterTableViewController::~ReadLaterTableViewController() = default;

ReaderBarButton *ReadLaterTableViewController::preButton() const
{
    return m_voiceOperationView ? m_voiceOperationView->preButton() : nullptr;
}

ReaderBarButton *ReadLaterTableViewController::playOrPauseButton() const
{
    return m_voiceOperationView ? m_voiceOperationView->playOrPauseButton() : nullptr;
}

ReaderBarButton *ReadLaterTableViewController::nextButton() const
{
    return m_voiceOperationView ? m_voiceOperationView->nextButton() : nullptr;
}

ReaderBarButton *ReadLaterTableViewController::stopButton() const
{
    return m_voiceOperationView ? m_voiceOperationView->stopButton() : nullptr;
}

const ArticlesList &ReadLaterTableViewController::listData() const
{
    // Before viewDidLoad creates the reader a function-local static empty list is returned, so the
    // reference is valid either way.
    static const ArticlesList none;
    return m_reader ? m_reader->listData() : none;
}

int ReadLaterTableViewController::readIndex() const
{
    return m_reader ? m_reader->readIndex() : 0;
}

bool ReadLaterTableViewController::isSpeaking() const
{
    return m_reader && m_reader->isSpeaking();
}

SpeechSynthesizer *ReadLaterTableViewController::speechSynthesizer() const
{
    return m_reader ? m_reader->speechSynthesizer() : nullptr;
}

void ReadLaterTableViewController::viewDidLoad()
{
    setRightButton(LibraryScreen::makeDeleteAllButton([this] { deleteReadLate(); }));
    TessioBaseViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("ReadLaterTableViewController"));
    setTitle(QStringLiteral("稍后阅读"));
    m_tableView = LibraryScreen::makeTable(this);
    // The bottom inset of the bar's height lets the last row scroll clear of the bar.
    m_tableView->setContentInset({64, 0, ReadLaterReaderBar::kHeight, 0});
    m_tableView->registerCell(BSReadLaterTableViewCell::kReuseIdentifier, [] { return new BSReadLaterTableViewCell; });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    const QSize screen = Window::mainScreenSize();
    m_voiceOperationView = new ReadLaterReaderBar(view());
    // Pinned to the screen's bottom, e.g. a 667-high screen puts it at y 617.
    m_voiceOperationView->move(0, screen.height() - ReadLaterReaderBar::kHeight);
    m_voiceOperationView->show();
    // The reader takes the bar, and the connections below reach the buttons through the bar.
    m_reader = new ReadLaterReader(m_voiceOperationView, this);
    connect(m_reader, &ReadLaterReader::changed, this, [this] {
        if (m_tableView)
            m_tableView->reloadData();
    });
    connect(m_reader, &ReadLaterReader::speechUnavailable, this, [this] { SpeechUnavailable::showHUD(this); });
    connect(preButton(), &QPushButton::clicked, this, [this] { clickPrevious(preButton()); });
    connect(playOrPauseButton(), &QPushButton::clicked, this, [this] { clickPlayOrPause(playOrPauseButton()); });
    connect(nextButton(), &QPushButton::clicked, this, [this] { clickNext(nextButton()); });
    connect(stopButton(), &QPushButton::clicked, this, [this] { clickStop(stopButton()); });

    showActicity();
    LibraryScreen::setEmptyImage(this, QStringLiteral("other_default_pic_late"));
    initData();
}

void ReadLaterTableViewController::initData()
{
    // The first screenful at once, then the whole list; rows removed
    // meanwhile stay out of it.
    const int read = m_read.begin();
    // Both callbacks drop results of any load other than the latest one begun.
    MarkedArticlePages::read(
        *VqDBManager::defaultDBManager(), MarkedArticlePages::List::ReadLater, &DayList::firstListedIds, this,
        [this, read](const ArticlesList &articles, bool complete) {
            if (!m_read.isCurrent(read))
                return;
            m_read.firstArrived(complete);
            // The first delivery replaces the reader's list outright; while the load is incomplete
            // the reader parks a finish on the last loaded row.
            m_reader->listData() = articles;
            m_reader->setAwaitingRest(!complete);
            m_reader->changeButtonStatus();
            hidenActivity();
            m_tableView->reloadData();
        },
        [this, read](const ArticlesList &whole) {
            if (!m_read.isCurrent(read))
                return;
            ArticlesList rows = whole;
            const QSet<qint64> removed = m_read.restArrived();
            // Rows deleted since the first delivery are dropped by id before the reader takes the
            // whole list.
            rows.removeIf([&removed](const ArticlesPtr &row) { return removed.contains(row->id); });
            m_reader->restArrived(rows);
            m_tableView->reloadData();
        });
}

void ReadLaterTableViewController::viewWillAppear(bool animated)
{
    TessioBaseViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    // Swipe-back is off while this screen shows and is turned on again as it leaves.
    DayList::setSwipeBackEnabled(this, false);
}

void ReadLaterTableViewController::viewWillDisappear(bool animated)
{
    TessioBaseViewController::viewWillDisappear(animated);
    DayList::setSwipeBackEnabled(this, true);
    // Leaving the screen always ends editing mode.
    setEditing(false);
}

void ReadLaterTableViewController::doWhenDisapper()
{
    if (m_reader)
        m_reader->stopSpeaking();
}

void ReadLaterTableViewController::configPlayingInfo()
{
    if (m_reader)
        m_reader->configPlayingInfo();
}

void ReadLaterTableViewController::clickPrevious(QObject *)
{
    m_reader->clickPrevious();
}

void ReadLaterTableViewController::clickPlayOrPause(QObject *)
{
    m_reader->clickPlayOrPause();
}

void ReadLaterTableViewController::clickNext(QObject *)
{
    m_reader->clickNext();
}

void ReadLaterTableViewController::clickStop(QObject *)
{
    m_reader->clickStop();
}

void ReadLaterTableViewController::deleteReadLate()
{
    setEditing(true);
}

void ReadLaterTableViewController::setEditing(bool editing)
{
    if (!m_tableView)
        return;
    // The delete button is hidden whenever editing is turned off, even if it already was.
    if (!editing)
        m_tableView->hideDeleteButton(false);
    // Reloading only on a change lets the cells show or hide their delete controls.
    if (m_editing == editing)
        return;
    m_editing = editing;
    m_tableView->reloadData();
}

int ReadLaterTableViewController::numberOfRowsInSection(TableView *, int)
{
    const int count = int(listData().size());
    // The empty-state picture follows the row count each time the table asks.
    LibraryScreen::showEmptyState(this, count == 0);
    return count;
}

TableViewCell *ReadLaterTableViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    auto *cell = static_cast<BSReadLaterTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(BSReadLaterTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = BSReadLaterTableViewCell::loadFromNib();
    // value() gives a null article for a row outside the list, and setArticle then blanks the
    // cell.
    cell->setArticle(listData().value(indexPath.row));
    cell->setPlaying(indexPath.row == readIndex(), isSpeaking());
    cell->setEditingControlVisible(m_editing);
    // A reused cell keeps its connection: the row is looked up when tapped.
    disconnect(cell, &BSReadLaterTableViewCell::editingControlTapped, this, nullptr);
    connect(cell, &BSReadLaterTableViewCell::editingControlTapped, this, [this](BSReadLaterTableViewCell *tapped) {
        // The row is found by its article at tap time, −1 once it has left the list.
        const int row = int(listData().indexOf(tapped->article()));
        if (row >= 0)
            m_tableView->showDeleteButtonForRowAtIndexPath(IndexPath::forRow(row, 0), true);
    });
    return cell;
}

qreal ReadLaterTableViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return BSReadLaterTableViewCell::kHeight;
}

void ReadLaterTableViewController::commitEditingStyle(TableView *tableView, TableViewCellEditingStyle style,
                                                      const IndexPath &indexPath)
{
    if (style != TableViewCellEditingStyle::Delete || indexPath.row < 0 || indexPath.row >= listData().size())
        return;
    // Order matters: the row leaves the reader's list, is recorded so the whole-list delivery
    // excludes it, is unmarked in the store, and the index is adjusted before the table row goes.
    const ArticlesPtr article = m_reader->listData().takeAt(indexPath.row);
    m_read.removed(article);
    ArticleMarks::setReadLater(article, false, Store::noOwner);
    // E.g. reading row 4 with row 2 deleted moves the index to 3.
    m_reader->rowRemoved(indexPath.row);
    tableView->deleteRowsAtIndexPaths({indexPath}, TableViewRowAnimation::Automatic);
    // The rows keep their cells while they slide: the marker is set on them again.
    for (const IndexPath &path : tableView->indexPathsForVisibleRows()) {
        if (auto *cell = static_cast<BSReadLaterTableViewCell *>(tableView->cellForRowAtIndexPath(path)))
            cell->setPlaying(path.row == readIndex(), isSpeaking());
    }
    // The buttons are checked against the new count; an emptied list hides the bar.
    m_reader->changeButtonStatus();
}

void ReadLaterTableViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const ArticlesPtr article = listData().value(indexPath.row);
    if (!article)
        return;
    // The detail screen receives the article under the key "outArticles".
    Scenes::push(navigationController(), SceneName::DetailViewController,
                 {{QStringLiteral("outArticles"), QVariant::fromValue(article)}});
}

void ReadLaterTableViewController::themeChanged(const Notification *notification)
{
    TessioBaseViewController::themeChanged(notification);
    // The empty-state picture is set again for the new theme.
    LibraryScreen::setEmptyImage(this, QStringLiteral("other_default_pic_late"));
    if (m_voiceOperationView)
        m_voiceOperationView->reskin();
    if (m_tableView)
        m_tableView->reloadData();
}
