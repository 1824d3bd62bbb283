#pragma once

#include "personal/notes/NoteDeatailVoiceTableViewCell.h"
#include "platform/widgets/TableView.h"
#include "store/Articles.h"
#include "store/Note.h"
#include "ui/base/TessioBaseViewController.h"

#include <QPointer>

class AudioPlayer;
class BSNoteDetailHeadView;
class NotePlayback;

// An article's notes, newest first, under a head with the article's title,
// summary and publish time (it comes once the store has looked the article
// up, possibly after the rows). A tap on a voice note plays or pauses its
// recording; a swipe deletes a note with its recording and has the notes
// list read its list again. Playback ends when the screen leaves.
class NoteDetailTableViewController : public TessioBaseViewController,
                                      public TableViewDataSource,
                                      public TableViewDelegate,
                                      public NoteDeatailVoiceTableViewCellDelegate
{
    Q_OBJECT
    Q_PROPERTY(qint64 articlesId READ articlesId WRITE setArticlesId)
public:
    explicit NoteDetailTableViewController(QObject *parent = nullptr);
    ~NoteDetailTableViewController() override;

    qint64 articlesId() const { return m_articlesId; }
    void setArticlesId(qint64 articlesId) { m_articlesId = articlesId; }
    const QList<Note> &listData() const { return m_listData; }
    TableView *tableView() const { return m_tableView; }
    BSNoteDetailHeadView *headView() const;

    AudioPlayer *player() const;
    qint64 playIndex() const;
    bool initPlayer(const QString &fileName);
    // Plays or pauses the voice note at playIndex.
    void play();
    void clickPlay(NoteDeatailVoiceTableViewCell *cell) override;
    NoteDeatailVoiceTableViewCell *selectedVoiceCell() const { return m_selectedVoiceCell; }
    void audioPlayerDidFinishPlaying(AudioPlayer *player, bool successfully);
    // Deletes the note's row and its recording, then posts "notificationReloadNotelist".
    void deleteNoteById(int noteId);

    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void commitEditingStyle(TableView *tableView, TableViewCellEditingStyle style, const IndexPath &indexPath) override;

    void themeChanged(const Notification *notification) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void doWhenDisapper() override;

private:
    void showHead(const ArticlesPtr &article);
    // The play images of the rows on screen, as the playback stands now.
    void refreshPlayImages();

    qint64 m_articlesId = 0;
    QList<Note> m_listData;
    QPointer<TableView> m_tableView;
    NotePlayback *m_playback = nullptr;
    QPointer<NoteDeatailVoiceTableViewCell> m_selectedVoiceCell;
};
