/*
 * Runs one channel's news list: a table of article rows, an advert carousel as its header, and a
 * placeholder view shown when there is nothing to list. loadCurrentChannel() runs when the channel
 * becomes current. The first time it fills the list from the store; later it may refresh
 * automatically, and the refresh-gate file can also call for a refresh. Refreshes and load-more
 * pages go through sendGetDataRequest() to the data controller, which answers through
 * getArtilcels() and getAdverts(). Page answers are filtered and given their stored read marks on
 * a background queue, and applyPage() then changes the rows on the main thread. Notifications
 * about reachability, offline downloads, theme and read marks keep the table current.
 */
#include "browsing/newslist/HomePageNewsListViewController.h"

#include "browsing/BrowsingLog.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/newslist/HPNewsContentCell.h"
#include "browsing/newslist/HPNewsContentLastRefreshOperation.h"
#include "browsing/topics/NewsSubjectViewController.h"
#include "net/TQSingleton.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "store/ArticleMarks.h"
#include "store/ArticlesHelper.h"
#include "ui/Labels.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"
#include "ui/base/MRVTQShowNoDataView.h"
#include "ui/theme/BSThemeManager.h"
#include "util/HPCommon.h"

#include <QSet>
#include <QUrl>

// Registers the screen so that Scenes can build it by name.
LANYU_REGISTER_SCENE(HomePageNewsListViewController)

namespace {

void fillListColor(QWidget *view, const QColor &color)
{
    // Setting the Window role and turning on auto-fill makes the widget paint that colour as its
    // background.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
}

// Only web addresses are opened from rows and adverts.
bool isWebAddress(const QString &address)
{
    const QString scheme = QUrl(address.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

HomePageNewsListViewController::HomePageNewsListViewController(QObject *parent)
    : TessioRefreshAndLoadMoreBaseViewController(parent)
    , m_dataArray(std::make_shared<ArticlesList>())
{}

HomePageNewsListViewController::~HomePageNewsListViewController()
{
    // The observer blocks capture a raw this, so they must be removed before the object goes away.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString HomePageNewsListViewController::sloganForChannelName(const QString &name)
{
    static const QHash<QString, QString> slogans{
        {QStringLiteral("最新闻"), QStringLiteral("最热头条新闻资讯")},
        {QStringLiteral("澜屿通"), QStringLiteral("本地新闻热门话题")},
        {QStringLiteral("娱乐圈"), QStringLiteral("娱乐消息明星动态")},
        {QStringLiteral("八站台"), QStringLiteral("八卦消息趣味新闻")},
        {QStringLiteral("生活派"), QStringLiteral("时尚创意生活资讯")},
    };
    // A channel name not in the table gives an empty text.
    return slogans.value(name);
}

void HomePageNewsListViewController::viewDidLoad()
{
    TessioRefreshAndLoadMoreBaseViewController::viewDidLoad();
    // 0 means no reachability report has come yet; the first report sets it to 1 or -1.
    m_firstNewworkStatic = 0;

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, NetworkMonitor::changedNotification(), QVariant(),
                       [this](const Notification &n) { reachabilityChanged(n); });
    center.addObserver(this, kOfflineDownloadSuccess, QVariant(),
                       [this](const Notification &n) { offlineDownLoadSuccess(n); });
    center.addObserver(this, TQOperationAfterThemeChanged, QVariant(),
                       [this](const Notification &) { whenThemeChanged(); });
    center.addObserver(this, kRefreshTableWhenHasRead, QVariant(),
                       [this](const Notification &n) { whenRefreshHasRead(n); });

    m_dataArray->clear();
    m_advertsArray.clear();
    // The data controller is a child of this object and reports back to it as its delegate.
    m_dataCtl = new HomePageNewsListDataController(this);
    m_dataCtl->setDelegate(this);

    const QSize screen = Window::mainScreenSize();
    TableView *table = tableView();
    // The table fills the screen width and the screen height minus 95 points.
    table->setGeometry(0, 0, screen.width(), screen.height() - 95);
    table->setDelegate(this);
    table->setDataSource(this);
    table->setBackgroundColor(Qt::transparent);
    table->setContentInset({});
    table->setContentOffset(QPointF(0, 0));
    m_customTableView = table;

    // The carousel is as high as the screen width divided by 1.6: 375 wide gives 234.
    m_cycleScrollView = new CWCycleScrollView(QRect(0, 0, screen.width(), int(screen.width() / 1.6)));
    m_cycleScrollView->setType(CWCycleScrollView::ImageUrls);
    m_cycleScrollView->setDelegate(this);
    m_cycleScrollView->hide();
    table->setTableHeaderView(m_cycleScrollView);
    // The header slot shows its view: the carousel stays hidden until adverts arrive.
    m_cycleScrollView->hide();

    // Page 1 is the refresh page: sendGetDataRequest() always asks the server for it.
    setStartPage(1);
    whenThemeChanged();
}

void HomePageNewsListViewController::viewWillAppear(bool animated)
{
    // Reloading before the base class appears lets read marks and theme colours changed elsewhere
    // show at once.
    if (m_customTableView)
        m_customTableView->reloadData();
    TessioRefreshAndLoadMoreBaseViewController::viewWillAppear(animated);
}

void HomePageNewsListViewController::stopAutoCycle()
{
    if (m_cycleScrollView)
        m_cycleScrollView->stopAutoCycle();
}

void HomePageNewsListViewController::startAutoCycle()
{
    // The carousel restarts only while it is installed as the table header, which getAdverts()
    // does only when there are adverts.
    if (m_cycleScrollView && m_customTableView && m_customTableView->tableHeaderView())
        m_cycleScrollView->reStartAutoCycle();
}

void HomePageNewsListViewController::loadCurrentChannel()
{
    view(); // a list made current before it was shown loads now
    // The home keeps its lists in its own list of pages, not as child screens.
    QList<HomePageNewsListViewController *> lists;
    // The home screen is found from this list's view; without it, only this list is handled.
    if (auto *home = qobject_cast<SUNSlideSwitchDemoViewController *>(HPCommon::getViewControllerWithView(view())))
        lists = home->vcs();
    lists.removeAll(nullptr);
    if (!lists.contains(this))
        lists << this;
    // Every list's carousel stops and its one-shot auto-refresh flag is cleared, then only this
    // list's carousel restarts.
    for (HomePageNewsListViewController *list : std::as_const(lists)) {
        list->stopAutoCycle();
        list->setAlreadyAuto(false);
    }
    startAutoCycle();

    // First visit: the page and adverts come from the store, and the table fades in over 0.25 s.
    if (!m_isFirstTime) {
        m_dataCtl->getNewsWithChannel(m_channel, page(), getLastPublishDate(), false);
        m_dataCtl->getNewsListAdvertsWithChannel(m_channel, false);
        m_isFirstTime = true;
        Animation::setAlpha(m_customTableView, 0);
        Animation::Change fadeIn;
        fadeIn.view = m_customTableView.data();
        fadeIn.alpha = 1.0;
        Animation::animate(0.25, Animation::Curve::EaseInOut, {fadeIn});
    } else if (isEmpty() && !m_alreadyAuto) {
        m_alreadyAuto = true;
        autoRefresh();
    }
    showNoDataViewWithBool(isEmpty());

    // The gate is checked on every visit, whatever the branches above did. A yes records the
    // present time, so the next automatic refresh of this channel waits 1800 seconds.
    if (HPNewsContentLastRefreshOperation().enoughTimeToRefreshWith(m_channel.id))
        autoRefresh();

    HPNewsPlayer *player = HPNewsPlayer::shareNewsPlayer();
    // The player gets the same shared list, so later changes to the rows reach it too.
    player->setNewsArray(m_dataArray);
    player->setChannel(m_channel);
    TQSingleton::share()->setChannel(m_channel);
}

void HomePageNewsListViewController::sendGetDataRequest()
{
    const int p = page();
    // A refresh asks the server for adverts and page 1, whatever the reachability.
    if (p == 1) {
        m_dataCtl->getNewsListAdvertsWithChannel(m_channel, true);
        m_dataCtl->getNewsWithChannel(m_channel, 1, getLastPublishDate(), true);
        return;
    }
    // Offline from the first report on: the store, until a report says reachable.
    const bool fromServer = m_firstNewworkStatic != -1 || m_isFromNetWork;
    // No report yet (0) means the server. A first report of unreachable (-1) means the store until
    // a later report sets m_isFromNetWork.
    m_dataCtl->getNewsWithChannel(m_channel, p, getLastPublishDate(), fromServer);
}

void HomePageNewsListViewController::getArtilcels(const ArticlesList &articles, int page, bool successed, int type,
                                                  const Channels &channel)
{
    // On failure the refresh and load-more spinners stop, and the rows stay as they were.
    if (!successed) {
        m_finishLoadNews = true;
        endRefresh();
        loadMoreFinished(1);
        checkDataWith(channel, page, type);
        return;
    }
    // The ids as they stand now: the background work never reads the live rows.
    QSet<qint64> listed;
    for (const ArticlesPtr &row : std::as_const(*m_dataArray))
        listed.insert(row->id);
    QPointer<HomePageNewsListViewController> self(this);
    Dispatch::global(this, [self, articles, page, type, channel, listed] {
        ArticlesList fresh;
        // Page 1 keeps every row of the reply. Later pages drop the ids already listed: with {5,
        // 6} listed, a reply of {6, 7} leaves {7}.
        if (page == 1) {
            fresh = articles;
        } else {
            for (const ArticlesPtr &a : articles) {
                if (!listed.contains(a->id))
                    fresh << a;
            }
        }
        // Read marks kept in the store, looked up off the main thread.
        ArticlesHelper table;
        for (const ArticlesPtr &a : std::as_const(fresh)) {
            // The stored row is looked up by articleId; a missing row or one with id 0 leaves the
            // reply's read mark as it is.
            const ArticlesPtr stored = table.findArticlesById(a->articleId);
            if (stored && stored->id != 0 && stored->hasRead.isValid())
                a->hasRead = stored->hasRead;
        }
        // hadRows is taken from the reply before filtering, so a later page made only of
        // duplicates still does not end load-more.
        Dispatch::mainSync(self, [self, fresh, page, type, channel, hadRows = !articles.isEmpty()] {
            if (self)
                self->applyPage(fresh, page, type, channel, hadRows);
        });
    });
}

void HomePageNewsListViewController::applyPage(const ArticlesList &fresh, int page, int type, const Channels &channel,
                                               bool pageHadRows)
{
    m_finishLoadNews = true;
    endRefresh();
    // A non-empty page 1 replaces the rows; an empty page 1 keeps the old ones.
    if (page == 1 && pageHadRows)
        m_dataArray->clear();
    // An empty later page ends load-more: 2 after a server read, 3 after a store read.
    if (page != 1 && !pageHadRows)
        loadMoreFinished(type == 1 ? 2 : 3);
    m_dataArray->append(fresh);
    m_customTableView->reloadData();
    checkDataWith(channel, page, type);
}

void HomePageNewsListViewController::checkDataWith(const Channels &channel, int page, int type)
{
    // Only the channel that is on screen updates the player and may refresh automatically.
    const std::optional<Channels> &onScreen = TQSingleton::share()->channel();
    if (!onScreen || onScreen->id != channel.id)
        return;
    HPNewsPlayer::shareNewsPlayer()->setNewsArray(m_dataArray);
    // An empty first page from the store starts one server refresh, once both loads have finished;
    // isAllFinished() makes sure it runs only once.
    if (page == 1 && type == 0 && isEmpty() && isAllFinished()) {
        m_finishLoadNews = false;
        autoRefresh();
    }
    showNoDataViewWithBool(isEmpty());
}

void HomePageNewsListViewController::getAdverts(const QList<Advertisement> &adverts)
{
    m_finishLoadAd = true;
    m_advertsArray = adverts;
    // With no adverts the header is removed, so the table starts with the first row.
    m_customTableView->setTableHeaderView(adverts.isEmpty() ? nullptr : m_cycleScrollView.data());
    if (m_dataArray->isEmpty() && adverts.isEmpty()) {
        showNoDataViewWithBool(true);
        // With no rows and no adverts, a refresh starts once both loads have finished.
        if (isAllFinished()) {
            autoRefresh();
            m_finishLoadAd = false;
        }
    } else {
        showNoDataViewWithBool(false);
    }
    if (!adverts.isEmpty()) {
        QVariantList images;
        QStringList titles;
        for (const Advertisement &ad : adverts) {
            images << ad.imageUrl;
            // A null title becomes an empty text, so titles lines up with images index for index.
            titles << (ad.title.isNull() ? QString(QLatin1String("")) : ad.title);
        }
        m_cycleScrollView->setCycleWithImageSArray(images, titles);
        m_cycleScrollView->show();
    }
}

void HomePageNewsListViewController::doHeaderRefresh()
{
    autoRefresh();
}

bool HomePageNewsListViewController::isAllFinished()
{
    // One-shot: it answers true once, then false until loadCurrentChannel() clears m_alreadyAuto.
    if (m_finishLoadAd && m_finishLoadNews && !m_alreadyAuto) {
        m_alreadyAuto = true;
        return true;
    }
    return false;
}

void HomePageNewsListViewController::showNoDataViewWithBool(bool show)
{
    // The view is built on the first call and reused afterwards. Its centre is placed at half the
    // screen width and at (height − 99) / 2 − 40: a screen 667 high gives 244.
    if (!m_noDataView) {
        const QSize screen = Window::mainScreenSize();
        m_noDataView = MRVTQShowNoDataView::loadFromNib(view());
        m_noDataView->setObjectName(QStringLiteral("noDataView"));
        m_noDataView->pic()->setImage(Images::imageNamed(QStringLiteral("other_news_pice")));
        m_noDataView->customSubTitle()->setText(m_channel.name);
        Labels::setTextColour(m_noDataView->customSubTitle(),
                              BSThemeManager::getColorWithColorUse(HomePage_news_tip_main_textColor_nor));
        m_noDataView->customTitle()->setText(sloganForChannelName(m_channel.name));
        Labels::setTextColour(m_noDataView->customTitle(),
                              BSThemeManager::getColorWithColorUse(HomePage_news_tip_channel_textColor_nor));
        QRect frame = m_noDataView->geometry();
        frame.moveCenter(QPoint(int(screen.width() * 0.5), int((screen.height() - 64 - 35) * 0.5 - 40)));
        m_noDataView->setGeometry(frame);
        QWidget *root = view();
        // The root view is shortened to the screen height minus 95 points, the same height as the
        // table.
        root->resize(root->width(), screen.height() - 64 - 31);
        // Below the table: it shows through the table's clear background.
        m_noDataView->stackUnder(m_customTableView);
    }
    m_noDataView->setVisible(show);
}

QDateTime HomePageNewsListViewController::getLastPublishDate() const
{
    // With no rows, the store read starts from the present time.
    if (m_dataArray->isEmpty())
        return Clock::now();
    // Otherwise the next store page holds the articles published before the last row.
    return m_dataArray->last()->publish;
}

ViewController *HomePageNewsListViewController::viewController()
{
    // Before the view is loaded there is no owner to find, so null.
    return isViewLoaded() ? HPCommon::getViewControllerWithView(view()) : nullptr;
}

void HomePageNewsListViewController::updateHasReadWithArticles(const ArticlesPtr &article)
{
    ArticleMarks::markRead(article);
}

void HomePageNewsListViewController::reachabilityChanged(const Notification &notification)
{
    auto *monitor = notification.objectAs<NetworkMonitor>();
    if (!monitor)
        return;
    // Any status other than NotReachable counts as online.
    m_isFromNetWork = monitor->currentStatus() != NetworkMonitor::NotReachable;
    // Only the first report sets the offline latch; later reports change only m_isFromNetWork.
    if (m_firstNewworkStatic == 0)
        m_firstNewworkStatic = m_isFromNetWork ? 1 : -1;
}

void HomePageNewsListViewController::offlineDownLoadSuccess(const Notification &notification)
{
    // The notification's object carries the channel id, read as a number.
    if (notification.object.toString().toInt() != m_channel.id)
        return;
    // The rows are cleared before the read, so getLastPublishDate() gives the present time and the
    // store page starts from the newest article.
    m_dataArray->clear();
    m_customTableView->reloadData();
    setPage(1);
    m_dataCtl->getNewsListAdvertsWithChannel(m_channel, false);
    m_dataCtl->getNewsWithChannel(m_channel, 1, getLastPublishDate(), false);
}

void HomePageNewsListViewController::whenThemeChanged()
{
    // Only themes 0 and 1 change the background: white for 0, the theme's list colour for 1. Other
    // themes leave it as it is.
    const int themeId = BSThemeManager::shareThemeManager()->themeId().toInt();
    if (themeId == 0 || themeId == 1) {
        if (ImageView *background = baseBackGroundImageView())
            background->setImage(QImage());
        if (QWidget *cover = baseBackGroundCover())
            fillListColor(cover,
                          themeId == 0 ? QColor(Qt::white) : BSThemeManager::getColorWithColorUse(HomePage_list_bg));
    }
    if (m_customTableView)
        m_customTableView->reloadData();
}

void HomePageNewsListViewController::whenRefreshHasRead(const Notification &notification)
{
    // A notification without a channel gives id 0, which reloads every list.
    const bool hasChannel = notification.object.canConvert<Channels>() && notification.object.isValid();
    const int id = hasChannel ? notification.object.value<Channels>().id : 0;
    if ((id == m_channel.id || id == 0) && m_customTableView)
        m_customTableView->reloadData();
}

int HomePageNewsListViewController::numberOfRowsInSection(TableView *, int)
{
    return int(m_dataArray->size());
}

TableViewCell *HomePageNewsListViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // value() gives null for a row out of range.
    const ArticlesPtr row = m_dataArray->value(indexPath.row);
    // A row gets the picture cell only when it has a small image, the same test heightForArticle()
    // uses, so cell and height agree.
    const bool withPicture = row && !row->smallImage.isEmpty();
    const QString identifier = QLatin1String(withPicture ? HPNewsContentPicTableViewCell::kIdentifier
                                                         : HPNewsContentNormalTableViewCell::kIdentifier);
    auto *cell = qobject_cast<HPNewsContentCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
    // With no cell to reuse, a new one is built for that kind of row.
    if (!cell) {
        cell = withPicture ? static_cast<HPNewsContentCell *>(HPNewsContentPicTableViewCell::fromNib())
                           : static_cast<HPNewsContentCell *>(HPNewsContentNormalTableViewCell::fromNib());
    }
    cell->setNews(row);
    return cell;
}

qreal HomePageNewsListViewController::heightForArticle(const Articles &article)
{
    if (!article.smallImage.isEmpty())
        return HPNewsContentPicTableViewCell::kHeight;
    const qreal width = Window::mainScreenSize().width() - 24;
    const QSizeF size = HPCommon::getSizeWithFont(HPNewsContentCell::titleFont(), QSizeF(width, 60), article.title);
    // The title is measured at the screen width minus 24, capped at 60 high: under 30 is one line
    // and gives 65, otherwise 85.
    return size.height() < 30 ? 65 : 85;
}

qreal HomePageNewsListViewController::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    const ArticlesPtr row = m_dataArray->value(indexPath.row);
    // A missing row gets the one-line height.
    return row ? heightForArticle(*row) : 65;
}

void HomePageNewsListViewController::push(ViewController *screen)
{
    ViewController *owner = viewController();
    NavigationController *navigation = owner ? owner->navigationController() : nullptr;
    // Without a navigation stack nothing takes the screen, so it is deleted here.
    if (!navigation) {
        qCWarning(lcBrowsing) << "no navigation stack to open" << screen->metaObject()->className() << "on";
        delete screen;
        return;
    }
    navigation->pushViewController(screen, true);
}

void HomePageNewsListViewController::openScene(const QString &sceneId, const QVariantMap &values)
{
    // A screen of an area not built in is simply absent.
    if (ViewController *screen = Scenes::make(sceneId, values))
        push(screen);
}

void HomePageNewsListViewController::openReadingPage(const ArticlesPtr &article)
{
    openScene(SceneName::DetailViewController, {{QStringLiteral("channels"), QVariant::fromValue(m_channel)},
                                                {QStringLiteral("outArticles"), QVariant::fromValue(article)}});
}

void HomePageNewsListViewController::openWebPage(const Advertisement &ad)
{
    openScene(SceneName::MRScanWebViewController, {{QStringLiteral("ad"), QVariant::fromValue(ad)}});
}

void HomePageNewsListViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const ArticlesPtr row = m_dataArray->value(indexPath.row);
    if (!row)
        return;
    // Type 1 rows are links opened as web pages, type 2 rows open their topic, and any other type
    // opens the reading page.
    switch (row->type) {
    case 1: {
        if (!isWebAddress(row->url)) {
            qCWarning(lcBrowsing) << "a link row without a web address is not opened";
            return;
        }
        Advertisement ad;
        ad.articleId = row->id;
        ad.url = row->url;
        ad.title = row->title;
        // The row is marked read and stored before the page opens.
        row->hasRead = Clock::now();
        updateHasReadWithArticles(row);
        openWebPage(ad);
        return;
    }
    case 2: {
        // The topic page is this area's own: made here, not by scene id.
        auto *topic = new NewsSubjectViewController;
        topic->setTopicsId(row->topicId);
        topic->setEntryId(row->articleId);
        push(topic);
        return;
    }
    default:
        openReadingPage(row);
        return;
    }
}

void HomePageNewsListViewController::clickadvertisementWithIndex(int index)
{
    // An index outside the adverts is ignored.
    if (index < 0 || index >= m_advertsArray.size())
        return;
    const Advertisement ad = m_advertsArray.at(index);
    // Any advert type other than 0 is a web page. Type 0 opens an article built from the advert.
    if (ad.type != 0) {
        if (!isWebAddress(ad.url)) {
            qCWarning(lcBrowsing) << "an advert without a web address is not opened";
            return;
        }
        openWebPage(ad);
        return;
    }
    // The article carries only the ids, the channel and the image; the reading page works from
    // those.
    ArticlesPtr article = Articles::create();
    article->id = ad.articleId;
    article->articleId = ad.articleId;
    article->channelId = ad.channelsId;
    article->smallImage = ad.imageUrl;
    openReadingPage(article);
}
