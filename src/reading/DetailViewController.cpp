/*
 * Drives the article reading screen. loadView builds the widgets for the key window's screen;
 * viewDidLoad reads the text size, readies the web view, then creates the helper parts and starts
 * the loader, whose articleLoaded signal puts the body and title on screen. The body view's
 * changed signal leads to measureBody: the first height finishes the load (points, overlay,
 * activity off), later heights only lay the page out again. A load error, a stall and a renderer
 * end that loses the body all end in showLoadFailure. Notes, actions, counters and the table
 * callbacks are forwarded to the helper parts.
 */
#include "reading/DetailViewController.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "reading/DetailPageHtml.h"
#include "reading/detail/DetailActions.h"
#include "reading/detail/DetailCommentPopover.h"
#include "reading/detail/DetailFontSize.h"
#include "reading/detail/DetailListening.h"
#include "reading/detail/DetailMail.h"
#include "reading/detail/DetailNotes.h"
#include "reading/detail/DetailPanels.h"
#include "reading/detail/DetailPoints.h"
#include "reading/detail/DetailRelatedList.h"
#include "reading/detail/DetailStyle.h"
#include "reading/detail/DetailVideoCache.h"
#include "reading/detail/DetailWebViewPool.h"
#include "store/ChannelsHelper.h"
#include "store/SettingValue.h"
#include "ui/Labels.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"
#include "ui/base/NoDataView.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>

#include <cmath>

#include <malloc.h>

Q_LOGGING_CATEGORY(lcReading, "lanyu.reading")

LANYU_REGISTER_SCENE(DetailViewController)

using DetailStyle::setBackground;

namespace {

// One monitor for every instance; the QPointer reads as null once the monitor is destroyed.
QPointer<NetworkMonitor> &sharedReach()
{
    static QPointer<NetworkMonitor> monitor;
    return monitor;
}

// The area below the body, in points.
constexpr int kRelateHeight = 50;
// The 50-point link row plus the 100-point source table placed at y 50 below it.
constexpr int kRelateHeightWithSource = 150;

// The set marks of a record: a time that is neither absent nor the epoch.
bool isSet(const QDateTime &mark)
{
    return mark.isValid() && mark.toSecsSinceEpoch() != 0;
}

} // namespace

DetailViewController::DetailViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

DetailViewController::~DetailViewController()
{
    // The overlay lets go of the page while the page is whole.
    delete m_guide;
    // The data controller is a child of this object and outlives this body until QObject deletes
    // it; clearing its delegate keeps it from calling back meanwhile. It is null when the view
    // never loaded, since createParts runs from viewDidLoad.
    if (m_dataCtl)
        m_dataCtl->setDelegate(nullptr);
    // No notification may reach this object once it is gone.
    NotificationCenter::defaultCenter().removeObserver(this);
    // A closed article leaves much of the heap free in scattered pieces:
    // once its views are gone too, handed back to the system on a worker.
    Dispatch::main(nullptr, [] { Dispatch::global([] { ::malloc_trim(0); }); });
}

void DetailViewController::setReach(NetworkMonitor *monitor)
{
    sharedReach() = monitor;
}

NetworkMonitor *DetailViewController::reach()
{
    return sharedReach().data();
}

void DetailViewController::prepareWebView()
{
    DetailWebViewPool::prepare();
}

// ---- The scene -------------------------------------------------------------

void DetailViewController::loadView()
{
    ViewController::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("DetailViewController"));
    // Every geometry below is derived from this size, not from the view's current one.
    const QSize screen = Window::mainScreenSize();
    const int w = screen.width();

    m_topBar = new DetailTopBar(root, w);
    const int top = Window::StatusBarHeight + DetailTopBar::kHeight;
    m_scrollview = new ScrollView(root);
    m_scrollview->setObjectName(QStringLiteral("scrollview"));
    // The scroll view fills the height between the top bar (below the status bar) and the toolbar.
    m_scrollview->setGeometry(0, top, w, screen.height() - top - DetailToolBar::kHeight);
    m_scrollview->setShowsHorizontalScrollIndicator(false);
    QWidget *content = m_scrollview->contentView();

    m_titleBlock = new DetailTitleBlock(content, w);
    // Owned by the controller and placed in the scroll view, starting below the title block.
    m_body = std::make_unique<DetailBodyView>(m_scrollview, m_titleBlock->height());
    connect(m_body.get(), &DetailBodyView::changed, this, &DetailViewController::measureBody);
    connect(m_body.get(), &DetailBodyView::stalled, this, &DetailViewController::bodyStalled);
    connect(m_body.get(), &DetailBodyView::rendererEnded, this, &DetailViewController::bodyRendererEnded);

    m_relateView = new QWidget(content);
    m_relateView->setObjectName(QStringLiteral("relateView"));
    // One point below the title block for now; layoutBody moves it below the body once the body
    // has a height.
    m_relateView->setGeometry(0, m_titleBlock->height() + 1, w, kRelateHeight);
    m_topLineup = new QWidget(m_relateView);
    m_topLineup->setObjectName(QStringLiteral("topLineup"));
    m_topLineup->setGeometry(15, 0, w - 30, 1);
    m_originalUrlLabel = Labels::make(m_relateView, "originalUrlLabel", Labels::size(14).align(Qt::AlignCenter),
                                      QStringLiteral("查看原文"));
    // Beside it on the right: the like icon.
    m_originalUrlLabel->setGeometry(15, 10, w - 64, 32);
    m_sourceTableView = new TableView(TableViewStyle::Plain, m_relateView);
    m_sourceTableView->setObjectName(QStringLiteral("sourceTableView"));
    // Only visible when the relate view is grown to 150 points, as initTitleView does for an
    // article with an original address.
    m_sourceTableView->setGeometry(0, 50, w, 100);
    m_sourceTableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_sourceTableView->setBackgroundColor(Qt::transparent);

    m_toolBar = new DetailToolBar(root, screen);
    m_relatedList = new DetailRelatedList(this);
    m_loadingCover = new DetailLoadingCover(this);
}

void DetailViewController::viewDidLoad()
{
    // Set before the base's viewDidLoad runs, so the flag already holds during it.
    setDoNotSetBackGroundImage(true);
    TessioBaseViewController::viewDidLoad();
    loadCustomView();
    // The view comes first: loading creates the parts and starts the loader, whose signals touch
    // the widgets set up above.
    loadCustomData();
}

void DetailViewController::loadCustomView()
{
    setTitle(QStringLiteral("新闻详情"));

    titleTextView()->clear();
    sourceLabel()->clear();
    dateLabel()->clear();

    // With no stored settings a record with size 0 is written, which textSizeOf reads as normal (0
    // is below 80). A stored 120 is used as it is; a stored 200 becomes 100.
    m_fontSize = DetailPageHtml::kNormalTextSize;
    const std::optional<SettingValue> settings = SettingValue::readSettingValue();
    if (!settings) {
        SettingValue fresh;
        fresh.fontSize = 0;
        SettingValue::writeSettingValue(fresh);
    } else {
        m_fontSize = DetailPageHtml::textSizeOf(settings->fontSize);
    }

    // One screen of content until the body's first height is measured.
    m_scrollview->setContentSize(QSizeF(m_scrollview->width(), Window::mainScreenSize().height()));
    m_scrollview->setContentInset(EdgeInsets{0, 0, 40, 0});
    // The body scrolls only with the outer scroll view; layoutBody gives the web view the body's
    // full height instead.
    setUpWebView();
    m_sourceTableView->setDataSource(this);
    m_sourceTableView->setDelegate(this);

    m_relateView->hide();
    showActicity();
    // Spinner on and the cover in its not-loaded state until didMeasurePage turns both.
    loadSuccess(false);

    // A first top from the title text; initTitleView sets it again from the title block once the
    // article is known.
    m_body->setTop(titleTextView()->y() + titleTextView()->height());
    m_scrollview->lower();
    // Above the base's empty state, so that the way back stays whole.
    m_topBar->raise();
    applyColors();
}

void DetailViewController::setUpWebView()
{
    // Called again after a stall or a renderer end, so that the view webView() returns then gets
    // this delegate and the scroll setting as well.
    webView()->setDelegate(this);
    webView()->setScrollEnabled(false);
}

// The scene's own colours; the title block and the toolbar keep theirs.
void DetailViewController::applyColors()
{
    const auto color = &BSThemeManager::getColorWithColorUse;
    // HexArgb keeps the colours' alpha in the style sheet.
    m_originalUrlLabel->setStyleSheet(QStringLiteral("QLabel{color:%1;background-color:%2;border-radius:2px;}")
                                          .arg(color(NewsContent_chain_textColor).name(QColor::HexArgb),
                                               color(NewsContent_chain_bg).name(QColor::HexArgb)));
    setBackground(view(), color(NewsContent_bg));
    m_scrollview->setBackgroundColor(color(NewsContent_bg));
    setBackground(m_topLineup, color(NewsContent_div));
}

// ---- Parts -----------------------------------------------------------------

void DetailViewController::createParts()
{
    // The delegate is set at once so no reply from the data controller is lost; the destructor
    // clears it.
    m_dataCtl = new NewsContentArticlesContentDataController(this);
    m_dataCtl->setDelegate(this);

    m_loader = new DetailArticleLoader(m_dataCtl, this);
    connect(m_loader, &DetailArticleLoader::articleLoaded, this, &DetailViewController::showArticle);
    connect(m_loader, &DetailArticleLoader::marksKnown, this, &DetailViewController::updateStatusFromDb);
    connect(m_loader, &DetailArticleLoader::failed, this, &DetailViewController::showFailure);
    m_videoCache = new DetailVideoCache(this);

    m_actions = new DetailActions(this);
    m_panels = new DetailPanels(this);
    m_fontSizer = new DetailFontSize(this);
    m_listening = new DetailListening(this);
    m_mail = new DetailMail(this);
    m_notes = new DetailNotes(this);
    m_commentPopover = new DetailCommentPopover(this);
    m_guide = new DetailGuide(this);
}

void DetailViewController::writeNote()
{
    m_notes->writeNote();
}

void DetailViewController::submitNote(NoteView *view)
{
    m_notes->submitNote(view);
}

void DetailViewController::goWriteNoteView(RecordView *view)
{
    m_notes->goWriteNoteView(view);
}

void DetailViewController::record(RecordView *view)
{
    m_notes->record(view);
}

void DetailViewController::stopRecord(RecordView *view)
{
    m_notes->stopRecord(view);
}

QString DetailViewController::audioRecordingPath()
{
    return m_notes->audioRecordingPath();
}

QString DetailViewController::createRecordFileName(qint64 articleId)
{
    return m_notes->createRecordFileName(articleId);
}

// ---- Loading ---------------------------------------------------------------

void DetailViewController::loadCustomData()
{
    // The parts are created here, not in the constructor, so a controller whose view never loaded
    // has none.
    createParts();
    m_listDate.clear();
    m_loader->load(m_outArticles);
}

void DetailViewController::showArticle(const QString &dateString, bool fullDate)
{
    initWebview(articles()->html);
    if (fullDate)
        m_titleBlock->fitDate(dateString);
    initTitleView(dateString);
}

void DetailViewController::showFailure()
{
    hidenActivity();
    showNoContentView();
}

void DetailViewController::updateStatusFromDb()
{
    const ArticlesPtr article = articles();
    if (!article)
        return;
    // Only a set mark checks the like button; an unset one leaves the button as it is.
    if (isSet(article->iscollect))
        buttonLike()->setChecked(true);
    // Any nonzero count reads as marked.
    m_titleBlock->showMarks(article->isHadPraised != 0, article->isHadHated != 0);
}

void DetailViewController::clickWhenNoData()
{
    // A tap on the empty state hides it and asks the loader again, with the spinner on.
    hidenNOContentView();
    m_loader->initData();
    showActicity();
}

// ---- Rendering -------------------------------------------------------------

void DetailViewController::initWebview(const QString &html)
{
    m_body->load(html);
}

void DetailViewController::initTitleView(const QString &dateString)
{
    const ArticlesPtr article = articles();
    const Channels channel = ChannelsHelper().findChannelsById(int(m_outArticles->channelId));
    m_titleBlock->showArticle(*article, dateString, channel.name);
    // The title block's height depends on how many lines the title takes, so the body's top is
    // taken from it after it shows the article.
    m_body->setTop(m_titleBlock->y() + m_titleBlock->height());

    if (!article->originalUrl.isEmpty()) {
        // Grown to 150 points for the link and the source table; without an original address it
        // keeps its height and only the link hides.
        m_relateView->resize(m_relateView->width(), kRelateHeightWithSource);
        m_originalUrlLabel->show();
    } else {
        m_originalUrlLabel->hide();
    }
    // Below the title, whatever its height now.
    webView()->move(webView()->x(), int(m_body->top()));
}

void DetailViewController::loadSuccess(bool success)
{
    m_loadingCover->loadSuccess(success);
}

void DetailViewController::webViewDidFinishLoad(WebView *webView)
{
    Q_UNUSED(webView);
    // The body view then emits changed, which leads to measureBody.
    m_body->loadFinished();
}

// The body shows at its first height, once its document is parsed (its
// pictures perhaps still on their way); later heights lay it out again.
void DetailViewController::measureBody()
{
    QPointer self(this);
    // The measurement can answer after the controller is gone; the guard then drops it. The first
    // height finishes the load, later ones only lay out again.
    m_body->measureLoad(m_fontSize, [self](double height, bool first) {
        if (!self)
            return;
        if (first)
            self->didMeasurePage(height);
        else
            self->layoutBody(height);
    });
}

void DetailViewController::layoutBody(double h)
{
    const double relateHeight = m_relateView->height();
    // No widget is taller than QWIDGETSIZE_MAX: a body beyond what the page
    // can hold is cut there.
    const double tallest = QWIDGETSIZE_MAX - m_titleBlock->height() - 1.5 * relateHeight;
    // A height of 0 or less, or NaN, becomes 0. With a title block 200 high, a relate view 50 high
    // and h = 1234.4: h is 1235, the first content size 1235 + 75 + 200 = 1510, the relate view
    // moves to top + 1235 and the final content height is top + 1285.
    h = h > 0 ? std::min(std::ceil(h), tallest) : 0;
    // A first content size with half a relate row to spare is set before the body takes its
    // height; the final size follows once the relate view is in place.
    m_scrollview->setContentSize(QSizeF(m_scrollview->width(), h + 1.5 * relateHeight + m_titleBlock->height()));
    m_body->setBodyHeight(h);
    const double top = m_body->top();
    m_relateView->move(m_relateView->x(), int(top + h));
    m_scrollview->setContentSize(QSizeF(view()->width(), top + h + relateHeight));
    m_relateView->show();
    m_body->follow(true);
}

void DetailViewController::didMeasurePage(double h)
{
    // The listen button shows only once the body has a height.
    m_titleBlock->showListenButton();
    layoutBody(h);

    // Points for reading, a second later: the award is sent even when the
    // page has been closed by then; the toast needs the page.
    const qint64 articleId = articles() ? articles()->articleId : m_outArticles->articleId;
    QPointer self(this);
    Dispatch::after(1.0, nullptr, [self, articleId] { DetailPoints::award(self.data(), 2, articleId); });

    hidenActivity();
    loadSuccess(true);
    // The newcomer overlay shows only while the data controller still has a delegate.
    if (m_dataCtl->delegate())
        showMask();

    // The off-Wi-Fi notice comes after the page is on screen.
    m_videoCache->alertOffWifi();
}

void DetailViewController::webView(WebView *webView, const WebLoadError &error)
{
    Q_UNUSED(webView);
    // A load replaced by a newer one of this page is no failure.
    if (error.cancelled)
        return;
    qCCritical(lcReading).noquote() << error.description;
    m_body->loadEnded();
    showLoadFailure();
}

void DetailViewController::bodyStalled()
{
    // loadBound is the time in seconds the body view allows a load.
    qCCritical(lcReading) << "the article's page did not load within" << DetailBodyView::loadBound() << "s";
    setUpWebView();
    showLoadFailure();
}

// A body whose renderer ended shows nothing, for good: the failure state
// shows, and a tap asks again in the fresh view. A view that ended before it
// had a body is replaced quietly, and the body loads in its stand-in.
void DetailViewController::bodyRendererEnded(WebRendererEnd end, int exitCode, bool bodyLost)
{
    setUpWebView();
    const QString ending = QStringLiteral("%1 (status %2)").arg(WebView::rendererEndName(end)).arg(exitCode);
    // No body was lost, so the page only logs and waits for the fresh view; no failure state
    // shows.
    if (!bodyLost) {
        qCWarning(lcReading).noquote()
            << QStringLiteral("the article's web renderer ended before its body, %1: a fresh view takes its place")
                   .arg(ending);
        return;
    }
    qCCritical(lcReading).noquote()
        << QStringLiteral("the article's web renderer ended, %1: the page shows its failure state").arg(ending);
    showLoadFailure();
}

void DetailViewController::showLoadFailure()
{
    // All three steps belong together: the empty state, the spinner off and the cover back in its
    // failed state.
    showNoContentView();
    hidenActivity();
    loadSuccess(false);
}

bool DetailViewController::webView(WebView *webView, const QUrl &url, WebNavigationType navigationType)
{
    Q_UNUSED(webView);
    // Only the page itself (its text) loads, never a file: the cached video
    // comes through the view's own scheme. The body's links never navigate
    // the article: web links open the in-app web page.
    if (navigationType != WebNavigationType::LinkClicked && navigationType != WebNavigationType::FormSubmitted &&
        (url.scheme() == QLatin1String("data") || url.scheme() == QLatin1String("about")))
        return true;
    if (navigationType == WebNavigationType::LinkClicked &&
        (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))) {
        Scenes::push(navigationController(), SceneName::MRScanWebViewController,
                     {{QStringLiteral("url"), url.toString()}});
    }
    return false;
}

// ---- Newcomer overlay ------------------------------------------------------

void DetailViewController::showMask()
{
    m_guide->showMask();
}

void DetailViewController::whenGuideViewRemoveFromSuperViewWithView(NGNewcomerGuide *view)
{
    Q_UNUSED(view);
}

// ---- Screen life -----------------------------------------------------------

void DetailViewController::viewWillAppear(bool animated)
{
    // In place of the base's handler: the page hides the bar and colours
    // the status bar itself, so the base's own step is skipped on purpose.
    ViewController::viewWillAppear(animated); // NOLINT(bugprone-parent-virtual-call)
    customStatusbarBg();
    // Hidden without animation; viewWillDisappear shows the bar again.
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true, false);
    // Theme id 1 is the night theme, which takes white status bar text.
    Window::setStatusBarStyle(BSThemeManager::shareThemeManager()->themeId().toInt() == 1 ? StatusBarStyle::LightContent
                                                                                          : StatusBarStyle::Default);
}

void DetailViewController::customStatusbarBg()
{
    // Created once and reused; its geometry and colour are set again on every appearance, so a
    // theme change shows.
    if (!m_statusBarBackground) {
        m_statusBarBackground = new QWidget(view());
        m_statusBarBackground->setObjectName(QStringLiteral("statusBarBackground"));
    }
    m_statusBarBackground->setGeometry(0, 0, view()->width(), Window::StatusBarHeight);
    setBackground(m_statusBarBackground, BSThemeManager::getColorWithColorUse(NewsContent_bg));
    m_statusBarBackground->show();
}

void DetailViewController::viewWillDisappear(bool animated)
{
    // Emitted before the base's handler runs.
    Q_EMIT disappearing();
    TessioBaseViewController::viewWillDisappear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void DetailViewController::doWhenDisapper()
{
    Q_EMIT leaving();
}

void DetailViewController::showNoDataView()
{
    if (!m_noDataView) {
        // Created on first use and kept; later calls only show it again.
        m_noDataView = NoDataView::loadFromNib(view());
        m_noDataView->aboutLabel()->setText(QStringLiteral("没有数据"));
        m_noDataView->reminderLabel()->setText(QStringLiteral("请返回重试"));
    }
    m_noDataView->show();
    // Kept under the toolbar so the toolbar stays usable over it.
    m_noDataView->stackUnder(m_toolBar);
}

void DetailViewController::hideNoDataView()
{
    if (m_noDataView)
        m_noDataView->hide();
}

// ---- Counters --------------------------------------------------------------

void DetailViewController::updateCommentCount(qint64 commentCount, qint64 praiseCount, qint64 hateCount,
                                              qint64 readCount)
{
    // The comment count is not shown on this page.
    Q_UNUSED(commentCount);
    m_titleBlock->showCounts(praiseCount, hateCount, readCount);
    // The loader keeps the read count with the article.
    m_loader->updateReadCount(readCount);
}

void DetailViewController::updateArticleContentWithResult(const QJsonValue &result, const QString &error)
{
    m_loader->updateArticleContentWithResult(result, error);
}

void DetailViewController::updateUserActionWithType(qint64 type, bool success)
{
    m_actions->updateUserActionWithType(type, success);
}

// ---- Related list and comment table ----------------------------------------

int DetailViewController::numberOfRowsInSection(TableView *tableView, int section)
{
    // This controller is the data source and delegate of the source table; every table callback is
    // passed on to the related list.
    return m_relatedList->numberOfRowsInSection(tableView, section);
}

TableViewCell *DetailViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    return m_relatedList->cellForRowAtIndexPath(tableView, indexPath);
}

qreal DetailViewController::heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    return m_relatedList->heightForRowAtIndexPath(tableView, indexPath);
}

void DetailViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    m_relatedList->didSelectRowAtIndexPath(tableView, indexPath);
}
