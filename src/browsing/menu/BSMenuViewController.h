#pragma once

#include "browsing/home/TQSideMenuBaseViewController.h"
#include "common/BSMenuDataController.h"
#include "common/BSMenuItem.h"
#include "common/SideMenuContainer.h"
#include "platform/widgets/TableView.h"

#include <QPointer>
#include <QVariantList>

class BSMenuBottomView;
class BSMenuUserLoginStatusView;

// The side menu, the left screen of the side-menu container: the login
// header with points and open tasks, the built-in entries followed by the
// server's, and the day/night switch at the bottom. What it opens goes on
// the container's navigation stack.
class BSMenuViewController : public TQSideMenuBaseViewController,
                             public BSMenuDataCtlDelegate,
                             public ScoreGoodsCityOpener,
                             public TableViewDataSource,
                             public TableViewDelegate
{
    Q_OBJECT
public:
    // Shown once per app version, 0.25 s after the menu appears.
    static constexpr const char *kGuideVersionKey = "TESSIO_DEFAULT_STORED_VQMENUVIEWCONTROLLER_APPEAR_VERSION";

    explicit BSMenuViewController(QObject *parent = nullptr);
    ~BSMenuViewController() override;

    const QList<BSMenuItem> &listData() const { return m_listData; }
    TableView *tableView() const { return m_tableView; }
    BSMenuUserLoginStatusView *loginStatusView() const { return m_loginStatusView; }
    BSMenuBottomView *bottomView() const { return m_bottomView; }
    BSMenuDataController *dataCtl() const { return m_dataCtl; }

    // Opens the points exchange store, with the reader's identity when
    // somebody is logged in.
    void openScoreGoodsCity() override;
    // "&userId=…&token=…&type=…" (values percent-encoded) for the login
    // record as it is now; empty when nobody is logged in.
    static QString getUserInfoIdentifier();
    // The exchange store's address.
    static QString scoreGoodsCityAddress();
    // Pushes the screen, animated, on the container's navigation stack.
    void goToViewController(ViewController *controller);
    // The once-per-version guide over the header and rows 0 and 3.
    void showMask();

    // BSMenuDataCtlDelegate
    void getTheNewestWith(qint64 notFinish, qint64 score) override;
    void getMenuItems(const std::optional<QList<BSMenuItem>> &items) override;

    // TableViewDataSource, TableViewDelegate
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void getData();
    void ensureDataCtl();
    void reloadLoginStatus();
    void loadBackGround();
    void openBuiltIn(const QString &identifier);
    void openScene(const QString &sceneId, const QVariantMap &values = {});

    QPointer<BSMenuDataController> m_dataCtl;
    QPointer<BSMenuUserLoginStatusView> m_loginStatusView;
    QPointer<BSMenuBottomView> m_bottomView;
    QPointer<TableView> m_tableView;
    QList<BSMenuItem> m_listData;
    QVariantList m_bottomArray; // the list's second element, not shown
};
