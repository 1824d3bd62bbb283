#include "reading/PlainWebPage.h"

#include "net/LocalUrlCache.h"
#include "platform/core/Log.h"

#include <QLabel>

PlainWebPage::~PlainWebPage()
{
    if (m_webview)
        m_webview->setDelegate(nullptr);
}

void PlainWebPage::makeWebView(QWidget *parent, const QString &objectName)
{
    m_webview = new WebView(parent);
    m_webview->setObjectName(objectName);
    m_webview->show();
    m_webview->setDelegate(this);
    // A page whose renderer has ended shows nothing for good: it fails as a
    // load does, so that the empty page shows and the log says why.
    WebView *view = m_webview;
    QObject::connect(view, &WebView::rendererEnded, view, [view](WebRendererEnd end, int exitCode) {
        WebLoadError error;
        error.domain = QStringLiteral("renderer");
        error.code = exitCode;
        error.description = QStringLiteral("the page's renderer ended, %1").arg(WebView::rendererEndName(end));
        error.url = view->url();
        if (WebViewDelegate *delegate = view->delegate())
            delegate->webView(view, error);
    });
}

// The shared cache is emptied first; the address goes to the web view
// unchanged. One without a scheme cannot be loaded: that load fails at once,
// as a web view fails an unsupported address.
void PlainWebPage::loadServerDocument(const QString &address)
{
    LocalUrlCache::shared()->removeAllCachedResponses();
    if (address.isEmpty())
        return;
    const QUrl url(address);
    if (!url.isValid() || url.isRelative()) {
        WebLoadError error;
        error.domain = QStringLiteral("WebKitErrorDomain");
        error.description = QStringLiteral("unsupported URL");
        error.url = url;
        webView(m_webview, error);
        return;
    }
    m_webview->loadRequest(url);
}

void PlainWebPage::showEmptyPage(QWidget *parent, const QRect &frame)
{
    if (!m_noDataView) {
        m_noDataView = NoDataView::loadFromNib(parent);
        m_noDataView->setObjectName(QStringLiteral("noDataView"));
        m_noDataView->aboutLabel()->setText(QStringLiteral("没有数据"));
        m_noDataView->reminderLabel()->setText(QStringLiteral("请返回重试"));
    }
    m_noDataView->setGeometry(frame);
    m_noDataView->show();
    m_noDataView->raise();
}

void PlainWebPage::hideNoDataView()
{
    if (m_noDataView)
        m_noDataView->hide();
}

void PlainWebPage::logLoadError(const WebLoadError &error)
{
    LOG_ERROR("web page failed to load: {} ({} {})", Log::outsideText(error.description).toStdString(),
              Log::outsideText(error.domain).toStdString(), error.code);
}
