// The plain web pages: the article's source page in its own navigation
// stack, and the advert page.
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/ToolBar.h"
#include "reading/AdvertWebViewController.h"
#include "reading/MRScanWebViewController.h"
#include "reading/OriginalWebViewController.h"
#include "ui/SceneNames.h"
#include "ui/base/CustomNavigation.h"

#include <QEvent>

// Registers the three controllers as scenes so Scenes can create them by name.
LANYU_REGISTER_SCENE(OriginalNavigationViewController)
LANYU_REGISTER_SCENE(OriginalWebViewController)
LANYU_REGISTER_SCENE(AdvertWebViewController)

// --- OriginalNavigationViewController --------------------------------------------

OriginalNavigationViewController::OriginalNavigationViewController(QObject *parent)
    : NavigationController(nullptr, parent)
{
    // The scene's root: the source page, handed the stack's url on its way in.
    if (ViewController *root = Scenes::make(SceneName::OriginalWebViewController)) {
        // If the scene can't be made, the stack starts empty.
        setViewControllers({root});
    }
}

// Hands the stack's url only to a destination that declares a "url" property; other destinations
// get nothing.
void OriginalNavigationViewController::prepareForSegue(ViewController *destination)
{
    if (destination && destination->metaObject()->indexOfProperty("url") >= 0)
        destination->setValue(QStringLiteral("url"), m_url);
}

// --- OriginalWebViewController ---------------------------------------------------

OriginalWebViewController::OriginalWebViewController(QObject *parent)
    : ViewController(parent)
{}

void OriginalWebViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    makeWebView(view(), QStringLiteral("originalWebView"));

    NavigationController *nav = navigationController();
    if (nav)
        customNavigation(nav);
    auto *back = new BarButtonItem(MRScanWebViewController::createBackArrowImage(), [this] { goBack(); });
    back->view()->setObjectName(QStringLiteral("originalBack"));
    navigationItem()->setLeftBarButtonItem(back);

    // A url set before loading wins. An empty one is taken from an enclosing
    // OriginalNavigationViewController, and stays empty under any other navigation controller.
    if (m_url.isEmpty()) {
        if (auto *original = qobject_cast<OriginalNavigationViewController *>(nav))
            m_url = original->url();
    }
    // Filtering the view's events lets the page redo its layout on each resize.
    view()->installEventFilter(this);
    layoutPage();
    loadServerDocument(m_url);
}

bool OriginalWebViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the loaded view trigger a layout, and the event still passes on to the base
    // filter.
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize)
        layoutPage();
    return ViewController::eventFilter(watched, event);
}

void OriginalWebViewController::layoutPage()
{
    // The web view fills the view below the top layout guide. The empty page, when shown, covers
    // the whole view.
    const int top = topLayoutGuide();
    webview()->setGeometry(0, top, view()->width(), view()->height() - top);
    if (noDataView())
        noDataView()->setGeometry(view()->rect());
}

// This dismisses rather than pops, so the whole presented stack goes.
void OriginalWebViewController::goBack(QObject *)
{
    // The presentation the page is part of goes, its stack with it.
    dismiss(true);
}

void OriginalWebViewController::showNoDataView()
{
    showEmptyPage(view(), view()->rect()); // on top
}

void OriginalWebViewController::webViewDidFinishLoad(WebView *webView)
{
    // The title comes back asynchronously. self becomes null if the page is destroyed first, and
    // the setter is then skipped.
    QPointer<OriginalWebViewController> self(this);
    webView->evaluateJavaScript(QStringLiteral("document.title"), [self](const QVariant &title) {
        if (self)
            self->setTitle(title.toString());
    });
    hideNoDataView();
}

// A failed load shows the empty page and logs the error.
void OriginalWebViewController::webView(WebView *, const WebLoadError &error)
{
    showNoDataView();
    logLoadError(error);
}

// --- AdvertWebViewController -----------------------------------------------------

AdvertWebViewController::AdvertWebViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

void AdvertWebViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    makeWebView(view(), QStringLiteral("advertWebView"));
    m_myToolBar = new ToolBar(view());
    m_myToolBar->setObjectName(QStringLiteral("advertToolBar"));
    auto *back = new ToolBarItem(
        MRScanWebViewController::createBackArrowImage(), [this] { goBack(); }, this);
    back->button()->setObjectName(QStringLiteral("advertBack"));
    // The flexible space after the back item keeps the back item at the toolbar's left end.
    m_myToolBar->setItems({back, ToolBarItem::flexibleSpace(this)});
    m_myToolBar->show();

    // The title is m_vcTitle, set before loading. Unlike the source page, this page takes no title
    // from the document.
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
    // The toolbar is pinned to the bottom and the web view fills the space between the guide and
    // it. For a 568-high view with a top of 64, the web view is 504 minus ToolBar::Height tall.
    m_myToolBar->setGeometry(0, height - ToolBar::Height, width, ToolBar::Height);
    webview()->setGeometry(0, top, width, height - top - ToolBar::Height);
    if (noDataView())
        noDataView()->setGeometry(0, 0, width, height - ToolBar::Height);
}

void AdvertWebViewController::customToolBar()
{
    m_myToolBar->setBackgroundImage(MRScanWebViewController::toolBarBackground(QStringLiteral("article_bg_tab")));
}

void AdvertWebViewController::goBack(QObject *)
{
    dismiss(true);
}

void AdvertWebViewController::showNoDataView()
{
    showEmptyPage(view(), QRect(0, 0, view()->width(), view()->height() - ToolBar::Height));
    noDataView()->stackUnder(m_myToolBar); // below the toolbar
}

void AdvertWebViewController::webViewDidStartLoad(WebView *)
{
    // The activity indicator runs from the start of the load until it finishes or fails; both of
    // those paths hide it.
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
