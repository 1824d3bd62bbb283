#pragma once

#include "personal/daylist/DayGroupedList.h"
#include "personal/daylist/LibraryListLoad.h"
#include "platform/widgets/AlertView.h"
#include "store/Articles.h"
#include "ui/base/TessioRefreshAndLoadMoreBaseViewController.h"

// The reading history: every article with a read mark under the day it was
// published, newest day first, the most recently read first within a day.
// It never refreshes or pages by gesture. A swipe clears one read mark (the
// article's other marks, body and notes stay), the bar's delete button
// (after a confirmation) clears them all, a tap opens the reading page. The
// list is read when the view loads and again only after a delete-all.
class HistoryViewController : public TessioRefreshAndLoadMoreBaseViewController, public AlertViewDelegate
{
    Q_OBJECT
public:
    explicit HistoryViewController(QObject *parent = nullptr);
    ~HistoryViewController() override;

    const QList<DaySection<ArticlesPtr>> &listData() const { return m_list.sections().listData(); }
    QStringList keysArray() const { return m_list.sections().keysArray(); }
    const QList<bool> &switchArray() const { return m_list.sections().switchArray(); }

    void clickSectionView(int section) { m_list.clickSectionView(section); }
    // The bar's delete button: asks before clearing the history.
    void deleteHistory(QObject *sender);
    void alertView(AlertView *alertView, int buttonIndex) override;

    void themeChanged(const Notification *notification) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void readHistory();
    void showList(DaySections<ArticlesPtr> sections);

    DayGroupedList<ArticlesPtr> m_list;
    LibraryListLoad m_load;
};
