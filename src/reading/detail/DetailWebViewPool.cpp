#include "reading/detail/DetailWebViewPool.h"

#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "reading/DetailPageHtml.h"
#include "reading/detail/DetailStyle.h"

namespace {

constexpr auto kSpareWebView = "spareDetailWebView";

WebView *spareWebView(Window *window)
{
    return window ? window->findChild<WebView *>(QLatin1String(kSpareWebView), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

namespace DetailWebViewPool {

WebView *take(QWidget *parent)
{
    WebView *spare = spareWebView(Window::keyWindow());
    if (!spare)
        return new WebView(parent);
    // Whatever it still loads would otherwise finish as the new page's load.
    if (spare->isLoading())
        spare->stopLoading();
    // Earlier articles stay no back entries of this one.
    spare->clearHistory();
    spare->setObjectName(QString());
    spare->setParent(parent);
    spare->show();
    return spare;
}

void keep(WebView *webView, Window *window, const QString &html)
{
    webView->setDelegate(nullptr);
    webView->stopLoading();
    if (!window || spareWebView(window)) {
        webView->deleteLater();
        return;
    }
    webView->hide();
    webView->setParent(window);
    webView->setObjectName(QLatin1String(kSpareWebView));
    webView->loadHTMLString(html);
}

void prepare()
{
    Window *window = Window::keyWindow();
    if (!window || spareWebView(window))
        return;
    // A short page of the app's own kind warms the renderer's fonts and
    // styles too, which an empty one leaves for the first article.
    keep(new WebView(window), window,
         DetailPageHtml::page(QStringLiteral("<p>澜屿晨报</p>"), DetailStyle::pageStyle()));
}

} // namespace DetailWebViewPool
