#pragma once

#include "browsing/carousel/CWCycleScrollView.h"
#include "browsing/newslist/HomePageNewsListDataController.h"
#include "common/HPNewsPlayer.h"
#include "store/Advertisement.h"
#include "store/Channels.h"
#include "ui/base/MRVTQShowNoDataView.h"
#include "ui/base/TessioRefreshAndLoadMoreBaseViewController.h"

#include <QPointer>

struct Notification;

// The news list of one channel, one page of the home's tab strip: the
// channel's articles under the advert carousel, the store's first page when
// first shown and then fresh pages from the server (older pages from the
// server or, offline, from the store), automatic refreshes of an empty list
// and through the refresh gate, read rows greyed out, each kind of row
// opening its own screen, and a channel-specific empty view.
class HomePageNewsListViewController : public TessioRefreshAndLoadMoreBaseViewController,
                                       public TableViewDataSource,
                                       public HomePageNewsListDataCtlProtocol,
                                       public CWCycleScrollViewDelegate
{
    Q_OBJECT
public:
    explicit HomePageNewsListViewController(QObject *parent = nullptr);
    ~HomePageNewsListViewController() override;

    // Set by the home screen before the view loads.
    const Channels &channel() const { return m_channel; }
    void setChannel(const Channels &channel) { m_channel = channel; }

    // The tab of this list became the current one.
    void loadCurrentChannel();
    void stopAutoCycle();
    void startAutoCycle();

    bool alreadyAuto() const { return m_alreadyAuto; }
    void setAlreadyAuto(bool alreadyAuto) { m_alreadyAuto = alreadyAuto; }
    bool isFromNetWork() const { return m_isFromNetWork; }
    void setIsFromNetWork(bool isFromNetWork) { m_isFromNetWork = isFromNetWork; }
    bool isFirstTime() const { return m_isFirstTime; }
    void setIsFirstTime(bool isFirstTime) { m_isFirstTime = isFirstTime; }
    int firstNewworkStatic() const { return m_firstNewworkStatic; }

    // The rows, shared with the news player.
    const HPNewsPlayer::NewsArray &dataArray() const { return m_dataArray; }
    const QList<Advertisement> &advertsArray() const { return m_advertsArray; }
    HomePageNewsListDataController *dataCtl() const { return m_dataCtl; }
    TableView *customTableView() const { return m_customTableView; }
    CWCycleScrollView *cycleScrollView() const { return m_cycleScrollView; }
    // Null until first shown.
    MRVTQShowNoDataView *noDataView() const { return m_noDataView; }

    // The empty view's title for a channel name; empty for other names.
    static QString sloganForChannelName(const QString &name);

    // TessioRefreshAndLoadMoreBaseViewController
    void sendGetDataRequest() override;

    // HomePageNewsListDataCtlProtocol
    void getArtilcels(const ArticlesList &articles, int page, bool successed, int type,
                      const Channels &channel) override;
    void getAdverts(const QList<Advertisement> &adverts) override;
    void doHeaderRefresh() override;

    void checkDataWith(const Channels &channel, int page, int type);
    bool isAllFinished();
    void showNoDataViewWithBool(bool show);
    QDateTime getLastPublishDate() const;
    // The screen whose navigation stack this list pushes on (the home screen).
    ViewController *viewController();
    void updateHasReadWithArticles(const ArticlesPtr &article);

    void reachabilityChanged(const Notification &notification);
    void offlineDownLoadSuccess(const Notification &notification);
    void whenThemeChanged();
    void whenRefreshHasRead(const Notification &notification);

    // TableViewDataSource
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    // TableViewDelegate
    qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    // CWCycleScrollViewDelegate
    void clickadvertisementWithIndex(int index) override;

    // The height a row gets: 85 with a picture, else 65 or 85 by its title.
    static qreal heightForArticle(const Articles &article);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    bool isEmpty() const { return m_dataArray->isEmpty() && m_advertsArray.isEmpty(); }
    void applyPage(const ArticlesList &fresh, int page, int type, const Channels &channel, bool firstPageHadRows);
    void push(ViewController *screen);
    void openScene(const QString &sceneId, const QVariantMap &values);
    void openReadingPage(const ArticlesPtr &article);
    void openWebPage(const Advertisement &ad);

    QPointer<HomePageNewsListDataController> m_dataCtl;
    HPNewsPlayer::NewsArray m_dataArray;
    QList<Advertisement> m_advertsArray;
    int m_firstNewworkStatic = 0;
    QPointer<MRVTQShowNoDataView> m_noDataView;
    bool m_finishLoadAd = false;
    bool m_finishLoadNews = false;
    bool m_isFromNetWork = false;
    bool m_alreadyAuto = false;
    bool m_isFirstTime = false;
    Channels m_channel;
    QPointer<TableView> m_customTableView;
    QPointer<CWCycleScrollView> m_cycleScrollView;
};
