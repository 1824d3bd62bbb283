#pragma once

#include "platform/widgets/TableView.h"
#include "platform/widgets/WebView.h"
#include "reading/Comment.h"
#include "reading/NewsContentArticlesContentDataController.h"
#include "reading/detail/DetailArticleLoader.h"
#include "reading/detail/DetailBodyView.h"
#include "reading/detail/DetailGuide.h"
#include "reading/detail/DetailLoadingCover.h"
#include "reading/detail/DetailTitleBlock.h"
#include "reading/detail/DetailToolBar.h"
#include "reading/detail/DetailTopBar.h"
#include "store/Articles.h"
#include "store/Channels.h"
#include "ui/base/TessioBaseViewController.h"
#include "ui/guide/NGNewcomerGuide.h"

#include <QList>
#include <QPointer>

#include <memory>

class DetailActions;
class DetailCommentPopover;
class DetailFontSize;
class DetailListening;
class DetailMail;
class DetailNotes;
class NoteView;
class RecordView;
class DetailPanels;
class DetailRelatedList;
class DetailVideoCache;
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
//
// The scene puts its parts together (reading/detail): the title block and
// the toolbar, the article's loader, and the body's web view; each later
// feature of the page is one more part made in createParts() (or in
// loadView() when the view's first steps use it). The getters below forward
// to the parts (null before the view loads).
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
    ArticlesPtr articles() const { return m_loader ? m_loader->articles() : nullptr; }
    Channels findChannel() const { return m_loader ? m_loader->findChannel() : Channels(); }
    NewsContentArticlesContentDataController *dataCtl() const { return m_dataCtl; }
    // The article's text size in percent.
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size) { m_fontSize = size; }
    // The body as plain text, for listening.
    QString text() const { return m_loader ? m_loader->text() : QString(); }
    // The body's top in the scroll view's content.
    double totoalHeight() const { return m_body ? m_body->top() : 0; }
    qint64 imageCount() const { return m_loader ? m_loader->imageCount() : 0; }
    QList<Comment> &listDate() { return m_listDate; }
    ArticlesList &relatedArticles() { return m_relatedArticles; }

    // The page's parts.
    DetailTitleBlock *titleBlock() const { return m_titleBlock; }
    DetailToolBar *toolBar() const { return m_toolBar; }
    DetailTopBar *topBar() const { return m_topBar; }
    DetailArticleLoader *loader() const { return m_loader; }
    DetailBodyView *body() const { return m_body.get(); }
    DetailActions *actions() const { return m_actions; }
    DetailPanels *panels() const { return m_panels; }
    DetailFontSize *fontSizer() const { return m_fontSizer; }
    DetailListening *listening() const { return m_listening; }
    DetailVideoCache *videoCache() const { return m_videoCache; }
    DetailMail *mail() const { return m_mail; }
    DetailNotes *notes() const { return m_notes; }
    DetailCommentPopover *commentPopover() const { return m_commentPopover; }

    // Notes on the article (DetailNotes): the note panel opens and closes,
    // the panels' calls, the recording's file.
    void writeNote();
    void submitNote(NoteView *view);
    void goWriteNoteView(RecordView *view);
    void record(RecordView *view);
    void stopRecord(RecordView *view);
    QString audioRecordingPath();
    QString createRecordFileName(qint64 articleId);

    // Lays the page out around a body `height` points tall.
    void layoutBody(double height);

    ScrollView *scrollview() const { return m_scrollview; }
    // Over the scroll view while the page loads or failed; fades out once loaded.
    QWidget *loadingCover() const { return m_loadingCover ? m_loadingCover->cover() : nullptr; }
    QWidget *titleView() const { return m_titleBlock; }
    QLabel *titleTextView() const { return m_titleBlock ? m_titleBlock->titleTextView() : nullptr; }
    QLabel *sourceLabel() const { return m_titleBlock ? m_titleBlock->sourceLabel() : nullptr; }
    QLabel *dateLabel() const { return m_titleBlock ? m_titleBlock->dateLabel() : nullptr; }
    QLabel *hitCountLabel() const { return m_titleBlock ? m_titleBlock->hitCountLabel() : nullptr; }
    QLabel *channelname() const { return m_titleBlock ? m_titleBlock->channelname() : nullptr; }
    QLabel *praiseNumber() const { return m_titleBlock ? m_titleBlock->praiseNumber() : nullptr; }
    QLabel *treadNumber() const { return m_titleBlock ? m_titleBlock->treadNumber() : nullptr; }
    ImageView *praiseImageView() const { return m_titleBlock ? m_titleBlock->praiseImageView() : nullptr; }
    ImageView *treadImageView() const { return m_titleBlock ? m_titleBlock->treadImageView() : nullptr; }
    QWidget *praiseView() const { return m_titleBlock ? m_titleBlock->praiseView() : nullptr; }
    QWidget *treadView() const { return m_titleBlock ? m_titleBlock->treadView() : nullptr; }
    WebView *webView() const { return m_body ? m_body->webView() : nullptr; }
    QWidget *relateView() const { return m_relateView; }
    QLabel *originalUrlLabel() const { return m_originalUrlLabel; }
    TableView *sourceTableView() const { return m_sourceTableView; }
    QWidget *myToolBar() const { return m_toolBar; }
    QPushButton *buttonLike() const { return m_toolBar ? m_toolBar->buttonLike() : nullptr; }
    QPushButton *buttonShare() const { return m_toolBar ? m_toolBar->buttonShare() : nullptr; }
    QPushButton *buttonMore() const { return m_toolBar ? m_toolBar->buttonMore() : nullptr; }
    QPushButton *buttonComment() const { return m_toolBar ? m_toolBar->buttonComment() : nullptr; }
    QPushButton *speakButton() const { return m_titleBlock ? m_titleBlock->speakButton() : nullptr; }
    QLabel *speakLabel() const { return m_titleBlock ? m_titleBlock->speakLabel() : nullptr; }
    NGNewcomerGuide *mask() const { return m_guide ? m_guide->mask() : nullptr; }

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

Q_SIGNALS:
    // The page goes off the screen, whatever takes its place.
    void disappearing();
    // The page has left its navigation stack.
    void leaving();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void doWhenDisapper() override;

private:
    void loadCustomView();
    void setUpWebView();
    void applyColors();
    void loadCustomData();
    void createParts();
    void showArticle(const QString &dateString, bool fullDate);
    void showFailure();
    void updateStatusFromDb();
    void initWebview(const QString &html);
    void initTitleView(const QString &dateString);
    void loadSuccess(bool success);
    void measureBody();
    void didMeasurePage(double height);
    void bodyStalled();
    void bodyRendererEnded(WebRendererEnd end, int exitCode, bool bodyLost);
    void showLoadFailure();
    void showMask();
    void customStatusbarBg();

    ArticlesPtr m_outArticles;
    Channels m_channels;
    bool m_canClickSource = false;
    qint64 m_articlesId = 0;
    bool m_isComeFromTop = false;

    NewsContentArticlesContentDataController *m_dataCtl = nullptr;
    DetailArticleLoader *m_loader = nullptr;
    DetailActions *m_actions = nullptr;
    DetailPanels *m_panels = nullptr;
    DetailFontSize *m_fontSizer = nullptr;
    DetailListening *m_listening = nullptr;
    DetailVideoCache *m_videoCache = nullptr;
    DetailMail *m_mail = nullptr;
    DetailNotes *m_notes = nullptr;
    DetailCommentPopover *m_commentPopover = nullptr;
    DetailRelatedList *m_relatedList = nullptr;
    DetailLoadingCover *m_loadingCover = nullptr;
    DetailGuide *m_guide = nullptr;
    float m_fontSize = 100;
    QList<Comment> m_listDate;
    ArticlesList m_relatedArticles;

    ScrollView *m_scrollview = nullptr;
    DetailTitleBlock *m_titleBlock = nullptr;
    // Goes before the view, whose child its web view is.
    std::unique_ptr<DetailBodyView> m_body;
    QWidget *m_relateView = nullptr;
    QWidget *m_topLineup = nullptr;
    QLabel *m_originalUrlLabel = nullptr;
    TableView *m_sourceTableView = nullptr;
    DetailToolBar *m_toolBar = nullptr;
    DetailTopBar *m_topBar = nullptr;
    QPointer<QWidget> m_statusBarBackground;
    QPointer<NoDataView> m_noDataView;
};
