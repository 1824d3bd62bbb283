#pragma once

#include "personal/daylist/DayGroupedList.h"
#include "store/Note.h"
#include "ui/base/TessioBaseViewController.h"

#include <QPointer>

class TableView;

// The reader's notes: every noted article, one row with its title and the
// number of its notes, under the day of one of its notes, newest day first.
// A tap opens the article's notes, a swipe deletes all of them with their
// recordings. The list is read again whenever a note is deleted on the
// detail screen ("notificationReloadNotelist"), every day open again.
class NoteListTableViewController : public TessioBaseViewController
{
    Q_OBJECT
public:
    explicit NoteListTableViewController(QObject *parent = nullptr);
    ~NoteListTableViewController() override;

    TableView *tableView() const { return m_tableView; }
    const QList<DaySection<Note>> &listData() const { return m_list.sections().listData(); }
    QStringList keyArray() const { return m_list.sections().keysArray(); }
    const QList<bool> &switchArray() const { return m_list.sections().switchArray(); }

    // Reads the noted articles from the store and groups them by day, every day open.
    void initData();
    void reloadNoteList(const Notification &notification);
    void clickSectionView(int section) { m_list.clickSectionView(section); }

    void themeChanged(const Notification *notification) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    static void deleteArticleNotes(const Note &summary);

    DayGroupedList<Note> m_list;
    QPointer<TableView> m_tableView;
};
