/*
 * Runs the home screen: a slide-switch strip whose tabs are news-list screens, one per subscribed
 * channel, built in buildSlideSwitchView and rebuilt on each select-tab notification. viewDidLoad
 * sets up the menu and points buttons, requests the open-app points award, shows the newcomer
 * guide once per app version, and lays a night veil over the window that follows the theme.
 * getTheNewestWith and showPopViewWith show the task reminder, and both are gated to once a day by
 * HPLastShowMissionTime. Appearance calls are forwarded to every list, and edge pans and menu taps
 * go to the enclosing TQSideMenuViewController.
 */
#include "browsing/home/SUNSlideSwitchDemoViewController.h"

#include "browsing/home/HPLastShowMissionTime.h"
#include "browsing/home/TQSideMenuViewController.h"
#include "browsing/newslist/HomePageNewsListViewController.h"
#include "common/BSIntegralOperation.h"
#include "common/LoginKinds.h"
#include "net/CheckVersionHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "store/ChannelsHelper.h"
#include "store/UserInfo.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"
#include "ui/hud/MRCustomHUD.h"
#include "ui/theme/BSThemeManager.h"

#include <QEvent>
#include <QIcon>
#include <QPushButton>

LANYU_REGISTER_SCENE(SUNSlideSwitchDemoViewController)

namespace {

// A points award for opening the app and one for having seen the home guide.
constexpr qint64 kOpenAppScoreType = 1;
constexpr qint64 kGuideScoreType = 50;
// Seconds between the go-ahead and the appearance of the task reminder HUD.
constexpr double kReminderDelay = 2.0;

// Builds a 27×27 flat, borderless icon button with one image for the normal state and one for the
// active state; the caller takes ownership.
QPushButton *barButton(const QString &objectName, const QString &normal, const QString &highlighted)
{
    auto *button = new QPushButton;
    button->setObjectName(objectName);
    button->setFixedSize(27, 27);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    QIcon icon;
    icon.addPixmap(Images::named(normal), QIcon::Normal);
    icon.addPixmap(Images::named(highlighted), QIcon::Active);
    button->setIcon(icon);
    button->setIconSize(QSize(27, 27));
    return button;
}

} // namespace

SUNSlideSwitchDemoViewController::SUNSlideSwitchDemoViewController(QObject *parent)
    : TQSideMenuBaseViewController(parent)
{}

SUNSlideSwitchDemoViewController::~SUNSlideSwitchDemoViewController()
{
    // The mask and the veil are children of the window, not of this screen's view, so they are
    // deleted here or they would stay on the window; the QPointers are null if the widgets are
    // already gone.
    NotificationCenter::defaultCenter().removeObserver(this);
    delete m_maskView.data();
    delete m_layer.data();
}

QList<HomePageNewsListViewController *> SUNSlideSwitchDemoViewController::vcs() const
{
    // Lists that have already been deleted come out as null entries.
    QList<HomePageNewsListViewController *> list;
    for (const auto &vc : m_vcs)
        list.append(vc.data());
    return list;
}

void SUNSlideSwitchDemoViewController::loadView()
{
    TQSideMenuBaseViewController::loadView();
    view()->setObjectName(QStringLiteral("homeView"));
    auto *strip = new SUNSlideSwitchView(view());
    // As wide as the screen from the start: the guide measures its tab row at load.
    strip->setGeometry(0, 0, Window::mainScreenSize().width(), view()->height());
    m_slideSwitchView = strip;
    // The filter keeps the strip at the view's size on every resize.
    view()->installEventFilter(this);
}

bool SUNSlideSwitchDemoViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A resize keeps the strip filling the view. When a child is added to the veil's window, the
    // raise is posted to the main queue so it runs after the addition completes, which puts the
    // veil back on top.
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize && m_slideSwitchView)
        m_slideSwitchView->setGeometry(viewIfLoaded()->rect());
    // Whatever comes onto the window later (HUDs, overlays, presentations)
    // stays under the night veil.
    if (m_layer && watched == m_layer->parentWidget() && event->type() == QEvent::ChildAdded)
        Dispatch::main(m_layer, [layer = m_layer] { layer->raise(); });
    return TQSideMenuBaseViewController::eventFilter(watched, event);
}

void SUNSlideSwitchDemoViewController::viewDidLoad()
{
    // The menu button is set as the left button before the base viewDidLoad runs; both it and
    // clickLeftButton open the side menu.
    QPushButton *menu = barButton(QStringLiteral("homeMenuButton"), QStringLiteral("HomePage_nav_btn_menu_nor"),
                                  QStringLiteral("HomePage_nav_btn_menu_pre"));
    connect(menu, &QPushButton::clicked, this, &SUNSlideSwitchDemoViewController::clickMenu);
    setLeftButton(menu);

    TQSideMenuBaseViewController::viewDidLoad();
    // The strip is raised above whatever the base class added to the view.
    m_slideSwitchView->raise();

    auto *title = new ImageView;
    title->setObjectName(QStringLiteral("homeTitleView"));
    title->setFixedSize(207, 27);
    title->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    title->setImage(Images::named(QStringLiteral("HomePage_nav_title")).toImage());
    navigationItem()->setTitleView(title);

    QPushButton *points =
        barButton(QStringLiteral("homePointsButton"), QStringLiteral("nav_btn_money"), QStringLiteral("nav_btn_money"));
    connect(points, &QPushButton::clicked, this, &SUNSlideSwitchDemoViewController::clickTheRightButton);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(points, this));

    // The data controller reports back to this screen as its delegate.
    m_dataCtl = new BSMenuDataController(this);
    m_dataCtl->setDelegate(this);

    buildSlideSwitchView();

    auto &center = NotificationCenter::defaultCenter();
    // On the select-tab notification, the strip is reset and rebuilt from the current
    // subscriptions.
    center.addObserver(this, kSelectTabNotification, QVariant(), [this](const Notification &) { changeTab(); });

    auto *integral = BSIntegralOperation::shareIntegralOperation();
    // Opening the app is never announced; the block is there for the call's shape.
    integral->integralOperationWithScoreType(kOpenAppScoreType, 0, [](bool, qint64) {});
    // The newest score and tasks are fetched here only when the guide is already recorded for this
    // version. On a version's first launch, showMask below records it, so the fetch waits for the
    // guide's dismissal instead.
    if (CheckVersionHelper::appVersion() ==
        UserDefaults::standard().integerForKey(QString::fromLatin1(kGuideVersionKey)))
        m_dataCtl->getTheNewestScoreAndTask();
    integral->integralOperationWithfailedOperations();
    showMask();

    // The veil goes on the key window, or else on the window of this view. It lets mouse events
    // through and spans the main screen, and the window filter is what lets eventFilter keep it on
    // top.
    if (Window *window = Window::keyWindow() ? Window::keyWindow() : Window::windowOf(view())) {
        auto *layer = new QWidget(window);
        layer->setObjectName(QStringLiteral("nightLayer"));
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        layer->setGeometry(QRect(QPoint(0, 0), Window::mainScreenSize()));
        layer->setAutoFillBackground(true);
        layer->show();
        layer->raise();
        window->installEventFilter(this);
        m_layer = layer;
    }
    // The veil takes the current theme now and again on every theme-change notification.
    night();
    center.addObserver(this, TQChangeThemeNotification, QVariant(), [this](const Notification &) { night(); });
}

void SUNSlideSwitchDemoViewController::buildSlideSwitchView()
{
    m_slideSwitchView->setSlideSwitchViewDelegate(this);
    setEdgesForExtendedLayout(RectEdgeNone);
    // Channels with id -1 get no tab, so ids -1, 3 and 7 give two lists. The old lists are deleted
    // first, and buildUI runs only after the new lists are in m_vcs, which numberOfTab and
    // slideSwitchViewViewOfTab read.
    const QList<Channels> channels = ChannelsHelper().listSubscribeChannels();
    for (const auto &old : std::as_const(m_vcs))
        delete old.data();
    m_vcs.clear();
    for (const Channels &channel : channels) {
        if (channel.id == -1)
            continue;
        auto *list = new HomePageNewsListViewController(this);
        list->setChannel(channel);
        list->setTitle(channel.name);
        m_vcs.append(list);
    }
    m_slideSwitchView->buildUI();
}

void SUNSlideSwitchDemoViewController::changeTab()
{
    // The strip's own values are reset before the tabs are rebuilt.
    m_slideSwitchView->initValues();
    buildSlideSwitchView();
}

unsigned SUNSlideSwitchDemoViewController::numberOfTab(SUNSlideSwitchView *)
{
    return unsigned(m_vcs.size());
}

ViewController *SUNSlideSwitchDemoViewController::slideSwitchViewViewOfTab(SUNSlideSwitchView *, unsigned index)
{
    // An index past the end gives null rather than a tab.
    return index < unsigned(m_vcs.size()) ? m_vcs.at(int(index)).data() : nullptr;
}

void SUNSlideSwitchDemoViewController::slideSwitchViewDidselectTab(SUNSlideSwitchView *, unsigned index)
{
    // With no tabs, nothing is stored or loaded.
    if (m_vcs.isEmpty())
        return;
    // An index past the end is stored as 0: with three tabs, index 5 writes "0". The index is
    // stored as text under kLastChannelIndexKey.
    const qint64 stored = index < unsigned(m_vcs.size()) ? qint64(index) : 0;
    auto &defaults = UserDefaults::standard();
    defaults.setObject(QString::number(stored), QString::fromLatin1(kLastChannelIndexKey));
    defaults.synchronize();
    // Only an index within range loads its list's channel.
    if (index < unsigned(m_vcs.size()))
        if (HomePageNewsListViewController *list = m_vcs.at(int(index)))
            list->loadCurrentChannel();
}

TQSideMenuViewController *SUNSlideSwitchDemoViewController::sideMenu() const
{
    // The side menu is the navigation controller's parent; outside one, menu actions and edge pans
    // do nothing.
    NavigationController *nav = navigationController();
    return nav ? qobject_cast<TQSideMenuViewController *>(nav->parentViewController()) : nullptr;
}

void SUNSlideSwitchDemoViewController::slideSwitchViewPanLeftEdge(SUNSlideSwitchView *, PanGestureRecognizer *pan)
{
    if (TQSideMenuViewController *container = sideMenu())
        container->pan(pan);
}

void SUNSlideSwitchDemoViewController::clickMenu()
{
    goMenu();
}

void SUNSlideSwitchDemoViewController::clickLeftButton(QObject *)
{
    goMenu();
}

void SUNSlideSwitchDemoViewController::goMenu()
{
    if (TQSideMenuViewController *container = sideMenu())
        container->showLeft();
}

QString SUNSlideSwitchDemoViewController::exchangeStoreAddress()
{
    // Without saved user info, a default UserInfo is used to build the address.
    return LoginKinds::storeAddress(UserInfo::readUserInfo().value_or(UserInfo()));
}

void SUNSlideSwitchDemoViewController::clickTheRightButton()
{
    // Opens the points store as a web scene with the store address.
    Scenes::push(navigationController(), SceneName::MRScanWebViewController,
                 {{QStringLiteral("isIntegralStore"), true}, {QStringLiteral("url"), exchangeStoreAddress()}});
}

void SUNSlideSwitchDemoViewController::showMask()
{
    const QString key = QString::fromLatin1(kGuideVersionKey);
    auto &defaults = UserDefaults::standard();
    const int version = CheckVersionHelper::appVersion();
    // Once the stored guide version equals the app's version, the guide is not shown again for
    // that version.
    if (version == defaults.integerForKey(key))
        return;
    Window *window = Window::keyWindow() ? Window::keyWindow() : Window::windowOf(view());
    // Made once and laid on the window with this screen as its delegate; later calls reuse it.
    if (!m_maskView) {
        m_maskView = new NGNewcomerGuide(QRect(QPoint(0, 0), Window::mainScreenSize()), window);
        m_maskView->setObjectName(QStringLiteral("homeGuide"));
        m_maskView->setDelegate(this);
    }
    // The tab row's frame; the strip lays its children out only once shown.
    const QRectF row(0, 0, m_slideSwitchView->width(), SUNSlideSwitchView::TopHeight);
    // The clear area is the tab row inset 5 pixels on each side and moved 64 pixels down: a
    // 375-wide strip gives x 5, y 64, width 365, TopHeight tall.
    const QRectF clear(row.x() + 5, row.y() + 64, row.width() - 10, row.height());
    m_maskView->setClearBoundsArray({NGNewcomerGuide::stringFromRect(clear)});
    // The hint images appear only when a second tab exists. The click hint sits under that tab,
    // and the slide hint is centred near the bottom, at x 36 and y 517 on a 375×667 screen.
    if (m_slideSwitchView->tabAt(1)) {
        const QSize screen = Window::mainScreenSize();
        auto *click = new ImageView(m_maskView);
        click->setObjectName(QStringLiteral("guideClick"));
        click->setImage(Images::named(QStringLiteral("guide_click")).toImage());
        click->setGeometry(int(m_slideSwitchView->tabFrame(1).x()), int(clear.bottom()), 145, 64);
        auto *slide = new ImageView(m_maskView);
        slide->setObjectName(QStringLiteral("guideSlide"));
        slide->setImage(Images::named(QStringLiteral("guide_slide")).toImage());
        slide->setGeometry((screen.width() - 302) / 2, screen.height() - 150, 302, 79);
    }
    m_maskView->show();
    m_maskView->raise();
    // Recorded when shown, not when the reader dismisses it.
    defaults.setObject(version, key);
    defaults.synchronize();
}

// On dismissal the guide award is requested. Its result shows as a HUD, and the newest score and
// tasks are fetched if this screen still exists and the version is recorded, which showMask has
// already done.
void SUNSlideSwitchDemoViewController::whenGuideViewRemoveFromSuperViewWithView(NGNewcomerGuide *)
{
    QPointer<SUNSlideSwitchDemoViewController> self(this);
    BSIntegralOperation::shareIntegralOperation()->integralOperationWithScoreType(
        kGuideScoreType, 0, [self](bool, qint64 score) {
            BSIntegralOperation::showHudWithScore(score);
            if (self && CheckVersionHelper::appVersion() ==
                            UserDefaults::standard().integerForKey(QString::fromLatin1(kGuideVersionKey)))
                self->m_dataCtl->getTheNewestScoreAndTask();
        });
}

QString SUNSlideSwitchDemoViewController::reminderText(qint64 notFinish, qint64 score)
{
    // %1 is the score and %2 is the number of unfinished tasks, shown in a larger font.
    return QStringLiteral("<span style=\"font-family:'Helvetica Neue'; font-size:13px\">&nbsp;&nbsp;您现在有%1积分"
                          "<br>&nbsp;&nbsp;还有<span style=\"font-size:17px\">%2</span>个任务没完成哦</span>")
        .arg(score)
        .arg(notFinish);
}

void SUNSlideSwitchDemoViewController::getTheNewestWith(qint64 notFinish, qint64 score)
{
    // Nothing shows when there are neither unfinished tasks nor points.
    if (notFinish == 0 && score == 0)
        return;
    // This gate shares its stored day with showPopViewWith, so on any one day at most one of the
    // two reminders gets through, whichever reaches the gate first.
    if (!HPLastShowMissionTime().isShowMissionAlert())
        return;
    const QString text = reminderText(notFinish, score);
    // The HUD appears kReminderDelay seconds later on the key window, with the text copied into
    // the callback.
    Dispatch::after(kReminderDelay, this, [text] {
        MRCustomHUD *hud = MRCustomHUD::loadFromNib();
        hud->setObjectName(QStringLiteral("taskReminder"));
        hud->setAttributeStr(text);
        hud->showHUDInView(Window::keyWindow(), 0, QString(), MRCustomHUD::LayoutSingleLabel);
    });
}

void SUNSlideSwitchDemoViewController::prepareForSegue(ViewController *destination) const
{
    if (!destination)
        return;
    // Each value goes only to a destination that declares a property of that name; the rest are
    // skipped.
    const QList<std::pair<const char *, QVariant>> offered{
        {"articlesId", QVariant::fromValue(m_articlesId)},
        {"channels", QVariant::fromValue(m_channels)},
        {"canClickSource", QVariant(m_canClickSource)},
        {"url", QVariant(m_url)},
        {"vcTitle", QVariant(m_vcTitle)},
        {"outArticles", QVariant::fromValue(m_outArticles)},
    };
    for (const auto &[key, value] : offered) {
        if (destination->metaObject()->indexOfProperty(key) >= 0)
            destination->setValue(QLatin1String(key), value);
    }
}

void SUNSlideSwitchDemoViewController::goSearch()
{
    // Goes through performSegueWithIdentifier, which opens nothing.
    performSegueWithIdentifier(QString::fromLatin1(kSearchSegue));
}

bool SUNSlideSwitchDemoViewController::performSegueWithIdentifier(const QString &identifier)
{
    // The storyboard's one segue of the home leads to a search screen that
    // the app does not have, so no segue of the home opens anything.
    LOG_ERROR("the home has no screen for the segue {}", identifier.toStdString());
    return false;
}

void SUNSlideSwitchDemoViewController::showPopViewWith(const QString &richText)
{
    if (!isViewLoaded() || !HPLastShowMissionTime().isShowMissionAlert())
        return;
    // Any bubble still on screen is replaced by the new one.
    delete m_popView.data();
    auto *bubble = new HPIntegralView(view());
    bubble->setAttributeStr(richText);
    constexpr int kRightMargin = 5;
    // Placed 5 pixels from the view's right edge, just below the tab row: a 140-wide bubble in a
    // 375-wide view lands at x 230.
    bubble->move(view()->width() - bubble->width() - kRightMargin, SUNSlideSwitchView::TopHeight);
    bubble->show();
    bubble->raise();
    // The bubble fades out after Life seconds and deletes itself, and m_popView then turns null.
    bubble->removeAfter(HPIntegralView::Life);
    m_popView = bubble;
}

void SUNSlideSwitchDemoViewController::night()
{
    if (!m_layer)
        return;
    // Theme id 1 is dark: the veil becomes black at alpha 76 (0.3 × 255, truncated). Any other
    // theme leaves it transparent.
    const bool dark = BSThemeManager::shareThemeManager()->themeId().toInt() == 1;
    QPalette pal = m_layer->palette();
    pal.setColor(QPalette::Window, dark ? QColor(0, 0, 0, int(0.3 * 255)) : QColor(Qt::transparent));
    m_layer->setPalette(pal);
    m_layer->update();
}

void SUNSlideSwitchDemoViewController::forwardAppearance(bool appearing, bool begin, bool animated)
{
    // The lists are no child screens, yet they appear whenever the home does.
    for (const auto &list : std::as_const(m_vcs)) {
        // Lists deleted by a rebuild are skipped.
        if (!list)
            continue;
        // A begin call opens a transition on each list and an end call closes it, so every list
        // gets a matched pair.
        if (begin)
            list->beginAppearanceTransition(appearing, animated);
        else
            list->endAppearanceTransition();
    }
}

void SUNSlideSwitchDemoViewController::viewWillAppear(bool animated)
{
    // The base class handles the home first, then each list follows in the same phase.
    TQSideMenuBaseViewController::viewWillAppear(animated);
    forwardAppearance(true, true, animated);
}

void SUNSlideSwitchDemoViewController::viewDidAppear(bool animated)
{
    TQSideMenuBaseViewController::viewDidAppear(animated);
    forwardAppearance(true, false, animated);
}

void SUNSlideSwitchDemoViewController::viewWillDisappear(bool animated)
{
    TQSideMenuBaseViewController::viewWillDisappear(animated);
    forwardAppearance(false, true, animated);
}

void SUNSlideSwitchDemoViewController::viewDidDisappear(bool animated)
{
    TQSideMenuBaseViewController::viewDidDisappear(animated);
    forwardAppearance(false, false, animated);
}
