#pragma once

#include "common/BSMenuDataController.h"
#include "personal/integral/BSIntegralDataController.h"
#include "platform/widgets/TableView.h"
#include "ui/base/TessioBaseViewController.h"
#include "ui/guide/NGNewcomerGuide.h"

#include <QPointer>

class BSIntegralFootView;
class BSintegralHeadView;
class QPushButton;

// "我的任务": the tasks that earn points with today's progress, the reader's
// total under them, and "去兑换" to the exchange store. The first time it
// shows tasks in an app version a guide points at the list and the button;
// its dismissal earns points of type 55.
class BSIntegralViewController : public TessioBaseViewController,
                                 public BSIntegralDataCtlProtocol,
                                 public NGNewcomerGuideProtocol,
                                 public BSMenuDataCtlDelegate,
                                 public TableViewDataSource,
                                 public TableViewDelegate
{
    Q_OBJECT
    // Set by the exchange store's page: the button goes back to it.
    Q_PROPERTY(bool isComeFromStore READ isComeFromStore WRITE setIsComeFromStore)
public:
    static constexpr auto guideVersionKey = "MRVTQ_DEFAULT_STORED_INTEGRALVIEWCONTROLLER_APPERA_VERSION";

    explicit BSIntegralViewController(QObject *parent = nullptr);
    ~BSIntegralViewController() override;

    bool isComeFromStore() const { return m_isComeFromStore; }
    void setIsComeFromStore(bool fromStore) { m_isComeFromStore = fromStore; }

    TableView *tableView() const { return m_tableView; }
    BSintegralHeadView *headView() const { return m_headView; }
    BSIntegralFootView *footView() const { return m_footView; }
    QPushButton *exchangeButton() const { return m_exchangeButton; }
    const QList<BSIntegeralModel> &tasks() const { return m_tasks; }

    void refreshTaskListWithResult(const QList<BSIntegeralModel> &tasks) override;
    void getTheNewestWith(qint64 notFinish, qint64 score) override;
    void whenGuideViewRemoveFromSuperViewWithView(NGNewcomerGuide *view) override;
    void goToExchange();
    void showMask();

    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    // While the guide shows, the footer's texts that its hints would cover
    // step aside; they are back once it goes.
    void keepFootClearOfGuide();

    bool m_isComeFromStore = false;
    QPointer<NGNewcomerGuide> m_guide;
    QPointer<TableView> m_tableView;
    QPointer<BSintegralHeadView> m_headView;
    QPointer<BSIntegralFootView> m_footView;
    QPointer<QPushButton> m_exchangeButton;
    QPointer<BSIntegralDataController> m_dataCtl;
    QPointer<BSMenuDataController> m_menuDataCtl;
    QList<BSIntegeralModel> m_tasks;
};
