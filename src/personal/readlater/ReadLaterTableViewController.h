#pragma once

#include "personal/daylist/LibraryListLoad.h"
#include "personal/readlater/ReadLaterReaderBar.h"
#include "platform/widgets/TableView.h"
#include "store/Articles.h"
#include "ui/base/TessioBaseViewController.h"

#include <QPointer>

class ReadLaterReader;
class SpeechSynthesizer;

// The read-later list: the articles put aside on the reading page, newest
// mark first, with the reader bar that reads them aloud one after another
// (ReadLaterReader), marking the row being read. A tap opens the reading
// page (the reading goes on meanwhile); a swipe, or the delete control of
// editing mode, takes an article off the list. Leaving the screen ends the
// reading. The list is read once, when the view loads.
class ReadLaterTableViewController : public TessioBaseViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate
{
    Q_OBJECT
public:
    explicit ReadLaterTableViewController(QObject *parent = nullptr);
    ~ReadLaterTableViewController() override;

    TableView *tableView() const { return m_tableView; }
    ReadLaterReaderBar *voiceOperationView() const { return m_voiceOperationView; }
    ReaderBarButton *preButton() const;
    ReaderBarButton *playOrPauseButton() const;
    ReaderBarButton *nextButton() const;
    ReaderBarButton *stopButton() const;
    ReadLaterReader *reader() const { return m_reader; }
    const ArticlesList &listData() const;
    int readIndex() const;
    bool isSpeaking() const;
    SpeechSynthesizer *speechSynthesizer() const;
    bool isEditing() const { return m_editing; }

    void clickPrevious(QObject *sender);
    void clickPlayOrPause(QObject *sender);
    void clickNext(QObject *sender);
    void clickStop(QObject *sender);
    // Kept for the bar's setting control: does nothing.
    void clickSetting(QObject *sender) { Q_UNUSED(sender) }
    // Editing mode: every row shows its delete control.
    void deleteReadLate();
    void initData();
    // The title being read as the desktop's now-playing title; nothing calls it.
    void configPlayingInfo();
    void doWhenDisapper() override;
    void themeChanged(const Notification *notification) override;

    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(TableView *, const IndexPath &) override { return true; }
    void commitEditingStyle(TableView *tableView, TableViewCellEditingStyle style, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *, const IndexPath &) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setEditing(bool editing);

    QPointer<TableView> m_tableView;
    QPointer<ReadLaterReaderBar> m_voiceOperationView;
    ReadLaterReader *m_reader = nullptr;
    bool m_editing = false;
    TwoStepRead m_read;
};
