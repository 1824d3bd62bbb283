/*
 * Shows one article's notes from the store as rows under a head view, and drives their recordings
 * through a NotePlayback it owns. The rows are read synchronously in viewDidLoad; the head comes
 * later, through the article lookup's callback. Taps go through didSelectRowAtIndexPath or
 * clickPlay into the playback, whose changed signal repaints the visible rows. A delete removes
 * the row from m_listData, lets the playback react, then deletes the stored note and its recording
 * and posts the notes-list reload notice.
 */
#include "personal/notes/NoteDetailTableViewController.h"

#include "personal/daylist/DayListViews.h"
#include "personal/daylist/LibraryScreen.h"
#include "personal/notes/BSNoteDetailHeadView.h"
#include "personal/notes/BSNoteDetailTableViewCell.h"
#include "personal/notes/NotePlayback.h"
#include "personal/notes/VoiceNoteFile.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/AudioPlayer.h"
#include "platform/widgets/Storyboard.h"
#include "store/ArticlesHelper.h"
#include "store/NoteHelper.h"
#include "ui/NotificationNames.h"

#include <QApplication>

LANYU_REGISTER_SCENE(NoteDetailTableViewController)

NoteDetailTableViewController::NoteDetailTableViewController(QObject *parent)
    : TessioBaseViewController(parent)
    , m_playback(new NotePlayback(this))
{
    // Each changed signal of the playback repaints the rows on screen, so a recording that ends
    // also resets its row's picture.
    connect(m_playback, &NotePlayback::changed, this, &NoteDetailTableViewController::refreshPlayImages);
}

NoteDetailTableViewController::~NoteDetailTableViewController() = default;

void NoteDetailTableViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("NoteDetailTableViewController"));
    m_tableView = LibraryScreen::makeTable(this);
    m_tableView->registerCell(BSNoteDetailTableViewCell::kReuseIdentifier,
                              [] { return new BSNoteDetailTableViewCell; });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    setTitle(QStringLiteral("笔记详情"));
    // The head is set only when the lookup calls back, with this as context. The rows are read at
    // once, so they may show before the head. Both calls read m_articlesId, which must be set
    // before the view loads.
    ArticlesHelper().findArticlesById(m_articlesId, this, [this](const ArticlesPtr &article) { showHead(article); });
    m_listData = NoteHelper().listNoteByArticleId(m_articlesId);
}

void NoteDetailTableViewController::showHead(const ArticlesPtr &article)
{
    auto *head = BSNoteDetailHeadView::loadFromNib();
    // Full table width, keeping the height the nib gave.
    head->resize(m_tableView->width(), head->height());
    head->setModel(article);
    m_tableView->setTableHeaderView(head);
}

BSNoteDetailHeadView *NoteDetailTableViewController::headView() const
{
    // Null before the view loads, and until the article lookup has set the head.
    return m_tableView ? qobject_cast<BSNoteDetailHeadView *>(m_tableView->tableHeaderView()) : nullptr;
}

void NoteDetailTableViewController::viewWillAppear(bool animated)
{
    TessioBaseViewController::viewWillAppear(animated);
    DayList::setSwipeBackEnabled(this, false);
}

void NoteDetailTableViewController::viewWillDisappear(bool animated)
{
    TessioBaseViewController::viewWillDisappear(animated);
    DayList::setSwipeBackEnabled(this, true);
    if (m_tableView)
        m_tableView->hideDeleteButton(false);
}

void NoteDetailTableViewController::doWhenDisapper()
{
    // Leaving for good: the recording stops with the screen, not after its slide.
    m_playback->stop();
}

int NoteDetailTableViewController::numberOfRowsInSection(TableView *, int)
{
    return int(m_listData.size());
}

TableViewCell *NoteDetailTableViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    auto *cell = static_cast<BSNoteDetailTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(BSNoteDetailTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = BSNoteDetailTableViewCell::loadFromNib();
    // playIndex starts at 0, so before any tap row 0 is marked as the playback's row. The playing
    // flag is the same for every row.
    cell->setIsThisCell(indexPath.row == m_playback->playIndex());
    cell->setIsPlaying(m_playback->isPlaying());
    cell->setNote(m_listData.value(indexPath.row));
    return cell;
}

qreal NoteDetailTableViewController::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    return BSNoteDetailTableViewCell::fittingHeight(m_listData.value(indexPath.row));
}

void NoteDetailTableViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Rows out of range and notes without a recording name do nothing beyond the deselect.
    if (indexPath.row < 0 || indexPath.row >= m_listData.size() || m_listData.at(indexPath.row).voiceNotePath.isEmpty())
        return;
    m_playback->setPlayIndex(indexPath.row);
    // If the recording is the player's, it pauses or resumes; any other recording is opened and
    // played from the start.
    play();
}

bool NoteDetailTableViewController::canEditRowAtIndexPath(TableView *, const IndexPath &)
{
    return true;
}

void NoteDetailTableViewController::commitEditingStyle(TableView *tableView, TableViewCellEditingStyle style,
                                                       const IndexPath &indexPath)
{
    // Only a delete of an existing row acts.
    if (style != TableViewCellEditingStyle::Delete || indexPath.row < 0 || indexPath.row >= m_listData.size())
        return;
    // The row leaves m_listData before the table deletes it, so the row count the table asks for
    // already matches.
    const Note note = m_listData.takeAt(indexPath.row);
    tableView->deleteRowsAtIndexPaths({indexPath}, TableViewRowAnimation::Automatic);
    // A recording that plays stops before its file goes.
    m_playback->rowRemoved(indexPath.row, note);
    // deleteNoteById reads the recording name from the store again, not from the removed copy.
    deleteNoteById(note.id);
}

void NoteDetailTableViewController::deleteNoteById(int noteId)
{
    NoteHelper notes;
    // Read before the delete, since afterwards the store no longer holds the recording's name.
    const Note note = notes.findNoteById(noteId);
    notes.delNoteById(noteId);
    if (!note.voiceNotePath.isEmpty())
        VoiceNoteFile::remove(note.voiceNotePath);
    // Posted after this delete has returned; the list reads no object, and a
    // screen gone meanwhile is posted as none.
    QPointer<NoteDetailTableViewController> self(this);
    Dispatch::main(qApp, [self] {
        NotificationCenter::defaultCenter().post(kReloadNotelist, static_cast<const QObject *>(self.data()));
    });
}

AudioPlayer *NoteDetailTableViewController::player() const
{
    // These calls, down to audioPlayerDidFinishPlaying, only pass through to the playback, which
    // holds the player and playIndex.
    return m_playback->player();
}

qint64 NoteDetailTableViewController::playIndex() const
{
    return m_playback->playIndex();
}

bool NoteDetailTableViewController::initPlayer(const QString &fileName)
{
    return m_playback->initPlayer(fileName);
}

void NoteDetailTableViewController::play()
{
    // The whole list goes in so the playback can look up the note at playIndex.
    m_playback->play(m_listData);
}

void NoteDetailTableViewController::audioPlayerDidFinishPlaying(AudioPlayer *player, bool successfully)
{
    m_playback->audioPlayerDidFinishPlaying(player, successfully);
}

void NoteDetailTableViewController::clickPlay(NoteDeatailVoiceTableViewCell *cell)
{
    m_selectedVoiceCell = cell;
    // An existing player is toggled as it is. Only when there is no player is one opened, for this
    // cell's recording; a failed open returns with nothing toggled.
    if (!m_playback->player() && !m_playback->initPlayer(cell->noteVoicePath()))
        return;
    // Read before toggling: paused before means playing after, so the cell gets its stop picture.
    const bool wasPlaying = m_playback->isPlaying();
    m_playback->toggle();
    cell->setIsPlay(!wasPlaying);
    // toggle() emits no changed signal, so the rows are repainted here.
    refreshPlayImages();
}

void NoteDetailTableViewController::refreshPlayImages()
{
    if (!m_tableView)
        return;
    const bool playing = m_playback->isPlaying();
    // Only visible rows are touched; the others get the state in cellForRowAtIndexPath when they
    // come on screen.
    for (const IndexPath &path : m_tableView->indexPathsForVisibleRows()) {
        if (auto *cell = qobject_cast<BSNoteDetailTableViewCell *>(m_tableView->cellForRowAtIndexPath(path))) {
            cell->setIsThisCell(path.row == m_playback->playIndex());
            cell->setIsPlaying(playing);
            cell->refreshPlayImage();
        }
    }
}

void NoteDetailTableViewController::themeChanged(const Notification *notification)
{
    TessioBaseViewController::themeChanged(notification);
    if (!m_tableView)
        return;
    if (BSNoteDetailHeadView *head = headView())
        head->setModel(head->model());
    m_tableView->reloadData();
}
