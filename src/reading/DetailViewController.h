#pragma once

#include "platform/widgets/TableView.h"
#include "platform/widgets/WebView.h"
#include "reading/Comment.h"
#include "reading/NewsContentArticlesContentDataController.h"
#include "store/Articles.h"
#include "store/Channels.h"
#include "ui/base/TessioBaseViewController.h"
#include "ui/guide/NGNewcomerGuide.h"

#include <QList>
#include <QPointer>

class ImageView;
class NetworkMonitor;
class NoDataView;
class QLabel;
class QPushButton;
class ScrollView;

// The reading page: one article, from the store when its body is stored,
// else from the server (command 1023), rendered as the app's own HTML page
// under a native title block, marked read for its channel's list, counted and
// earning reading points.
//
// Openers set outArticles (required) and, from a channel list, channels,
// before the push; by key they set "outArticles", "channels", "articlesId"
// and "canClickSource".
class DetailViewController : public TessioBaseViewController,
                             public NewsContentArticlesContentDataControllerDelegate,
                             public WebViewDelegate,
                             public TableViewDataSource,
                             public TableViewDelegate,
                             public NGNewcomerGuideProtocol
{
    Q_OBJECT
    Q_PROPERTY(ArticlesPtr outArticles READ outArticles WRITE setOutArticles)
    Q_PROPERTY(Channels channels READ channels WRITE setChannels)
    Q_PROPERTY(bool canClickSource READ canClickSource WRITE setCanClickSource)
    Q_PROPERTY(qint64 articlesId READ articlesId WRITE setArticlesId)
    Q_PROPERTY(bool isComeFromTop READ isComeFromTop WRITE setIsComeFromTop)
public:
    explicit DetailViewController(QObject *parent = nullptr);
    ~DetailViewController() override;

    // User-defaults key of the newcomer overlay's once-per-version flag.
    static QString appearVersionKey()
    {
        return QStringLiteral("TESSIO_DEFAULT_STORED_DETAILVIEWCONTROLLER_APPEAR_VERSION");
    }

    // The network monitor whose status decides the video alert (the
    // application's; none means WiFi is assumed).
    static void setReach(NetworkMonitor *monitor);
    static NetworkMonitor *reach();

    // Makes the web view the next page takes, in the key window, when none
    // waits there: the web engine and its renderer start now rather than
    // with the first page. Nothing calls it by itself.
    static void prepareWebView();

    ArticlesPtr outArticles() const { return m_outArticles; }
    void setOutArticles(const ArticlesPtr &article) { m_outArticles = article; }
    Channels channels() const { return m_channels; }
    void setChannels(const Channels &channels) { m_channels = channels; }
    bool canClickSource() const { return m_canClickSource; }
    void setCanClickSource(bool can) { m_canClickSource = can; }
    qint64 articlesId() const { return m_articlesId; }
    void setArticlesId(qint64 id) { m_articlesId = id; }
    bool isComeFromTop() const { return m_isComeFromTop; }
    void setIsComeFromTop(bool top) { m_isComeFromTop = top; }

    // The article shown: the stored row, or the record built from the
    // server's answer; null while none is known.
    ArticlesPtr articles() const { return m_articles; }
    Channels findChannel() const { return m_findChannel; }
    NewsContentArticlesContentDataController *dataCtl() const { return m_dataCtl; }
    float fontSize() const { return m_fontSize; }
    // The body as plain text, for listening.
    QString text() const { return m_text; }
    double totoalHeight() const { return m_totoalHeight; }
    qint64 imageCount() const { return m_imageCount; }
    QList<Comment> &listDate() { return m_listDate; }
    ArticlesList &relatedArticles() { return m_relatedArticles; }

    ScrollView *scrollview() const { return m_scrollview; }
    // Over the scroll view while the page loads or failed; fades out once loaded.
    QWidget *loadingCover() const { return m_loadingCover; }
    QWidget *titleView() const { return m_titleView; }
    QLabel *titleTextView() const { return m_titleTextView; }
    QLabel *sourceLabel() const { return m_sourceLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *hitCountLabel() const { return m_hitCountLabel; }
    QLabel *channelname() const { return m_channelname; }
    QLabel *praiseNumber() const { return m_praiseNumber; }
    QLabel *treadNumber() const { return m_treadNumber; }
    ImageView *praiseImageView() const { return m_praiseImageView; }
    ImageView *treadImageView() const { return m_treadImageView; }
    WebView *webView() const { return m_webView.data(); }
    QWidget *relateView() const { return m_relateView; }
    QLabel *originalUrlLabel() const { return m_originalUrlLabel; }
    TableView *sourceTableView() const { return m_sourceTableView; }
    QWidget *myToolBar() const { return m_myToolBar; }
    QPushButton *buttonLike() const { return m_buttonLike; }
    QPushButton *buttonShare() const { return m_buttonShare; }
    QPushButton *buttonMore() const { return m_buttonMore; }
    QPushButton *buttonComment() const { return m_buttonComment; }
    QPushButton *speakButton() const { return m_speakButton; }
    QLabel *speakLabel() const { return m_speakLabel; }
    NGNewcomerGuide *mask() const { return m_mask; }

    // Data controller delegate.
    void updateCommentCount(qint64 commentCount, qint64 praiseCount, qint64 hateCount, qint64 readCount) override;
    void updateUserActionWithType(qint64 type, bool success) override;
    void updateArticleContentWithResult(const QJsonValue &result, const QString &error) override;

    // Web view delegate.
    bool webView(WebView *webView, const QUrl &url, WebNavigationType navigationType) override;
    void webViewDidFinishLoad(WebView *webView) override;
    void webView(WebView *webView, const WebLoadError &error) override;

    // The related list (sourceTableView) and the comment table.
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    void whenGuideViewRemoveFromSuperViewWithView(NGNewcomerGuide *view) override;

    // Retry after a failure: the body is asked for again.
    void clickWhenNoData() override;

    // The page's own empty view ("没有数据", "请返回重试"); the flow above
    // uses the base's.
    void showNoDataView();
    void hideNoDataView();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void loadCustomView();
    void customToolBar();
    void applyColors();
    void loadCustomData();
    void loadData();
    void loadStoredBody();
    void initData();
    void updateStatusFromDb();
    void initWebview(const QString &html);
    void initTitleView(const QString &sourceName, const QString &dateString, const QString &title);
    void loadSuccess(bool success);
    void didMeasurePage(double height);
    void followScroll(bool force);
    void initSpeeckButton();
    void showMask();
    void customStatusbarBg();
    void markRead();
    void layoutTitleBlock();

    ArticlesPtr m_outArticles;
    Channels m_channels;
    bool m_canClickSource = false;
    qint64 m_articlesId = 0;
    bool m_isComeFromTop = false;

    ArticlesPtr m_articles;
    Channels m_findChannel;
    NewsContentArticlesContentDataController *m_dataCtl = nullptr;
    float m_fontSize = 100;
    QString m_text;
    double m_totoalHeight = 0;
    double m_pageHeight = 0; // of the body, in points; 0 until measured
    double m_bodyOffset = 0; // the body's point at the web view's top
    qint64 m_imageCount = 0;
    qint64 m_selectRelateArticlesId = 0;
    QList<Comment> m_listDate;
    ArticlesList m_relatedArticles;

    ScrollView *m_scrollview = nullptr;
    QWidget *m_titleView = nullptr;
    QLabel *m_titleTextView = nullptr;
    QWidget *m_subHeadView = nullptr;
    QLabel *m_sourceLabel = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_channelname = nullptr;
    QWidget *m_praiseView = nullptr;
    ImageView *m_praiseImageView = nullptr;
    QLabel *m_praiseNumber = nullptr;
    QWidget *m_treadView = nullptr;
    ImageView *m_treadImageView = nullptr;
    QLabel *m_treadNumber = nullptr;
    QLabel *m_hitCountLabel = nullptr;
    QPushButton *m_speakButton = nullptr;
    QLabel *m_speakLabel = nullptr;
    QWidget *m_topLineup = nullptr;
    QWidget *m_topLineDown = nullptr;
    QPointer<WebView> m_webView; // its window may delete it before the page goes
    QWidget *m_relateView = nullptr;
    QLabel *m_originalUrlLabel = nullptr;
    TableView *m_sourceTableView = nullptr;
    QWidget *m_myToolBar = nullptr;
    QPushButton *m_buttonLike = nullptr;
    QPushButton *m_buttonShare = nullptr;
    QPushButton *m_buttonMore = nullptr;
    QPushButton *m_buttonComment = nullptr;
    QPointer<QWidget> m_statusBarBackground;
    QPointer<QWidget> m_loadingCover;
    QPointer<NGNewcomerGuide> m_mask;
    QPointer<NoDataView> m_noDataView;
};
