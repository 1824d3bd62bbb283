/*
 * Shows a web page in a screen with a toolbar for back, forward and a fifth slot that holds
 * refresh, or stop while a page loads. The page comes from an advert's address when one is set;
 * the click on it is then counted and may earn points. Otherwise it comes from m_url. A script
 * bridge lets pages from the data host open a share panel over the key window and later receive
 * the share result, or open the settings scene. Navigation stays on http and https: tel and mailto
 * go outside the app, and anything else is logged and refused. Opened as the integral store, the
 * screen adds a right-hand button that leads to the integral scene.
 */
#include "reading/MRScanWebViewController.h"

#include "common/BSIntegralOperation.h"
#include "net/LocalUrlCache.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/OutsideLinks.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/ToolBar.h"
#include "platform/widgets/Window.h"
#include "reading/TQCountDataController.h"
#include "ui/SceneNames.h"
#include "util/VqImageTool.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcScanWeb, "lanyu.reading.web")

LANYU_REGISTER_SCENE(MRScanWebViewController)

namespace {

// Fills the given polygon in black on a transparent 27 by 27 pixmap; the toolbar's arrows are
// built with it.
QPixmap arrowImage(const QPolygonF &corners)
{
    QPixmap image(27, 27);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(corners);
    return image;
}

// A mask over the whole screen that swallows touches, so the page below
// cannot be used while the share panel is open.
class ShareMask : public QWidget
{
public:
    explicit ShareMask(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("webShareMask"));
    }

protected:
    // The alpha is 0.8 of 255, or 204, which is black at 80 percent over the screen.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, int(0.8 * 255)));
    }
    // The press and release events are left accepted, so they do not pass through to the widgets
    // below the mask.
    void mousePressEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override {}
};

} // namespace

MRScanWebViewController::MRScanWebViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

MRScanWebViewController::~MRScanWebViewController()
{
    // Clearing the delegate stops later web view callbacks from reaching this controller while it
    // is being destroyed. The share mask and panel are children of the window, not of this view,
    // so they are closed here by hand.
    if (m_webview)
        m_webview->setDelegate(nullptr);
    // The mask and panel live on the window, not in this screen's view.
    closeWebShareView();
}

void MRScanWebViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    // initView must run first, because the delegate, the bridge and the load below all use
    // m_webview.
    initView();
    m_webview->setDelegate(this);

    ScriptBridge *bridge = m_webview->scriptBridge();
    // A call whose name is not registered is dropped, and no answer is sent back.
    bridge->setDefaultHandler([](const QJsonValue &, const ScriptBridge::ResponseCallback &) {});
    // Only the data host's own pages may call the app.
    bridge->setAllowedOrigins({QUrl(Settings::shared().dataBaseAddress())});
    // The handlers hold only a guarded pointer, so a call that arrives after the controller is
    // gone does nothing.
    QPointer<MRScanWebViewController> self(this);
    bridge->registerHandler(QStringLiteral("shareGoods"),
                            [self](const QJsonValue &data, ScriptBridge::ResponseCallback respond) {
                                if (!self)
                                    return;
                                // The reply callback is kept until returnShareResult uses it; a
                                // newer shareGoods call replaces the older callback.
                                self->m_shareResponse = std::move(respond);
                                self->showWebShareViewWithContent(data.toObject());
                            });
    bridge->registerHandler(QStringLiteral("userLogin"),
                            [self](const QJsonValue &, const ScriptBridge::ResponseCallback &) {
                                if (self)
                                    self->openScene(SceneName::VqSettingTableViewController);
                            });

    // When an advert is set, its address is used instead of m_url.
    loadServerDocument(m_ad ? m_ad->url : m_url);
    if (m_ad)
        countAdvert();

    // The integral store's variant adds the right-hand button, which opens the integral scene with
    // "isComeFromStore" set.
    if (m_isIntegralStore) {
        auto *button = new QPushButton(QStringLiteral("我的任务"));
        button->setObjectName(QStringLiteral("myTaskButton"));
        button->setFixedSize(60, 25);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; font-size: 14px;"
                                             " border: 1px solid white; border-radius: 3px; background: "
                                             "transparent; }"
                                             "QPushButton:pressed { background: rgba(255, 255, 255, 60); }"));
        connect(button, &QPushButton::clicked, this, [this] { clickCustomRight(); });
        navigationItem()->setRightBarButtonItem(new BarButtonItem(button));
    }
}

void MRScanWebViewController::viewWillAppear(bool animated)
{
    TessioBaseViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void MRScanWebViewController::initView()
{
    const QSize screen = Window::mainScreenSize();
    m_webview = new WebView(view());
    m_webview->setObjectName(QStringLiteral("scanWebView"));
    // The web view starts 64 points down and is 108 points shorter than the screen, which leaves
    // room for the top bars and the toolbar below.
    m_webview->setGeometry(0, 64, screen.width(), screen.height() - 108);
    m_webview->show();

    m_toolBar = new ToolBar(view());
    m_toolBar->setObjectName(QStringLiteral("scanWebToolBar"));
    m_toolBar->setGeometry(0, screen.height() - ToolBar::Height, screen.width(), ToolBar::Height);
    m_toolBar->setBackgroundImage(toolBarBackground(QStringLiteral("index_bg_top_ios_7")));

    m_backItem = new ToolBarItem(
        createBackArrowImage(), [this] { actionRewind(); }, this);
    m_backItem->button()->setObjectName(QStringLiteral("scanWebBack"));
    m_forwardItem = new ToolBarItem(
        createForwardArrowImage(), [this] { actionForward(); }, this);
    m_forwardItem->button()->setObjectName(QStringLiteral("scanWebForward"));
    m_refreshItem = new ToolBarItem(
        ToolBarItem::Kind::Refresh, [this] { actionRefresh(); }, this);
    m_refreshItem->button()->setObjectName(QStringLiteral("scanWebRefresh"));
    m_stopItem = new ToolBarItem(
        ToolBarItem::Kind::Stop, [this] { actionStop(); }, this);
    m_stopItem->button()->setObjectName(QStringLiteral("scanWebStop"));
    // Back and forward start disabled; updateToolBarState enables them once the web view has a
    // history.
    m_backItem->setEnabled(false);
    m_forwardItem->setEnabled(false);
    // There are five items, and index 4 is the slot that setFifthItem swaps between refresh and
    // stop; the stop item starts outside the list.
    m_toolItems = {m_backItem, ToolBarItem::fixedSpace(30, this), m_forwardItem, ToolBarItem::flexibleSpace(this),
                   m_refreshItem};
    m_toolBar->setItems(m_toolItems);
    m_toolBar->show();
}

QPixmap MRScanWebViewController::toolBarBackground(const QString &imageName)
{
    const QPixmap background = Images::named(imageName);
    // A missing image gives a null pixmap, and the toolbar then keeps its default background.
    if (background.isNull())
        return {};
    // The size is in device pixels: a 375-wide screen at ratio 2 scales to 750 pixels wide.
    // Setting the ratio back afterwards makes it draw at 375 points.
    const QSize size = QSize(Window::mainScreenSize().width(), ToolBar::Height) * background.devicePixelRatio();
    QPixmap stretched = QPixmap::fromImage(VqImageTool::scaleToSize(background.toImage(), size));
    stretched.setDevicePixelRatio(background.devicePixelRatio());
    return stretched;
}

QPixmap MRScanWebViewController::createBackArrowImage()
{
    // The tip points left at (8, 13), and the base runs down the right side at x 24, from y 4 to y
    // 22.
    return arrowImage(QPolygonF{{8, 13}, {24, 4}, {24, 22}});
}

QPixmap MRScanWebViewController::createForwardArrowImage()
{
    // The forward arrow mirrors the back arrow, with its tip on the right at x 24.
    return arrowImage(QPolygonF{{24, 13}, {8, 4}, {8, 22}});
}

QUrl MRScanWebViewController::addressOf(const QString &text)
{
    const QString address = text.trimmed();
    if (address.isEmpty())
        return {};
    // A scheme is "name://", or one of the schemes written without slashes;
    // "host:port" is no scheme.
    static const QRegularExpression hierarchical(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    static const QRegularExpression opaque(QStringLiteral("^(mailto|tel|sms|javascript|data|about|blob|file):"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (hierarchical.match(address).hasMatch() || opaque.match(address).hasMatch())
        return QUrl(address);
    return QUrl(QStringLiteral("http://%1").arg(address));
}

void MRScanWebViewController::loadServerDocument(const QString &address)
{
    // The cache is cleared on every call, even when the address turns out empty, so each load
    // comes fresh from the server.
    LocalUrlCache::shared()->removeAllCachedResponses();
    const QUrl url = addressOf(address);
    // An empty or blank address loads nothing, and the web view keeps its current page.
    if (url.isEmpty())
        return;
    m_webview->loadRequest(url);
}

void MRScanWebViewController::countAdvert()
{
    const Advertisement advert = *m_ad;
    AnalyticsClient::shared().event(
        QStringLiteral("AdClick"),
        {{QStringLiteral("adIdAndName"), QStringLiteral("%1(%2)").arg(advert.articleId).arg(advert.title)}});
    TQCountDataController::share()->countAd(advert.articleId);
    QPointer<MRScanWebViewController> self(this);
    // The score is shown only when the award succeeds and the screen still exists.
    BSIntegralOperation::shareIntegralOperation()->integralOperationWithScoreType(
        AdScoreType, advert.articleId, [self](bool success, qint64 score) {
            if (self && success)
                self->showAddIntegralWithScore(long(score));
        });
}

void MRScanWebViewController::actionRewind()
{
    m_webview->goBack();
    // This reads canGoBack right after the call; webViewDidFinishLoad refreshes both buttons again
    // once the page arrives.
    updateToolBarState();
}

void MRScanWebViewController::actionForward()
{
    m_webview->goForward();
    updateToolBarState();
}

void MRScanWebViewController::actionRefresh()
{
    m_webview->reload();
}

void MRScanWebViewController::actionStop()
{
    m_webview->stopLoading();
}

void MRScanWebViewController::updateToolBarState()
{
    m_backItem->setEnabled(m_webview->canGoBack());
    m_forwardItem->setEnabled(m_webview->canGoForward());
}

bool MRScanWebViewController::showsStop() const
{
    // This is true only while the five-item list holds the stop item in its last slot.
    return m_toolItems.size() == 5 && m_toolItems.at(4) == m_stopItem;
}

void MRScanWebViewController::setFifthItem(ToolBarItem *item)
{
    // The bar is rebuilt only when the list has five items and the slot holds a different item, so
    // repeated calls cost nothing.
    if (m_toolItems.size() != 5 || m_toolItems.at(4) == item)
        return;
    m_toolItems[4] = item;
    m_toolBar->setItems(m_toolItems);
}

void MRScanWebViewController::clickBack(QObject *)
{
    NavigationController *nav = navigationController();
    // With a screen beneath this one on the stack, this one is popped; otherwise it was presented,
    // so it is dismissed.
    if (nav && nav->viewControllers().size() >= 2)
        nav->popViewController(true);
    else
        dismiss(true);
}

void MRScanWebViewController::clickCustomRight()
{
    openScene(SceneName::BSIntegralViewController, "isComeFromStore");
}

void MRScanWebViewController::openScene(const QString &sceneId, const char *key)
{
    QVariantMap values;
    // The key is optional; when given, it goes in as true, so "isComeFromStore" pushes the scene
    // with {isComeFromStore: true}.
    if (key)
        values.insert(QString::fromLatin1(key), true);
    Scenes::push(navigationController(), sceneId, values);
}

void MRScanWebViewController::showWebShareViewWithContent(const QJsonObject &content)
{
    // Only one panel exists at a time: an open one is closed before the new one is built.
    if (m_shareView)
        closeWebShareView();
    Window *window = Window::keyWindow();
    // Without a key window nothing is shown, but the reply callback stored by the bridge handler
    // stays in place.
    if (!window)
        return;
    const QSize screen = Window::mainScreenSize();
    auto *mask = new ShareMask(window);
    mask->setGeometry(QRect(QPoint(0, 0), screen));
    mask->show();
    mask->raise();
    m_shareMask = mask;

    const double s = MRcanWebShareView::scale();
    // The size scales from 270 by 284; at a scale of 1.2 it becomes 324 by 341, since 340.8 rounds
    // up.
    const QSize size(qRound(270 * s), qRound(284 * s));
    auto *panel = new MRcanWebShareView(QRect(QPoint(0, 0), size), window);
    panel->setDelegate(this);
    // The panel is moved so its centre lands on the window's centre.
    panel->move(window->rect().center() - QRect(QPoint(0, 0), size).center());
    panel->initCustomShareViewWithContent(content);
    panel->show();
    panel->raise();
    m_shareView = panel;
}

void MRScanWebViewController::closeWebShareView()
{
    // Both pointers are cleared, so a second call, such as the one from the destructor, does
    // nothing.
    if (m_shareView)
        m_shareView->removeFromSuperview();
    m_shareView = nullptr;
    if (m_shareMask)
        m_shareMask->deleteLater();
    m_shareMask = nullptr;
}

void MRScanWebViewController::closeShareView()
{
    closeWebShareView();
}

void MRScanWebViewController::returnShareResult(const QString &result)
{
    // This answers the page's latest shareGoods call; if there has been none, nothing is sent.
    if (m_shareResponse)
        m_shareResponse(QJsonValue(result));
}

bool MRScanWebViewController::webView(WebView *, const QUrl &url, WebNavigationType)
{
    // The scheme is compared in lower case, so "HTTPS" passes too. Returning true lets the
    // navigation go ahead. Every other scheme is refused: tel and mailto are handed to
    // OutsideLinks, the rest are only logged, and navigationRefused is emitted either way.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    if (scheme == QLatin1String("tel") || scheme == QLatin1String("mailto"))
        OutsideLinks::shared()->openUrl(url);
    else
        qCInfo(lcScanWeb).noquote() << "refused a navigation to a" << Log::outsideText(scheme, 20) << "address";
    Q_EMIT navigationRefused(url);
    return false;
}

void MRScanWebViewController::webViewDidStartLoad(WebView *)
{
    // While a page loads, the stop button takes the refresh button's slot.
    setFifthItem(m_stopItem);
}

void MRScanWebViewController::webViewDidFinishLoad(WebView *webView)
{
    QPointer<MRScanWebViewController> self(this);
    // The title arrives later from the page's script, and the guarded pointer drops it if the
    // screen is gone by then.
    webView->evaluateJavaScript(QStringLiteral("document.title"), [self](const QVariant &title) {
        if (self)
            self->setTitle(title.toString());
    });
    setFifthItem(m_refreshItem);
    updateToolBarState();
}

void MRScanWebViewController::webView(WebView *, const WebLoadError &)
{
    // The page stays as it is.
    setFifthItem(m_refreshItem);
}
