#include "reading/detail/DetailWebViewPool.h"

#include "platform/core/Dispatch.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "reading/DetailPageHtml.h"
#include "reading/detail/DetailStyle.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcWebViewPool, "lanyu.reading")

namespace {

constexpr auto kSpareWebView = "spareDetailWebView";

WebView *spareWebView(Window *window)
{
    return window ? window->findChild<WebView *>(QLatin1String(kSpareWebView), Qt::FindDirectChildrenOnly) : nullptr;
}

// The question put to a closed page's renderer, a child of its view while
// no answer has come. Whoever took the view meanwhile hears if none comes.
class Probe : public QObject
{
public:
    explicit Probe(WebView *webView)
        : QObject(webView)
    {
        setObjectName(QLatin1String(kName));
    }
    static constexpr auto kName = "rendererProbe";
    QPointer<const QObject> context;
    std::function<void()> hung;
};

Probe *probeOf(WebView *webView)
{
    return dynamic_cast<Probe *>(
        webView->findChild<QObject *>(QLatin1String(Probe::kName), Qt::FindDirectChildrenOnly));
}

void park(WebView *webView, Window *window, const QString &html)
{
    webView->hide();
    webView->setParent(window);
    webView->setObjectName(QLatin1String(kSpareWebView));
    webView->loadHTMLString(html);
}

void ask(WebView *webView)
{
    auto *probe = new Probe(webView);
    const QPointer<WebView> view(webView);
    const QPointer<Probe> asked(probe);
    Dispatch::after(DetailWebViewPool::kProbeBound, probe, [view, asked] {
        if (!view || !asked)
            return;
        qCWarning(lcWebViewPool) << "a closed page's renderer did not answer within" << DetailWebViewPool::kProbeBound
                                 << "s: its web view goes, and the renderer with it";
        const bool taken = asked->context && asked->hung && view->objectName() != QLatin1String(kSpareWebView);
        const std::function<void()> hung = asked->hung;
        // Gone from the view at once (the view is no longer asked), deleted
        // once this call is over.
        asked->setParent(nullptr);
        asked->deleteLater();
        if (taken) {
            hung();
        } else {
            view->setObjectName(QString()); // no longer the spare to take
            view->deleteLater();
        }
    });
    // The app's own script world: the page's scripts can neither answer for
    // the renderer nor keep the question from it.
    webView->evaluateInAppWorld(QStringLiteral("0"), [asked](const QVariant &) { delete asked.data(); });
}

} // namespace

namespace DetailWebViewPool {

WebView *take(QWidget *parent, const QObject *context, std::function<void()> hung)
{
    WebView *spare = spareWebView(Window::keyWindow());
    if (!spare)
        return new WebView(parent);
    if (Probe *probe = probeOf(spare)) {
        probe->context = context;
        probe->hung = std::move(hung);
    }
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
    // Asked before the empty document goes in, so that the answer comes from
    // the closed page's renderer as it stands; a view still waiting for its
    // renderer's answer from an earlier page waits on.
    if (Probe *probe = probeOf(webView)) {
        probe->context = nullptr;
        probe->hung = {};
    } else {
        ask(webView);
    }
    park(webView, window, html);
}

void prepare()
{
    Window *window = Window::keyWindow();
    if (!window || spareWebView(window))
        return;
    // A short page of the app's own kind warms the renderer's fonts and
    // styles too, which an empty one leaves for the first article.
    park(new WebView(window), window,
         DetailPageHtml::page(QStringLiteral("<p>澜屿晨报</p>"), DetailStyle::pageStyle()));
}

} // namespace DetailWebViewPool
