#pragma once

#include "browsing/home/HPIntegralView.h"
#include "browsing/home/TQSideMenuBaseViewController.h"
#include "browsing/slideswitch/SUNSlideSwitchView.h"
#include "common/BSMenuDataController.h"
#include "store/Articles.h"
#include "store/Channels.h"
#include "ui/guide/NGNewcomerGuide.h"

#include <QList>
#include <QPointer>

class HomePageNewsListViewController;
class TQSideMenuViewController;

// The home: under its bar (menu button, title picture, points button) the
// channel tab strip with one news list per subscribed channel. At load it
// awards the points for opening the app, shows the home guide once per app
// version, asks for the reader's score and open tasks and shows the daily
// task reminder, replays points awards that failed earlier, and lays the
// night veil over the whole window.
class SUNSlideSwitchDemoViewController : public TQSideMenuBaseViewController,
                                         public NGNewcomerGuideProtocol,
                                         public BSMenuDataCtlDelegate,
                                         public SUNSlideSwitchViewDelegate
{
    Q_OBJECT
public:
    static constexpr const char *kGuideVersionKey =
        "TESSIO_DEFAULT_STORED_SUNSLIDESWITCHDEMOVIEWCONTROLLER_APPEAR_VERSION";
    static constexpr const char *kLastChannelIndexKey = "MRVTQLastChannelIndex";
    static constexpr const char *kSearchSegue = "articlelistToSearchSegue";

    explicit SUNSlideSwitchDemoViewController(QObject *parent = nullptr);
    ~SUNSlideSwitchDemoViewController() override;

    SUNSlideSwitchView *slideSwitchView() const { return m_slideSwitchView; }
    QList<HomePageNewsListViewController *> vcs() const;
    BSMenuDataController *dataCtl() const { return m_dataCtl; }
    NGNewcomerGuide *maskView() const { return m_maskView; }
    // The veil over the key window (clear by day).
    QWidget *nightLayer() const { return m_layer; }

    // Values kept for a screen this one would hand them to.
    qint64 articlesId() const { return m_articlesId; }
    void setArticlesId(qint64 id) { m_articlesId = id; }
    const Channels &channels() const { return m_channels; }
    void setChannels(const Channels &channels) { m_channels = channels; }
    bool canClickSource() const { return m_canClickSource; }
    void setCanClickSource(bool can) { m_canClickSource = can; }
    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    QString vcTitle() const { return m_vcTitle; }
    void setVcTitle(const QString &title) { m_vcTitle = title; }
    ArticlesPtr outArticles() const { return m_outArticles; }
    void setOutArticles(const ArticlesPtr &article) { m_outArticles = article; }
    // Hands the values above to the screen a segue opens, each only when the
    // screen has a property of its name.
    void prepareForSegue(ViewController *destination) const;
    // The search segue; no control of the app starts it.
    void goSearch();
    // False (and an error logged) for a segue whose screen the app lacks.
    bool performSegueWithIdentifier(const QString &identifier);

    void buildSlideSwitchView();
    void changeTab();
    void clickMenu();
    void clickLeftButton(QObject *sender) override;
    void goMenu();
    void clickTheRightButton();
    // The exchange store's address, with the login suffix of whoever is
    // logged in.
    static QString exchangeStoreAddress();
    void showMask();
    void night();
    // The task bubble below the tab row's right end, at most once a day; no
    // part of the app asks for it.
    void showPopViewWith(const QString &richText);
    HPIntegralView *popView() const { return m_popView; }

    // NGNewcomerGuideProtocol
    void whenGuideViewRemoveFromSuperViewWithView(NGNewcomerGuide *view) override;
    // BSMenuDataCtlDelegate
    void getTheNewestWith(qint64 notFinish, qint64 score) override;
    // SUNSlideSwitchViewDelegate
    unsigned numberOfTab(SUNSlideSwitchView *view) override;
    ViewController *slideSwitchViewViewOfTab(SUNSlideSwitchView *view, unsigned index) override;
    void slideSwitchViewPanLeftEdge(SUNSlideSwitchView *view, PanGestureRecognizer *pan) override;
    void slideSwitchViewDidselectTab(SUNSlideSwitchView *view, unsigned index) override;

    // The reminder's text: score, then open tasks, the count of tasks larger.
    static QString reminderText(qint64 notFinish, qint64 score);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TQSideMenuViewController *sideMenu() const;
    void forwardAppearance(bool appearing, bool begin, bool animated);

    QPointer<SUNSlideSwitchView> m_slideSwitchView;
    QList<QPointer<HomePageNewsListViewController>> m_vcs;
    BSMenuDataController *m_dataCtl = nullptr;
    QPointer<NGNewcomerGuide> m_maskView;
    QPointer<QWidget> m_layer;
    QPointer<HPIntegralView> m_popView;
    qint64 m_articlesId = 0;
    Channels m_channels;
    bool m_canClickSource = false;
    QString m_url;
    QString m_vcTitle;
    ArticlesPtr m_outArticles;
};
