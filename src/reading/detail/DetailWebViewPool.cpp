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

// Takes a waiting view out of the window's reach and ends it, its renderer
// with it. Deleted once the call that asks, which may be the view's own
// report, is over.
void drop(WebView *webView)
{
    webView->setObjectName(QString()); // no longer the spare
    webView->deleteLater();
}

// Watches a waiting view's renderer, a child of the view while it waits. A
// view whose renderer has ended shows nothing until a load starts another
// one: it goes rather than serve the next page.
class Watch : public QObject
{
public:
    explicit Watch(WebView *webView)
        : QObject(webView)
    {
        setObjectName(QLatin1String(kName));
        connect(webView, &WebView::rendererEnded, this, [webView](WebRendererEnd end, int exitCode) {
            qCWarning(lcWebViewPool).noquote()
                << QStringLiteral("a waiting web view's renderer ended, %1 (status %2): the view goes")
                       .arg(WebView::rendererEndName(end))
                       .arg(exitCode);
            drop(webView);
        });
    }
    static constexpr auto kName = "rendererWatch";
};

// The question put to a parked view's renderer, a child of the view until
// the answer comes. It is asked as soon as the document the view was parked
// on has started: the closed page's handlers of its leaving have run by
// then, in the renderer that is asked. Without an answer within the bound,
// the view goes, and its renderer with it.
//
// Until the answer, the view stays shown, out of sight: the engine runs the
// renderer of a hidden view at a lower priority, and on a busy machine the
// closed page's renderer would take many times as long to get there.
class Probe : public QObject
{
public:
    explicit Probe(WebView *webView)
        : QObject(webView)
        , m_view(webView)
    {
        setObjectName(QLatin1String(kName));
        connect(webView, &WebView::documentStarted, this, [this] { ask(); });
        Dispatch::after(DetailWebViewPool::kProbeBound, this, [this] { unanswered(); });
    }
    static constexpr auto kName = "rendererProbe";

private:
    void ask()
    {
        if (m_asked)
            return;
        m_asked = true;
        // The app's own script world: the page's scripts can neither answer
        // for the renderer nor keep the question from it. The answer leaves
        // the view a spare to take.
        const QPointer<Probe> self(this);
        m_view->evaluateInAppWorld(QStringLiteral("0"), [self](const QVariant &) {
            if (!self)
                return;
            if (self->m_view->objectName() == QLatin1String(kSpareWebView))
                self->m_view->hide();
            delete self.data();
        });
    }
    void unanswered()
    {
        qCWarning(lcWebViewPool) << "a closed page's renderer did not answer within" << DetailWebViewPool::kProbeBound
                                 << "s of the close: its web view goes, and the renderer with it";
        drop(m_view);
    }

    WebView *m_view;
    bool m_asked = false;
};

bool isAsked(WebView *webView)
{
    return webView->findChild<QObject *>(QLatin1String(Probe::kName), Qt::FindDirectChildrenOnly) != nullptr;
}

void park(WebView *webView, Window *window, const QString &html)
{
    webView->hide();
    webView->setParent(window);
    webView->setObjectName(QLatin1String(kSpareWebView));
    new Watch(webView);
    webView->loadHTMLString(html);
}

} // namespace

namespace DetailWebViewPool {

WebView *readySpare(Window *window)
{
    WebView *spare = spareWebView(window);
    return spare && !isAsked(spare) ? spare : nullptr;
}

WebView *take(QWidget *parent)
{
    Window *window = Window::keyWindow();
    WebView *spare = readySpare(window);
    if (!spare) {
        // A view still waiting for its renderer's answer is of no use to
        // this page: hidden, its renderer (perhaps caught in the closed
        // page's script) takes less of this page's time.
        if (WebView *waiting = spareWebView(window))
            waiting->hide();
        return new WebView(parent);
    }
    // Whatever it still loads would otherwise finish as the new page's load.
    if (spare->isLoading())
        spare->stopLoading();
    // Earlier articles stay no back entries of this one.
    spare->clearHistory();
    spare->setObjectName(QString());
    // Its renderer is the taker's to watch now.
    delete spare->findChild<QObject *>(QLatin1String(Watch::kName), Qt::FindDirectChildrenOnly);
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
    new Probe(webView);
    park(webView, window, html);
    // Shown out of sight until its renderer has answered (see Probe).
    webView->setGeometry(0, 0, 0, 0);
    webView->lower();
    webView->show();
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
