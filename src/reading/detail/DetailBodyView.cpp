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
    takeView(QRect(0, y, Window::mainScreenSize().width(), 1));
    connect(m_scrollview, &ScrollView::didScroll, this, [this] { follow(false); });
}

void DetailBodyView::takeView(const QRect &geometry)
{
    adopt(DetailWebViewPool::take(m_scrollview->contentView()), geometry);
}

void DetailBodyView::adopt(WebView *webView, const QRect &geometry)
{
    m_webView = webView;
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setGeometry(geometry);
    // A view made while the page is on screen shows only when told (one
    // made with the page shows with it).
    m_webView->show();
    // The measures of a view that went answer nobody.
    m_inFlight = 0;
    m_again = false;
    m_given = false;
    connect(webView, &WebView::rendererEnded, this,
            [this, webView](WebRendererEnd end, int exitCode) { viewEnded(webView, end, exitCode); });
    connect(webView, &WebView::documentStarted, this, [this] {
        if (!m_live || m_started)
            return;
        m_started = true;
        remeasureLater();
        Q_EMIT changed();
    });
    const auto progressed = [this] {
        if (m_live && m_started)
            Q_EMIT changed();
    };
    connect(webView, &WebView::loadProgress, this, progressed);
    connect(webView, &WebView::contentHeightChanged, this, progressed);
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
    m_live = true;
    m_given = true;
    m_started = false;
    m_measured = false;
    m_finished = false;
    m_lastHeight = -1;
    stopRemeasuring();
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
    QPointer self(this);
    m_webView->evaluateInAppWorld(DetailPageHtml::textSizeScript(textSize) + DetailPageHtml::heightScript(),
                                  [self, measured](const QVariant &height) {
                                      if (!self)
                                          return;
                                      self->m_lastHeight = height.toDouble();
                                      measured(height.toDouble());
                                  });
}

void DetailBodyView::measureLoad(float textSize, const std::function<void(double height, bool first)> &measured)
{
    m_textSize = textSize;
    m_onMeasured = measured;
    if (!m_live || !m_started || !m_webView)
        return;
    if (m_inFlight > 0) {
        m_again = true;
        return;
    }
    runLoadMeasure();
}

void DetailBodyView::runLoadMeasure()
{
    m_again = false;
    ++m_loadMeasures;
    m_mostInFlight = std::max(m_mostInFlight, ++m_inFlight);
    QPointer self(this);
    const QPointer<WebView> view(m_webView);
    m_webView->evaluateInAppWorld(DetailPageHtml::textSizeScript(m_textSize) + DetailPageHtml::loadStateScript(),
                                  [self, view, load = m_load](const QVariant &state) {
                                      if (!self || self->m_webView != view)
                                          return;
                                      --self->m_inFlight;
                                      self->loadMeasured(load, state);
                                      if (self && self->m_again && self->m_inFlight == 0 && self->m_live &&
                                          self->m_started)
                                          self->runLoadMeasure();
                                  });
}

void DetailBodyView::loadMeasured(int load, const QVariant &state)
{
    if (load != m_load || !m_live)
        return;
    const QVariantList values = state.toList();
    // A document still being parsed is not the body yet (half a page, or
    // none): the load's bound runs on.
    if (values.size() != 2 || values[0].toString() == QLatin1String("loading"))
        return;
    const double height = values[1].toDouble();
    const bool first = !std::exchange(m_measured, true);
    if (first) {
        m_bound.cancel();
        m_bound = {};
    } else if (height == m_lastHeight) {
        return;
    }
    m_lastHeight = height;
    if (m_onMeasured)
        m_onMeasured(height, first);
}

void DetailBodyView::remeasureLater()
{
    m_remeasure.cancel();
    m_remeasure = Dispatch::after(kRemeasureInterval, this, [this] {
        m_remeasure = {};
        if (!m_live || m_finished || !m_webView)
            return;
        // The engine may not tell of a load's end that overlapped the view's
        // earlier one: a measured page it no longer loads is looked at once
        // more, and then left to the engine's word on its height.
        if (!m_measured || m_webView->isLoading())
            remeasureLater();
        Q_EMIT changed();
    });
}

void DetailBodyView::stopRemeasuring()
{
    m_remeasure.cancel();
    m_remeasure = {};
}

void DetailBodyView::loadFinished()
{
    // A finish told before the load's document is on show is an earlier
    // load's (the spare's empty page, told late).
    if (!m_live || !m_started)
        return;
    m_finished = true;
    stopRemeasuring();
    Q_EMIT changed();
}

void DetailBodyView::loadEnded()
{
    m_live = false;
    m_bound.cancel();
    m_bound = {};
    stopRemeasuring();
}

void DetailBodyView::giveUp()
{
    m_bound = {};
    m_live = false;
    stopRemeasuring();
    if (!m_webView)
        return;
    // Stopping the load would wait for the renderer; ending the view ends it.
    const QRect geometry = m_webView->geometry();
    delete m_webView.data();
    replaceView(geometry);
    Q_EMIT stalled();
}

void DetailBodyView::replaceView(const QRect &geometry)
{
    takeView(geometry);
    ++m_load; // the measures of the view that went answer nobody
    m_pageHeight = 0;
    m_bodyOffset = 0;
}

void DetailBodyView::viewEnded(WebView *webView, WebRendererEnd end, int exitCode)
{
    if (webView != m_webView)
        return;
    const bool bodyLost = m_given;
    loadEnded();
    disconnect(webView, nullptr, this, nullptr);
    // Told from inside the engine's own report: the view goes once that is
    // over, out of sight and nobody's from now on.
    webView->setDelegate(nullptr);
    webView->hide();
    webView->setObjectName(QString());
    webView->deleteLater();
    replaceView(webView->geometry());
    Q_EMIT rendererEnded(end, exitCode, bodyLost);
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
    m_webView->evaluateInAppWorld(DetailPageHtml::scrollScript(target), [self, target](const QVariant &at) {
        if (!self || !self->m_webView || self->m_bodyOffset != target)
            return;
        self->m_webView->move(self->m_webView->x(), int(self->m_top + at.toDouble()));
    });
}
