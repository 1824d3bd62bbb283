// The plain web pages: the article's source page in its own navigation
// stack, and the advert page.
#include "platform/core/Log.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/ToolBar.h"
#include "reading/AdvertWebViewController.h"
#include "reading/MRScanWebViewController.h"
#include "reading/OriginalWebViewController.h"
#include "ui/base/CustomNavigation.h"
#include "util/LocalUrlCache.h"

#include <QEvent>
#include <QLabel>

#include <optional>

LANYU_REGISTER_SCENE(OriginalNavigationViewController)
LANYU_REGISTER_SCENE(OriginalWebViewController)
LANYU_REGISTER_SCENE(AdvertWebViewController)

namespace {

// Both pages: the shared cache is emptied first; the address goes to the
// web view unchanged. One without a scheme cannot be loaded: that load fails
// at once, as a web view fails an unsupported address.
std::optional<WebLoadError> loadUnchanged(WebView *webview, const QString &address)
{
    LocalUrlCache::shared()->removeAllCachedResponses();
    if (address.isEmpty())
        return std::nullopt;
    const QUrl url(address);
    if (!url.isValid() || url.isRelative()) {
        WebLoadError error;
        error.domain = QStringLiteral("WebKitErrorDomain");
        error.description = QStringLiteral("unsupported URL");
        error.url = url;
        return error;
    }
    webview->loadRequest(url);
    return std::nullopt;
}

NoDataView *makeNoDataView(QWidget *parent)
{
    NoDataView *view = NoDataView::loadFromNib(parent);
    view->setObjectName(QStringLiteral("noDataView"));
    view->aboutLabel()->setText(QStringLiteral("没有数据"));
    view->reminderLabel()->setText(QStringLiteral("请返回重试"));
    return view;
}

// The empty page over frame, made on first use and reused.
void showEmptyPage(QPointer<NoDataView> &page, QWidget *parent, const QRect &frame)
{
    if (!page)
        page = makeNoDataView(parent);
    page->setGeometry(frame);
    page->show();
    page->raise();
}

void hideEmptyPage(const QPointer<NoDataView> &page)
{
    if (page)
        page->hide();
}

void logLoadError(const WebLoadError &error)
{
    LOG_ERROR("web page failed to load: {} ({} {})", error.description.toStdString(), error.domain.toStdString(),
              error.code);
}

} // namespace

// --- OriginalNavigationViewController --------------------------------------------

OriginalNavigationViewController::OriginalNavigationViewController(QObject *parent)
    : NavigationController(nullptr, parent)
{
    // The scene's root: the source page, handed the stack's url on its way in.
    if (ViewController *root = Storyboard::instantiate(QStringLiteral("OriginalWebViewController"))) {
        setViewControllers({root});
    }
}

void OriginalNavigationViewController::prepareForSegue(ViewController *destination)
{
    if (destination && destination->metaObject()->indexOfProperty("url") >= 0)
        destination->setValue(QStringLiteral("url"), m_url);
}

// --- OriginalWebViewController ---------------------------------------------------

OriginalWebViewController::OriginalWebViewController(QObject *parent)
    : ViewController(parent)
{}

OriginalWebViewController::~OriginalWebViewController()
{
    if (m_webview)
        m_webview->setDelegate(nullptr);
}

void OriginalWebViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_webview = new WebView(view());
    m_webview->setObjectName(QStringLiteral("originalWebView"));
    m_webview->show();
    m_webview->setDelegate(this);

    NavigationController *nav = navigationController();
    if (nav)
        customNavigation(nav);
    auto *back = new BarButtonItem(MRScanWebViewController::createBackArrowImage(), [this] { goBack(); });
    back->view()->setObjectName(QStringLiteral("originalBack"));
    navigationItem()->setLeftBarButtonItem(back);

    if (m_url.isEmpty()) {
        if (auto *original = qobject_cast<OriginalNavigationViewController *>(nav))
            m_url = original->url();
    }
    view()->installEventFilter(this);
    layoutPage();
    loadServerDocument(m_url);
}

bool OriginalWebViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize)
        layoutPage();
    return ViewController::eventFilter(watched, event);
}

void OriginalWebViewController::layoutPage()
{
    const int top = topLayoutGuide();
    m_webview->setGeometry(0, top, view()->width(), view()->height() - top);
    if (m_noDataView)
        m_noDataView->setGeometry(view()->rect());
}

void OriginalWebViewController::loadServerDocument(const QString &address)
{
    if (const auto failure = loadUnchanged(m_webview, address))
        webView(m_webview, *failure);
}

void OriginalWebViewController::goBack(QObject *)
{
    // The presentation the page is part of goes, its stack with it.
    dismiss(true);
}

void OriginalWebViewController::showNoDataView()
{
    showEmptyPage(m_noDataView, view(), view()->rect()); // on top
}

void OriginalWebViewController::hideNoDataView()
{
    hideEmptyPage(m_noDataView);
}

void OriginalWebViewController::webViewDidFinishLoad(WebView *webView)
{
    QPointer<OriginalWebViewController> self(this);
    webView->evaluateJavaScript(QStringLiteral("document.title"), [self](const QVariant &title) {
        if (self)
            self->setTitle(title.toString());
    });
    hideNoDataView();
}

void OriginalWebViewController::webView(WebView *, const WebLoadError &error)
{
    showNoDataView();
    logLoadError(error);
}

// --- AdvertWebViewController -----------------------------------------------------

AdvertWebViewController::AdvertWebViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

AdvertWebViewController::~AdvertWebViewController()
{
    if (m_webview)
        m_webview->setDelegate(nullptr);
}

void AdvertWebViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    m_webview = new WebView(view());
    m_webview->setObjectName(QStringLiteral("advertWebView"));
    m_webview->show();
    m_myToolBar = new ToolBar(view());
    m_myToolBar->setObjectName(QStringLiteral("advertToolBar"));
    auto *back = new ToolBarItem(
        MRScanWebViewController::createBackArrowImage(), [this] { goBack(); }, this);
    back->button()->setObjectName(QStringLiteral("advertBack"));
    m_myToolBar->setItems({back, ToolBarItem::flexibleSpace(this)});
    m_myToolBar->show();

    m_webview->setDelegate(this);
    setTitle(m_vcTitle);
    customToolBar();
    view()->installEventFilter(this);
    layoutPage();
    loadServerDocument(m_url);
}

bool AdvertWebViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize)
        layoutPage();
    return TessioBaseViewController::eventFilter(watched, event);
}

void AdvertWebViewController::layoutPage()
{
    const int top = topLayoutGuide();
    const int width = view()->width();
    const int height = view()->height();
    m_myToolBar->setGeometry(0, height - ToolBar::Height, width, ToolBar::Height);
    m_webview->setGeometry(0, top, width, height - top - ToolBar::Height);
    if (m_noDataView)
        m_noDataView->setGeometry(0, 0, width, height - ToolBar::Height);
}

void AdvertWebViewController::customToolBar()
{
    m_myToolBar->setBackgroundImage(MRScanWebViewController::toolBarBackground(QStringLiteral("article_bg_tab")));
}

void AdvertWebViewController::loadServerDocument(const QString &address)
{
    if (const auto failure = loadUnchanged(m_webview, address))
        webView(m_webview, *failure);
}

void AdvertWebViewController::goBack(QObject *)
{
    dismiss(true);
}

void AdvertWebViewController::showNoDataView()
{
    showEmptyPage(m_noDataView, view(), QRect(0, 0, view()->width(), view()->height() - ToolBar::Height));
    m_noDataView->stackUnder(m_myToolBar); // below the toolbar
}

void AdvertWebViewController::hideNoDataView()
{
    hideEmptyPage(m_noDataView);
}

void AdvertWebViewController::webViewDidStartLoad(WebView *)
{
    showActicity();
}

void AdvertWebViewController::webViewDidFinishLoad(WebView *)
{
    hidenActivity();
    hideNoDataView();
}

void AdvertWebViewController::webView(WebView *, const WebLoadError &error)
{
    hidenActivity();
    showNoDataView();
    logLoadError(error);
}
