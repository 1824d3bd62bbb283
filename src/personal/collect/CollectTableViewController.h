#pragma once

#include "personal/daylist/DayGroupedList.h"
#include "personal/daylist/LibraryListLoad.h"
#include "platform/widgets/AlertView.h"
#include "store/Articles.h"
#include "ui/base/TessioBaseViewController.h"

#include <QPointer>

class TableView;

// The reader's collections: every collected article under the day it was
// published, newest day first, rows in the store's order. A swipe takes one
// out of the collection, the bar's delete button (after a confirmation)
// takes them all, a tap opens the reading page. The list is read once, when
// the view loads.
class CollectTableViewController : public TessioBaseViewController, public AlertViewDelegate
{
    Q_OBJECT
public:
    explicit CollectTableViewController(QObject *parent = nullptr);
    ~CollectTableViewController() override;

    TableView *tableView() const { return m_tableView; }
    const QList<DaySection<ArticlesPtr>> &listData() const { return m_list.sections().listData(); }
    QStringList keysArray() const { return m_list.sections().keysArray(); }
    const QList<bool> &switchArray() const { return m_list.sections().switchArray(); }

    void clickSectionView(int section) { m_list.clickSectionView(section); }
    // The bar's delete button: asks before emptying the collection.
    void deleteCollection();
    void alertView(AlertView *alertView, int buttonIndex) override;

    void themeChanged(const Notification *notification) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void showList(DaySections<ArticlesPtr> sections);
    static void clearCollected(const ArticlesPtr &article);

    DayGroupedList<ArticlesPtr> m_list;
    LibraryListLoad m_load;
    QPointer<TableView> m_tableView;
};
