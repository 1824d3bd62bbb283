/*
 * Lists every noted article from the store, grouped into day sections, through a DayGroupedList.
 * Its callbacks, set in the constructor, build and size rows, handle a swipe delete, open the
 * detail screen and toggle the empty state. viewDidLoad attaches the list to the table, builds the
 * sections and starts listening for the reload notice. On that notice the sections are built again
 * and the table is reloaded.
 */
#include "personal/notes/NoteListTableViewController.h"

#include "personal/daylist/LibraryScreen.h"
#include "personal/notes/BSNoteListTableViewCell.h"
#include "personal/notes/VoiceNoteFile.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "store/NoteHelper.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"

LANYU_REGISTER_SCENE(NoteListTableViewController)

namespace {

const QString kEmptyImage = QStringLiteral("other_default_pic_note");

// The section key is the day text of the note's date, so notes of the same day share a section.
QString noteDay(const Note &summary)
{
    return dayListDayText(summary.date);
}

} // namespace

NoteListTableViewController::NoteListTableViewController(QObject *parent)
    : TessioBaseViewController(parent)
    , m_list({
          .cell =
              [this](TableView *table, const IndexPath &indexPath, const Note &summary) {
                  auto *cell = static_cast<BSNoteListTableViewCell *>(
                      table->dequeueReusableCellWithIdentifier(BSNoteListTableViewCell::kReuseIdentifier));
                  if (!cell)
                      cell = BSNoteListTableViewCell::loadFromNib();
                  // The cell is told its place, the number of sections and the number of rows in
                  // its section, as they stand now.
                  cell->setIndexPath(indexPath);
                  cell->setSectionCount(m_list.sections().sectionCount());
                  cell->setSectionRows(m_list.sections().rowCount(indexPath.section));
                  cell->setNote(summary);
                  return cell;
              },
          .divider = [](TableViewCell *cell,
                        bool show) { static_cast<BSNoteListTableViewCell *>(cell)->showDivider(show); },
          .height = [](const Note &) { return qreal(BSNoteListTableViewCell::kHeight); },
          .removed = &NoteListTableViewController::deleteArticleNotes,
          .selected =
              [this](const Note &summary) {
                  // The detail screen gets the article id as its articlesId property.
                  Scenes::push(navigationController(), SceneName::NoteDetailTableViewController,
                               {{QStringLiteral("articlesId"), summary.articlesid}});
              },
          .emptyChanged = [this](bool empty) { LibraryScreen::showEmptyState(this, empty); },
      })
{}

NoteListTableViewController::~NoteListTableViewController() = default;

void NoteListTableViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("NoteListTableViewController"));
    m_tableView = LibraryScreen::makeTable(this);
    m_tableView->setRowHeight(BSNoteListTableViewCell::kHeight);
    m_tableView->setSectionHeaderHeight(DayList::kHeaderHeight);
    m_tableView->registerCell(BSNoteListTableViewCell::kReuseIdentifier, [] { return new BSNoteListTableViewCell; });
    m_list.attach(m_tableView);
    LibraryScreen::setEmptyImage(this, kEmptyImage);
    // The data is read synchronously between showing and hiding the activity view.
    showActicity();
    initData();
    hidenActivity();
    // The empty state is set here from the first build.
    LibraryScreen::showEmptyState(this, m_list.sections().isEmpty());
    setTitle(QStringLiteral("我的笔记"));
    // reloadNoteList ignores the notice's contents.
    NotificationCenter::defaultCenter().addObserver(this, kReloadNotelist, QVariant(),
                                                    [this](const Notification &n) { reloadNoteList(n); });
}

void NoteListTableViewController::initData()
{
    m_list.sections().build(NoteHelper().listAllNote(), &noteDay);
}

void NoteListTableViewController::reloadNoteList(const Notification &)
{
    initData();
    // m_tableView is null before the view loads; then only the data is rebuilt.
    if (m_tableView)
        m_tableView->reloadData();
}

void NoteListTableViewController::viewWillAppear(bool animated)
{
    TessioBaseViewController::viewWillAppear(animated);
    DayList::setSwipeBackEnabled(this, false);
}

void NoteListTableViewController::viewWillDisappear(bool animated)
{
    TessioBaseViewController::viewWillDisappear(animated);
    DayList::setSwipeBackEnabled(this, true);
    if (m_tableView)
        m_tableView->hideDeleteButton(false);
}

void NoteListTableViewController::deleteArticleNotes(const Note &summary)
{
    NoteHelper notes;
    // The names first: once the rows are gone nothing tells which files were theirs.
    const QStringList recordings = notes.listVoiceNotePathByArticleId(summary.articlesid);
    // Recording files are removed only when the store reports the notes deleted; on failure both
    // stay.
    if (notes.deleteNoteByAritcleId(summary.articlesid))
        VoiceNoteFile::removeAll(recordings);
}

void NoteListTableViewController::themeChanged(const Notification *notification)
{
    TessioBaseViewController::themeChanged(notification);
    // The empty picture is set again so it follows the new theme.
    LibraryScreen::setEmptyImage(this, kEmptyImage);
    if (m_tableView)
        m_tableView->reloadData();
}
