#include "reading/detail/DetailBodyView.h"

#include "platform/widgets/ScrollView.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "reading/DetailPageHtml.h"
#include "reading/detail/DetailStyle.h"
#include "reading/detail/DetailWebViewPool.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
double loadBoundOverride = 0; // main thread only
} // namespace

DetailBodyView::DetailBodyView(ScrollView *scrollview, int y)
    : m_scrollview(scrollview)
{
    adopt(DetailWebViewPool::take(scrollview->contentView()), QRect(0, y, Window::mainScreenSize().width(), 1));
    connect(m_scrollview, &ScrollView::didScroll, this, [this] { follow(false); });
}

void DetailBodyView::adopt(WebView *webView, const QRect &geometry)
{
    m_webView = webView;
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setGeometry(geometry);
    connect(webView, &WebView::documentParsed, this, [this] {
        if (!m_bound.isValid())
            return;
        m_parsed = true;
        Q_EMIT changed();
    });
    // A picture that arrives while the first measure is on its way is
    // measured again too: that measure may have read the height before it.
    const auto grown = [this] {
        if (m_parsed || m_measured)
            Q_EMIT changed();
    };
    connect(webView, &WebView::pictureArrived, this, grown);
    connect(webView, &WebView::contentHeightChanged, this, grown);
}

DetailBodyView::~DetailBodyView()
{
    if (!m_webView)
        return;
    // A view whose load is under way may keep its renderer busy for minutes,
    // which the next page would wait behind: it goes, and its renderer too.
    if (m_bound.isValid()) {
        delete m_webView.data();
        return;
    }
    Window *window = Window::windowOf(m_webView);
    DetailWebViewPool::keep(m_webView, window ? window : Window::keyWindow());
}

void DetailBodyView::load(const QString &html)
{
    // A cached video plays through the view, which serves its one file: a
    // page at the cache folder could not show the web's pictures (the
    // video's own among them) and would give the body's scripts the files.
    std::optional<DetailPageHtml::VideoSource> video =
        DetailPageHtml::cachedVideo(html, DetailPageHtml::videoCacheFolder());
    if (video)
        video->playFrom = m_webView->localFileAddress(video->path);
    m_webView->loadHTMLString(DetailPageHtml::page(html, DetailStyle::pageStyle(), video));
    m_webView->setShowsScrollIndicators(false);
    ++m_load;
    m_measured = false;
    m_parsed = false;
    m_bound.cancel();
    m_bound = Dispatch::after(loadBound(), this, [this] { giveUp(); });
}

double DetailBodyView::loadBound()
{
    return loadBoundOverride > 0 ? loadBoundOverride : kLoadBound;
}

void DetailBodyView::setLoadBound(double seconds)
{
    loadBoundOverride = seconds;
}

void DetailBodyView::measure(float textSize, const std::function<void(double height)> &measured)
{
    m_webView->evaluateJavaScript(DetailPageHtml::textSizeScript(textSize));
    m_webView->evaluateJavaScript(DetailPageHtml::heightScript(),
                                  [measured](const QVariant &height) { measured(height.toDouble()); });
}

void DetailBodyView::measureLoad(float textSize, const std::function<void(double height, bool first)> &measured)
{
    QPointer self(this);
    measure(textSize, [self, load = m_load, measured](double height) {
        if (!self || self->m_load != load)
            return;
        const bool first = !std::exchange(self->m_measured, true);
        self->loadEnded();
        measured(height, first);
    });
}

void DetailBodyView::loadEnded()
{
    m_bound.cancel();
    m_bound = {};
}

void DetailBodyView::giveUp()
{
    m_bound = {};
    if (!m_webView)
        return;
    // Stopping the load would wait for the renderer; ending the view ends it.
    const QRect geometry = m_webView->geometry();
    delete m_webView.data();
    adopt(DetailWebViewPool::take(m_scrollview->contentView()), geometry);
    ++m_load;
    m_parsed = false;
    m_pageHeight = 0;
    m_bodyOffset = 0;
    Q_EMIT stalled();
}

void DetailBodyView::setBodyHeight(double height)
{
    m_pageHeight = height;
    const double shown = std::min(height, kBodyScreens * double(m_scrollview->height()));
    m_webView->setGeometry(m_webView->x(), int(m_top), Window::mainScreenSize().width(), int(shown));
}

void DetailBodyView::follow(bool force)
{
    if (!m_webView || m_pageHeight <= 0)
        return;
    // The body's part on screen, in the body's coordinates, and the part the
    // web view shows. A move keeps half a screen of room either side of what
    // the reader sees, and centres the view on it when that room runs out.
    const double viewport = m_scrollview->height();
    const double shown = m_webView->height();
    const double last = std::max(0.0, m_pageHeight - shown);
    const double top = m_scrollview->contentOffset().y() - m_top;
    const double room = viewport / 2;
    const bool roomAbove = m_bodyOffset <= 0 || top >= m_bodyOffset + room;
    const bool roomBelow = m_bodyOffset >= last || top + viewport <= m_bodyOffset + shown - room;
    if (!force && roomAbove && roomBelow)
        return;
    const double target = std::clamp(std::round(top - (shown - viewport) / 2), 0.0, last);
    if (!force && target == m_bodyOffset)
        return;
    m_bodyOffset = target;
    // The view moves once the page has scrolled, to where the page then
    // stands, so that what it shows stays in its place.
    QPointer self(this);
    m_webView->evaluateJavaScript(DetailPageHtml::scrollScript(target), [self, target](const QVariant &at) {
        if (!self || !self->m_webView || self->m_bodyOffset != target)
            return;
        self->m_webView->move(self->m_webView->x(), int(self->m_top + at.toDouble()));
    });
}
