#include "reading/DetailViewController.h"

#include "common/BSIntegralOperation.h"
#include "net/CheckVersionHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "reading/CommentViews.h"
#include "reading/DetailPageHtml.h"
#include "reading/ReadingIcons.h"
#include "reading/SCNetworkAlertView.h"
#include "reading/TQCountDataController.h"
#include "store/ArticlesHelper.h"
#include "store/ChannelsHelper.h"
#include "store/SettingValue.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"
#include "ui/base/NoDataView.h"
#include "ui/theme/BSThemeManager.h"
#include "util/HPCommon.h"
#include "util/HtmlParser.h"
#include "util/StringTools.h"
#include "util/TimeAgo.h"
#include "util/VqDateTool.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcReading, "lanyu.reading")

LANYU_REGISTER_SCENE(DetailViewController)

namespace {

QPointer<NetworkMonitor> &sharedReach()
{
    static QPointer<NetworkMonitor> monitor;
    return monitor;
}

// The scene's geometry, in points.
constexpr int kToolBarHeight = 49;
constexpr int kTitleTop = 15;
constexpr int kSubHeadHeight = 56;
constexpr int kRelateHeight = 50;
constexpr int kRelateHeightWithSource = 150;
// The web view shows at most this many screens of the body; a longer body
// scrolls inside it in step with the page, so the engine's memory does not
// grow with the body's height.
constexpr int kBodyScreens = 4;

void setTextColor(QWidget *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    label->setPalette(p);
}

void setBackground(QWidget *view, const QColor &color)
{
    QPalette p = view->palette();
    p.setColor(QPalette::Window, color);
    view->setPalette(p);
    view->setAutoFillBackground(true);
}

QLabel *label(QWidget *parent, const char *name, int pixelSize)
{
    auto *l = new Label(parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    return l;
}

// A toolbar button whose selection shows a state of the article (collected):
// the state is set from what the article is, never flipped by the tap alone.
class StateButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void nextCheckState() override {}
};

QPushButton *toolButton(QWidget *parent, const char *name, int tag, const QString &icon)
{
    auto *b = new StateButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("tag", tag);
    b->setFlat(true);
    b->setIcon(ReadingIcons::icon(icon));
    b->setIconSize(QSize(24, 24));
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    return b;
}

// The body without tags and the entities the speech would read out.
QString plainText(const QString &html)
{
    return HtmlParser::filterHtmlTag(html)
        .replace(QLatin1String("&nbsp;"), QString())
        .replace(QLatin1String("&rdquo;"), QString())
        .replace(QLatin1String("&ldquo;"), QString());
}

// The set marks of a record: a time that is neither absent nor the epoch.
bool isSet(const QDateTime &mark)
{
    return mark.isValid() && mark.toSecsSinceEpoch() != 0;
}

// The page's colours from the theme, for the screen's width.
DetailPageHtml::Style pageStyle()
{
    return {BSThemeManager::shareThemeManager()->themeId(), BSThemeManager::colorStrWithColorUse(NewsContent_bg),
            BSThemeManager::colorStrWithColorUse(NewsContent_body_textColor), double(Window::mainScreenSize().width())};
}

// The web view of a closed page waits, hidden, in the window for the next
// page: a page that reuses it loads in a fraction of the time a new one takes
// (a new view starts a renderer process of its own).
constexpr auto kSpareWebView = "spareDetailWebView";

WebView *spareWebView(Window *window)
{
    return window ? window->findChild<WebView *>(QLatin1String(kSpareWebView), Qt::FindDirectChildrenOnly) : nullptr;
}

WebView *takeSpareWebView(QWidget *parent)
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

// Parks a web view as the window's spare, on an empty document unless given
// another: the closed article's page goes (a video in it stops, its memory
// is freed).
void keepSpareWebView(WebView *webView, Window *window, const QString &html = QString())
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
} // namespace

DetailViewController::DetailViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

DetailViewController::~DetailViewController()
{
    if (m_mask) {
        m_mask->setDelegate(nullptr);
        m_mask->deleteLater();
    }
    if (m_dataCtl)
        m_dataCtl->setDelegate(nullptr);
    if (m_webView) {
        Window *window = Window::windowOf(m_webView);
        keepSpareWebView(m_webView, window ? window : Window::keyWindow());
    }
    NotificationCenter::defaultCenter().removeObserver(this);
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
    Window *window = Window::keyWindow();
    if (!window || spareWebView(window))
        return;
    // A short page of the app's own kind warms the renderer's fonts and
    // styles too, which an empty one leaves for the first article.
    keepSpareWebView(new WebView(window), window,
                     DetailPageHtml::page(QStringLiteral("<p>澜屿晨报</p>"), pageStyle()).html);
}

// ---- The scene -------------------------------------------------------------

void DetailViewController::loadView()
{
    ViewController::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("DetailViewController"));
    const QSize screen = Window::mainScreenSize();
    const int w = screen.width();

    m_scrollview = new ScrollView(root);
    m_scrollview->setObjectName(QStringLiteral("scrollview"));
    m_scrollview->setGeometry(0, Window::StatusBarHeight, w,
                              screen.height() - Window::StatusBarHeight - kToolBarHeight);
    m_scrollview->setShowsHorizontalScrollIndicator(false);
    QWidget *content = m_scrollview->contentView();

    m_titleView = new QWidget(content);
    m_titleView->setObjectName(QStringLiteral("titleView"));
    m_titleView->setGeometry(0, 0, w, kTitleTop + 30 + kSubHeadHeight + 10);
    m_titleTextView = label(m_titleView, "titleTextView", 22);
    QFont bold = m_titleTextView->font();
    bold.setBold(true);
    m_titleTextView->setFont(bold);
    m_titleTextView->setWordWrap(true);
    m_titleTextView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_titleTextView->setGeometry(15, kTitleTop, w - 30, 30);

    m_subHeadView = new QWidget(m_titleView);
    m_subHeadView->setObjectName(QStringLiteral("subHeadView"));
    m_subHeadView->setGeometry(15, kTitleTop + 30, w - 30, kSubHeadHeight);
    const int sw = w - 30;
    m_sourceLabel = label(m_subHeadView, "sourceLabel", 12);
    m_sourceLabel->setGeometry(0, 4, 110, 18);
    m_dateLabel = label(m_subHeadView, "dateLabel", 12);
    m_dateLabel->setGeometry(115, 4, 120, 18);
    m_channelname = label(m_subHeadView, "channelname", 12);
    m_channelname->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_channelname->setGeometry(sw - 110, 4, 110, 18);

    const auto counter = [&](const char *viewName, const char *imageName, const char *numberName, int x,
                             const QString &icon, ImageView *&image, QLabel *&number) {
        auto *v = new QWidget(m_subHeadView);
        v->setObjectName(QLatin1String(viewName));
        v->setGeometry(x, 28, 62, 24);
        image = new ImageView(v);
        image->setObjectName(QLatin1String(imageName));
        image->setGeometry(6, 4, 16, 16);
        image->setImage(ReadingIcons::image(icon));
        number = label(v, numberName, 12);
        number->setGeometry(24, 0, 36, 24);
        return v;
    };
    m_praiseView = counter("praiseView", "praiseImageView", "praiseNumber", 0, QStringLiteral("NewsContent_btn_like"),
                           m_praiseImageView, m_praiseNumber);
    m_treadView = counter("treadView", "treadImageView", "treadNumber", 70, QStringLiteral("NewsContent_btn_dislike"),
                          m_treadImageView, m_treadNumber);
    m_hitCountLabel = label(m_subHeadView, "hitCountLabel", 12);
    m_hitCountLabel->setGeometry(142, 28, 100, 24);

    m_speakButton = new QPushButton(m_subHeadView);
    m_speakButton->setObjectName(QStringLiteral("speakButton"));
    m_speakButton->setGeometry(sw - 64, 28, 64, 24);
    m_speakButton->setFlat(true);
    m_speakButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    auto *speakImage = new ImageView(ReadingIcons::image(QStringLiteral("NewsContent_btn_listen")), m_speakButton);
    speakImage->setObjectName(QStringLiteral("speakImageView"));
    speakImage->setGeometry(4, 4, 16, 16);
    speakImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_speakLabel = label(m_speakButton, "speakLabel", 12);
    m_speakLabel->setGeometry(24, 0, 40, 24);
    m_speakLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_topLineDown = new QWidget(m_titleView);
    m_topLineDown->setObjectName(QStringLiteral("topLineDown"));

    m_webView = takeSpareWebView(content);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setGeometry(0, m_titleView->height(), w, 1);

    m_relateView = new QWidget(content);
    m_relateView->setObjectName(QStringLiteral("relateView"));
    m_relateView->setGeometry(0, m_titleView->height() + 1, w, kRelateHeight);
    m_topLineup = new QWidget(m_relateView);
    m_topLineup->setObjectName(QStringLiteral("topLineup"));
    m_topLineup->setGeometry(15, 0, w - 30, 1);
    m_originalUrlLabel = label(m_relateView, "originalUrlLabel", 14);
    m_originalUrlLabel->setText(QStringLiteral("查看原文"));
    m_originalUrlLabel->setAlignment(Qt::AlignCenter);
    m_originalUrlLabel->setGeometry(15, 10, w - 30, 32);
    m_sourceTableView = new TableView(TableViewStyle::Plain, m_relateView);
    m_sourceTableView->setObjectName(QStringLiteral("sourceTableView"));
    m_sourceTableView->setGeometry(0, 50, w, 100);
    m_sourceTableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_sourceTableView->setBackgroundColor(Qt::transparent);

    m_myToolBar = new QWidget(root);
    m_myToolBar->setObjectName(QStringLiteral("myToolBar"));
    m_myToolBar->setGeometry(0, screen.height() - kToolBarHeight, w, kToolBarHeight);
    m_buttonComment = toolButton(m_myToolBar, "buttonComment", 10, QStringLiteral("NewsContent_btn_comment"));
    m_buttonLike = toolButton(m_myToolBar, "buttonLike", 11, QStringLiteral("NewsContent_btn_collect"));
    m_buttonLike->setCheckable(true);
    m_buttonShare = toolButton(m_myToolBar, "buttonShare", 12, QStringLiteral("NewsContent_btn_share"));
    m_buttonShare->setCheckable(true);
    m_buttonMore = toolButton(m_myToolBar, "buttonMore", 13, QStringLiteral("NewsContent_btn_more"));
    auto *toolBarLine = new QWidget(m_myToolBar);
    toolBarLine->setObjectName(QStringLiteral("toolBarLine"));
    toolBarLine->setGeometry(0, 0, w, 1);
}

void DetailViewController::viewDidLoad()
{
    setDoNotSetBackGroundImage(true);
    TessioBaseViewController::viewDidLoad();
    loadCustomView();
    loadCustomData();
}

void DetailViewController::loadCustomView()
{
    setTitle(QStringLiteral("新闻详情"));
    customToolBar();
    // The praise, tread and source-link taps are the page's actions, added with them.

    m_titleTextView->clear();
    m_sourceLabel->clear();
    m_dateLabel->clear();

    m_fontSize = DetailPageHtml::kNormalTextSize;
    const std::optional<SettingValue> settings = SettingValue::readSettingValue();
    if (!settings) {
        SettingValue fresh;
        fresh.fontSize = 0;
        SettingValue::writeSettingValue(fresh);
    } else {
        m_fontSize = DetailPageHtml::textSizeOf(settings->fontSize);
    }

    m_scrollview->setContentSize(QSizeF(m_scrollview->width(), Window::mainScreenSize().height()));
    m_scrollview->setContentInset(EdgeInsets{0, 0, 40, 0});
    m_webView->setDelegate(this);
    m_webView->setScrollEnabled(false);
    connect(m_scrollview, &ScrollView::didScroll, this, [this] { followScroll(false); });
    m_sourceTableView->setDataSource(this);
    m_sourceTableView->setDelegate(this);

    m_relateView->hide();
    showActicity();
    loadSuccess(false);

    m_totoalHeight = m_titleTextView->y() + m_titleTextView->height();
    m_scrollview->lower();
    applyColors();
}

void DetailViewController::customToolBar()
{
    const int w = (Window::mainScreenSize().width() - 100) / 4;
    for (int i = 0; i < 4; ++i) {
        for (QWidget *child : m_myToolBar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->property("tag").toInt() == 10 + i)
                child->setGeometry(20 + i * (w + 20), 0, w, m_myToolBar->height());
        }
    }
}

void DetailViewController::applyColors()
{
    const auto color = &BSThemeManager::getColorWithColorUse;
    setTextColor(m_speakLabel, color(NewsContent_play_textColor));
    setTextColor(m_titleTextView, color(NewsContent_title_textColor));
    setTextColor(m_sourceLabel, color(NewsContent_source_textColor));
    setTextColor(m_dateLabel, color(NewsContent_time_textColor));
    m_originalUrlLabel->setStyleSheet(QStringLiteral("QLabel{color:%1;background-color:%2;border-radius:2px;}")
                                          .arg(color(NewsContent_chain_textColor).name(QColor::HexArgb),
                                               color(NewsContent_chain_bg).name(QColor::HexArgb)));
    setTextColor(m_praiseNumber, color(NewsContent_like_textColor));
    setTextColor(m_treadNumber, color(NewsContent_dislike_textColor));
    for (QWidget *counter : {m_praiseView, m_treadView}) {
        counter->setAttribute(Qt::WA_StyledBackground);
        counter->setStyleSheet(QStringLiteral("#%1{background-color:%2;border-radius:3px;}")
                                   .arg(counter->objectName(), color(NewsContent_like_bg).name(QColor::HexArgb)));
    }
    setBackground(view(), color(NewsContent_bg));
    setBackground(m_myToolBar, color(NewsContent_bg));
    m_scrollview->setBackgroundColor(color(NewsContent_bg));
    for (QWidget *line : {m_topLineup, m_topLineDown, m_myToolBar->findChild<QWidget *>(QStringLiteral("toolBarLine"))})
        setBackground(line, color(NewsContent_div));
    setTextColor(m_hitCountLabel, color(NewsContent_read_textColor));
    setTextColor(m_channelname, color(NewsContent_channel_textColor));
}

// ---- Loading ---------------------------------------------------------------

void DetailViewController::loadCustomData()
{
    m_findChannel = ChannelsHelper().findChannelsById(int(m_outArticles ? m_outArticles->channelId : 0));
    AnalyticsClient::shared().event(
        QStringLiteral("xinwentongji"),
        {{QStringLiteral("channel"), m_findChannel.name.isEmpty() ? QStringLiteral("其他") : m_findChannel.name}});

    m_dataCtl = new NewsContentArticlesContentDataController(this);
    m_dataCtl->setDelegate(this);
    m_listDate.clear();

    if (!m_outArticles) {
        qCWarning(lcReading) << "reading page opened without an article";
        hidenActivity();
        showNoContentView();
        return;
    }
    ArticlesHelper().findArticlesById(m_outArticles->articleId, this, [this](const ArticlesPtr &stored) {
        m_articles = stored;
        loadData();
    });
}

void DetailViewController::loadData()
{
    const bool complete = m_articles && !m_articles->html.isEmpty() && !m_articles->title.isEmpty() &&
                          m_articles->publish.isValid() && !m_articles->sourceName.isEmpty();
    if (complete) {
        loadStoredBody();
        return;
    }
    if (!m_articles)
        m_dataCtl->addArticleToDbWithArticles(m_outArticles);
    initData();
    updateStatusFromDb();
}

void DetailViewController::loadStoredBody()
{
    m_text = plainText(m_articles->html);
    initWebview(m_articles->html);

    QString dateText;
    if (m_articles->publish <= QDateTime::currentDateTime()) {
        dateText = timeAgoSinceNow(m_articles->publish);
    } else {
        dateText = VqDateTool::formatDate(m_articles->publish, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The full date shrinks to fit its label.
        QFont f = m_dateLabel->font();
        while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(dateText) > m_dateLabel->width())
            f.setPixelSize(f.pixelSize() - 1);
        m_dateLabel->setFont(f);
    }
    initTitleView(m_articles->sourceName, dateText, m_articles->title);

    markRead();
    m_dataCtl->updateHasReadWithArticles(m_articles);
    TQCountDataController::share()->countArticle(m_articles, TQCountDataController::Read);
    updateStatusFromDb();
}

void DetailViewController::initData()
{
    m_dataCtl->getNewsContentWithArticles(m_outArticles);
}

void DetailViewController::markRead()
{
    m_outArticles->hasRead = QDateTime::currentDateTime();
    NotificationCenter::defaultCenter().post(kRefreshTableWhenHasRead, QVariant::fromValue(m_findChannel));
}

void DetailViewController::updateStatusFromDb()
{
    if (!m_articles)
        return;
    if (isSet(m_articles->iscollect))
        m_buttonLike->setChecked(true);
    if (m_articles->isHadPraised != 0)
        m_praiseImageView->setImage(ReadingIcons::image(QStringLiteral("NewsContent_btn_like_sel")));
    if (m_articles->isHadHated != 0)
        m_treadImageView->setImage(ReadingIcons::image(QStringLiteral("NewsContent_btn_dislike_sel")));
}

void DetailViewController::updateArticleContentWithResult(const QJsonValue &result, const QString &error)
{
    const QJsonArray list = result.toObject().value(QLatin1String("articleDetailList")).toArray();
    // An answer with neither result nor error fails too, so the page never
    // stays loading without a way to retry.
    if (!error.isNull() || !result.isObject() || list.isEmpty()) {
        hidenActivity();
        showNoContentView();
        return;
    }
    const QJsonObject item = list.at(0).toObject();
    const QString content = StringTools::textOf(item.value(QLatin1String("content")));
    m_imageCount = HtmlParser::parserImgSrc(content).size();

    auto fresh = Articles::create();
    fresh->summary = StringTools::textOf(item.value(QLatin1String("summary")));
    fresh->title = StringTools::textOf(item.value(QLatin1String("title")));
    fresh->html = content;
    fresh->publish = VqDateTool::StringToDate(StringTools::textOf(item.value(QLatin1String("date"))));
    fresh->id = m_outArticles->articleId;
    fresh->articleId = m_outArticles->articleId;
    fresh->originalUrl = StringTools::textOf(item.value(QLatin1String("url")));
    fresh->channelId = item.value(QLatin1String("channelId")).toVariant().toLongLong();
    fresh->sourceName = StringTools::textOf(item.value(QLatin1String("sourceName")));
    fresh->source = QString::number(item.value(QLatin1String("source")).toVariant().toInt());
    // The stored row's marks and counts stay with the article, so what the
    // reader did to it (collected, praised...) is not offered again.
    if (m_articles) {
        fresh->iscollect = m_articles->iscollect;
        fresh->isreadlater = m_articles->isreadlater;
        fresh->islike = m_articles->islike;
        fresh->isHadPraised = m_articles->isHadPraised;
        fresh->isHadHated = m_articles->isHadHated;
        fresh->praiseCount = m_articles->praiseCount;
        fresh->hateCount = m_articles->hateCount;
        fresh->commentCount = m_articles->commentCount;
        fresh->hitCount = m_articles->hitCount;
    }
    m_articles = fresh;

    if (!m_articles->originalUrl.isEmpty())
        m_originalUrlLabel->show();
    initWebview(content);
    initTitleView(m_articles->sourceName,
                  VqDateTool::createErlierDate(StringTools::textOf(item.value(QLatin1String("date")))),
                  m_articles->title);
    m_text = plainText(m_articles->html);
    markRead();
    m_dataCtl->updateHasReadWithArticles(m_articles);
}

void DetailViewController::clickWhenNoData()
{
    hidenNOContentView();
    initData();
    showActicity();
}

// ---- Rendering -------------------------------------------------------------

void DetailViewController::initWebview(const QString &html)
{
    const DetailPageHtml::Page page = DetailPageHtml::page(html, pageStyle(), DetailPageHtml::videoCacheFolder());
    m_webView->loadHTMLString(page.html, page.baseUrl);
    m_webView->setShowsScrollIndicators(false);
}

void DetailViewController::initTitleView(const QString &sourceName, const QString &dateString, const QString &title)
{
    const QSizeF measured =
        HPCommon::getSizeWithFont(m_titleTextView->font(), QSizeF(m_titleTextView->width(), 200), title);
    m_titleTextView->resize(m_titleTextView->width(), int(std::ceil(measured.height())) + 5);
    m_subHeadView->move(m_subHeadView->x(), m_titleTextView->y() + m_titleTextView->height());
    m_titleView->resize(m_titleView->width(),
                        m_titleTextView->y() + m_titleTextView->height() + m_subHeadView->height() + 10);
    m_topLineDown->setGeometry(15, m_titleView->height() - 1, m_titleView->width() - 30, 1);
    m_totoalHeight = m_titleView->y() + m_titleView->height();

    m_sourceLabel->setText(sourceName);
    m_dateLabel->setText(dateString);
    m_titleTextView->setText(title);
    m_praiseNumber->setText(QStringLiteral("%1赞").arg(m_articles->praiseCount));
    m_treadNumber->setText(QStringLiteral("%1踩").arg(m_articles->hateCount));

    m_dataCtl->getTheNewestArticlesUserOperationCountWithArticles(m_outArticles);

    m_hitCountLabel->setText(QStringLiteral("%1人阅读").arg(m_articles->hitCount));
    if (!m_articles->originalUrl.isEmpty()) {
        m_relateView->resize(m_relateView->width(), kRelateHeightWithSource);
        m_originalUrlLabel->show();
    } else {
        m_originalUrlLabel->hide();
    }
    const Channels channel = ChannelsHelper().findChannelsById(int(m_outArticles->channelId));
    m_channelname->setText(channel.name.isEmpty() ? QStringLiteral("澜晨")
                                                  : QStringLiteral("澜晨-%1").arg(channel.name));
    // Below the title, whatever its height now.
    m_webView->move(m_webView->x(), int(m_totoalHeight));
}

void DetailViewController::loadSuccess(bool success)
{
    for (QPushButton *b : {m_buttonLike, m_buttonShare, m_buttonMore})
        b->setEnabled(success);
    // The page fades in from behind a cover in its background colour: an
    // opacity effect on the scroll view would draw the web engine's content
    // black while it runs.
    if (!m_loadingCover) {
        m_loadingCover = new QWidget(view());
        m_loadingCover->setObjectName(QStringLiteral("loadingCover"));
        m_loadingCover->stackUnder(m_myToolBar);
    }
    m_loadingCover->setGeometry(m_scrollview->geometry());
    setBackground(m_loadingCover, BSThemeManager::getColorWithColorUse(NewsContent_bg));
    Animation::setAlpha(m_loadingCover, 1);
    m_loadingCover->show();
    if (success) {
        QPointer<QWidget> cover = m_loadingCover;
        Animation::animate(0.25, Animation::Curve::EaseInOut, {{cover, {}, {}, 0.0, {}}}, [cover](bool finished) {
            if (finished && cover)
                cover->hide();
        });
    }
}

void DetailViewController::webViewDidFinishLoad(WebView *webView)
{
    Q_UNUSED(webView);
    initSpeeckButton();
    m_webView->evaluateJavaScript(DetailPageHtml::textSizeScript(m_fontSize));
    QPointer self(this);
    m_webView->evaluateJavaScript(DetailPageHtml::heightScript(), [self](const QVariant &height) {
        if (self)
            self->didMeasurePage(height.toDouble());
    });
}

void DetailViewController::didMeasurePage(double h)
{
    const double relateHeight = m_relateView->height();
    // No widget is taller than QWIDGETSIZE_MAX: a body beyond what the page
    // can hold is cut there.
    const double tallest = QWIDGETSIZE_MAX - m_titleView->height() - 1.5 * relateHeight;
    h = h > 0 ? std::min(std::ceil(h), tallest) : 0;
    m_pageHeight = h;
    m_scrollview->setContentSize(QSizeF(m_scrollview->width(), h + 1.5 * relateHeight + m_titleView->height()));
    const double shown = std::min(h, kBodyScreens * double(m_scrollview->height()));
    m_webView->setGeometry(m_webView->x(), int(m_totoalHeight), Window::mainScreenSize().width(), int(shown));
    m_relateView->move(m_relateView->x(), int(m_totoalHeight + h));
    m_scrollview->setContentSize(QSizeF(view()->width(), m_totoalHeight + h + relateHeight));
    m_relateView->show();
    followScroll(true);

    // Points for reading, a second later: the award is sent even when the
    // page has been closed by then; the toast needs the page.
    const qint64 articleId = m_articles ? m_articles->articleId : m_outArticles->articleId;
    QPointer self(this);
    Dispatch::after(1.0, nullptr, [self, articleId] {
        BSIntegralOperation::shareIntegralOperation()->integralOperationWithScoreType(
            2, articleId, [self](bool success, qint64 score) {
                if (success && self)
                    self->showAddIntegralWithScore(long(score));
            });
    });

    hidenActivity();
    loadSuccess(true);
    if (m_dataCtl->delegate())
        showMask();

    NetworkMonitor *monitor = reach();
    const int status = monitor ? int(monitor->currentStatus()) : int(NetworkMonitor::ReachableViaWiFi);
    if (m_outArticles->type == 3 && status != NetworkMonitor::ReachableViaWiFi) {
        Dispatch::after(1.0, nullptr, [] {
            Window *window = Window::keyWindow();
            if (!window)
                return;
            SCNetworkAlertView *alert = SCNetworkAlertView::fromNib(window);
            alert->customInit();
            alert->show();
            alert->raise();
        });
    }
}

void DetailViewController::followScroll(bool force)
{
    if (!m_webView || m_pageHeight <= 0)
        return;
    // The body's part on screen, in the body's coordinates, and the part the
    // web view shows. A move keeps half a screen of room either side of what
    // the reader sees, and centres the view on it when that room runs out.
    const double viewport = m_scrollview->height();
    const double shown = m_webView->height();
    const double last = std::max(0.0, m_pageHeight - shown);
    const double top = m_scrollview->contentOffset().y() - m_totoalHeight;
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
        self->m_webView->move(self->m_webView->x(), int(self->m_totoalHeight + at.toDouble()));
    });
}

void DetailViewController::initSpeeckButton()
{
    // Listening itself is armed by the page's actions.
    m_speakButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_speakLabel->setText(QStringLiteral("收听"));
}

void DetailViewController::webView(WebView *webView, const WebLoadError &error)
{
    Q_UNUSED(webView);
    // A load replaced by a newer one of this page is no failure.
    if (error.cancelled)
        return;
    qCCritical(lcReading).noquote() << error.description;
    showNoContentView();
    hidenActivity();
    loadSuccess(false);
}

bool DetailViewController::webView(WebView *webView, const QUrl &url, WebNavigationType navigationType)
{
    Q_UNUSED(webView);
    // The page itself (its text, or the video cache folder it reads from)
    // loads; the body's links never navigate the article: web links open
    // the in-app web page.
    if (navigationType != WebNavigationType::LinkClicked && navigationType != WebNavigationType::FormSubmitted &&
        (url.scheme() == QLatin1String("data") || url.scheme() == QLatin1String("about") ||
         url.scheme() == QLatin1String("file")))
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
    UserDefaults &defaults = UserDefaults::standard();
    const qint64 version = CheckVersionHelper::createAppVersion().toLongLong();
    if (defaults.integerForKey(appearVersionKey()) == version)
        return;
    Window *window = Window::keyWindow();
    if (!window)
        return;

    m_mask = new NGNewcomerGuide(QRect(QPoint(0, 0), Window::mainScreenSize()), window);
    m_mask->setObjectName(QStringLiteral("detailNewcomerGuide"));
    m_mask->setProperty("tag", 300);
    m_mask->setDelegate(this);

    QRectF listen(m_speakButton->mapTo(view(), QPoint(0, 0)), m_speakButton->size());
    listen.adjust(-8, 0, 8, 0);
    QRectF share(m_buttonShare->mapTo(view(), QPoint(0, 0)), m_buttonShare->size());
    share.adjust(-10, 0, 10, 0);
    m_mask->setClearBoundsArray({NGNewcomerGuide::stringFromRect(listen), NGNewcomerGuide::stringFromRect(share)});

    const auto picture = [&](const char *name, const QRectF &frame) {
        auto *image = new ImageView(Images::imageNamed(QLatin1String(name)), m_mask);
        image->setObjectName(QLatin1String(name));
        image->setGeometry(frame.toRect());
    };
    picture("guide_playnews_arrow", QRectF(listen.x(), listen.bottom() + 3, 40, 48));
    picture("guide_playnews", QRectF(listen.right() - 236, listen.bottom() + 20, 206, 60));
    const QRectF arrow(share.center().x(), share.y() - 3 - 55, 24, 55);
    picture("guide_sharenews_arrow", arrow);
    picture("guide_sharenews", QRectF(arrow.x() - 120, arrow.y() - 100, 180, 98));
    m_mask->show();
    m_mask->raise();

    defaults.setInteger(version, appearVersionKey());
    defaults.synchronize();
}

void DetailViewController::whenGuideViewRemoveFromSuperViewWithView(NGNewcomerGuide *view)
{
    Q_UNUSED(view);
}

// ---- Screen life -----------------------------------------------------------

void DetailViewController::viewWillAppear(bool animated)
{
    // In place of the base's handler: the page hides the bar and colours
    // the status bar itself.
    ViewController::viewWillAppear(animated);
    customStatusbarBg();
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true, false);
    Window::setStatusBarStyle(BSThemeManager::shareThemeManager()->themeId().toInt() == 1 ? StatusBarStyle::LightContent
                                                                                          : StatusBarStyle::Default);
}

void DetailViewController::customStatusbarBg()
{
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
    TessioBaseViewController::viewWillDisappear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void DetailViewController::showNoDataView()
{
    if (!m_noDataView) {
        m_noDataView = NoDataView::loadFromNib(view());
        m_noDataView->aboutLabel()->setText(QStringLiteral("没有数据"));
        m_noDataView->reminderLabel()->setText(QStringLiteral("请返回重试"));
    }
    m_noDataView->show();
    m_noDataView->stackUnder(m_myToolBar);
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
    Q_UNUSED(commentCount);
    m_praiseNumber->setText(QStringLiteral("%1赞").arg(praiseCount));
    m_treadNumber->setText(QStringLiteral("%1踩").arg(hateCount));
    m_hitCountLabel->setText(QStringLiteral("%1人阅读").arg(readCount));
    if (m_articles) {
        m_articles->hitCount = readCount;
        ArticlesHelper().update(m_articles, QStringLiteral("hitCount"), Store::noOwner);
    }
    m_outArticles->hitCount = readCount;
    NotificationCenter::defaultCenter().post(kRefreshTableWhenHasRead, QVariant::fromValue(m_findChannel));
}

void DetailViewController::updateUserActionWithType(qint64 type, bool success)
{
    // Praise and tread are the page's actions; nothing asks for them yet.
    Q_UNUSED(type);
    Q_UNUSED(success);
}

// ---- Related list and comment table ----------------------------------------

int DetailViewController::numberOfRowsInSection(TableView *tableView, int section)
{
    Q_UNUSED(section);
    return int(tableView == m_sourceTableView ? m_relatedArticles.size() : m_listDate.size());
}

TableViewCell *DetailViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (tableView == m_sourceTableView) {
        auto *cell = static_cast<RelatedArticlesTableViewCell *>(tableView->dequeueReusableCellWithIdentifier(
            QString::fromLatin1(RelatedArticlesTableViewCell::cellIdentifier)));
        if (!cell)
            cell = new RelatedArticlesTableViewCell;
        const ArticlesPtr &row = m_relatedArticles.at(indexPath.row);
        cell->textLabel()->setText(row->title);
        cell->setArticlesId(row->id);
        return cell;
    }
    auto *cell = static_cast<CommentCell *>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(CommentCell::cellIdentifier)));
    if (!cell)
        cell = CommentCell::fromNib();
    cell->showComment(m_listDate.at(indexPath.row));
    return cell;
}

qreal DetailViewController::heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    Q_UNUSED(indexPath);
    return tableView == m_sourceTableView ? RelatedArticlesTableViewCell::rowHeight : CommentCell::rowHeight;
}

void DetailViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (tableView != m_sourceTableView)
        return;
    const ArticlesPtr &row = m_relatedArticles.at(indexPath.row);
    m_selectRelateArticlesId = row->id;
    Scenes::present(this, SceneName::DetailViewController, {}, [this](ViewController *screen) {
        auto *page = qobject_cast<DetailViewController *>(screen);
        if (!page)
            return;
        page->setArticlesId(m_selectRelateArticlesId);
        // The page needs a record to open; the id is all a related row gives.
        auto record = Articles::create();
        record->id = m_selectRelateArticlesId;
        record->articleId = m_selectRelateArticlesId;
        page->setOutArticles(record);
    });
}
