#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QColor;
class ScriptBridge;
class WebPageBackend;
class WebProfile;
class WebView;
enum class WebScriptWorld;

// How a navigation came about, as the should-start question reports it. A
// link is reported clicked only when the reader's tap (a mouse or touch
// release on the view) clicked it, at most one per tap; a link that a page's
// script clicks is reported as Other.
enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Why a load did not finish. A load that was stopped or replaced by another
// one reports `cancelled`.
struct WebLoadError
{
    int code = 0;
    QString domain;
    QString description;
    QUrl url;
    bool cancelled = false;
};

// How the renderer process under a web view ended: it exited of itself
// (normally or with an error status), crashed, or was killed (by a signal,
// the system running out of memory among them).
enum class WebRendererEnd { Normal, Abnormal, Crashed, Killed };

// What the owner of a web view hears from it. Every method is optional.
class WebViewDelegate
{
public:
    virtual ~WebViewDelegate() = default;
    // Should-start: false refuses the navigation; nothing else is reported for it.
    virtual bool webView(WebView *webView, const QUrl &url, WebNavigationType navigationType)
    {
        Q_UNUSED(webView);
        Q_UNUSED(url);
        Q_UNUSED(navigationType);
        return true;
    }
    virtual void webViewDidStartLoad(WebView *webView) { Q_UNUSED(webView); }
    virtual void webViewDidFinishLoad(WebView *webView) { Q_UNUSED(webView); }
    // Did-fail.
    virtual void webView(WebView *webView, const WebLoadError &error)
    {
        Q_UNUSED(webView);
        Q_UNUSED(error);
    }
};

// A web view on Qt WebEngine. The engine is loaded when the first WebView is
// created, never before: nothing of it runs at start-up. When it cannot be
// loaded, web views show an empty page and every load fails.
//
// Its own scrolling can be switched off so that it sits inside a scroll view
// at the height of its content: it then shows no scroll bars, the document
// does not scroll, and a wheel turn over it goes on up its parents, as one
// over a plain widget does, to the nearest scroll view that can move that
// way. Keys the page leaves unused go on up its parents too (the engine's
// own doing), so the scroll keys reach that scroll view.
class WebView : public QWidget
{
    Q_OBJECT
public:
    using ScriptCompletion = std::function<void(const QVariant &result)>;

    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    // Not retained: the owner clears it before it goes.
    void setDelegate(WebViewDelegate *delegate) { m_delegate = delegate; }
    WebViewDelegate *delegate() const { return m_delegate; }

    // Loads a page from text of any size, at the base URL's address and
    // origin. Without a base URL the page has an opaque origin: it can load
    // images by absolute address but no local files.
    void loadHTMLString(const QString &html, const QUrl &baseURL = QUrl());
    void loadRequest(const QUrl &url);
    // An address of the app's own scheme that answers with the file at
    // `path` (while it is a plain file) as long as this view lives, the same
    // address for the same file: so that a page given as text shows a file of
    // the app's (a cached video) without a file: base URL, which would give
    // all its scripts the files and take the web's pictures from it.
    QUrl localFileAddress(const QString &path);

    // Runs a script in the page; the completion (optional) gets its result
    // on the main thread, and never once the view is gone.
    void evaluateJavaScript(const QString &script, ScriptCompletion completion = {});
    // The same in a script world of the app's own: the script sees the
    // page's document (its state, its layout) but none of the page's
    // scripts, which can neither reach nor change what it does; the page's
    // own security policy does not keep it from running or reading the
    // document (it still refuses such a script's new inline styles).
    void evaluateInAppWorld(const QString &script, ScriptCompletion completion = {});

    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const;
    void goBack();
    void goForward();
    void reload();
    void stopLoading();

    QUrl url() const;
    QString title() const;

    void setScrollEnabled(bool enabled);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setShowsScrollIndicators(bool shows);
    bool showsScrollIndicators() const { return m_showsScrollIndicators; }

    // The document's height in points as the engine last reported it (at
    // least the view's own height); contentHeightChanged() follows changes.
    qreal contentHeight() const { return m_contentHeight; }

    // The script bridge of this view, made on first use.
    ScriptBridge *scriptBridge();

    // The widget that takes presses, keys and wheel events.
    QWidget *surface() const;
    // Forgets the back and forward lists.
    void clearHistory();
    // Entries in the back and forward lists, the current one included.
    int historyCount() const;
    // What shows where the page paints nothing, and before it paints.
    void setPageBackgroundColor(const QColor &color);

    // Runs once, before the first web view is made, with the profile that
    // every web view uses (to add the app's own schemes, redirects and the like).
    static void setEngineSetup(std::function<void(WebProfile &profile)> setup);
    // The word the log gives a renderer's end.
    static QString rendererEndName(WebRendererEnd end);
    // Whether a web view was ever made in this process.
    static bool engineStarted();
    // The profile every web view uses; none until the engine has started.
    static WebProfile *engineProfile();

Q_SIGNALS:
    void contentHeightChanged(qreal height);
    // The engine's estimate of the load under way, 0 to 100: it rises as the
    // document is parsed and its pictures and media arrive.
    void loadProgress(int percent);
    // The document of the latest page given as text (loadHTMLString) is the
    // one on show: the engine has asked for its text. A script run from now
    // on meets that document, not the one before it; it may still be parsing
    // (evaluateInAppWorld reads its state). Told by the engine, not by the
    // page: no script of a page can tell it.
    void documentStarted();
    // The renderer process under the page ended while the view lived: the
    // view shows nothing from now on, and a script run in it never answers,
    // until another load starts a new renderer. `exitCode` is the process's
    // exit status or the signal that ended it.
    void rendererEnded(WebRendererEnd end, int exitCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ScriptBridge;
    class Events;
    void applyScrollStyle();
    void watchEngineChildren(QObject *object);
    void failLater(const QUrl &url, const QString &description);
    void evaluate(const QString &script, WebScriptWorld world, ScriptCompletion completion);
    // Drops the texts of all but the last `kept` pages loaded from text.
    void forgetPages(qsizetype kept);
    WebPageBackend *page() const { return m_page.get(); }

    std::unique_ptr<Events> m_events;
    std::unique_ptr<WebPageBackend> m_page; // none when the engine is missing
    QWidget *m_shown = nullptr;             // the engine's view, or an empty page
    WebViewDelegate *m_delegate = nullptr;
    // Set as the view goes: the engine answers every script still running as
    // its page is destroyed, when the view's owner may be half gone.
    bool m_closing = false;
    ScriptBridge *m_bridge = nullptr;
    qreal m_contentHeight = 0;
    bool m_scrollEnabled = true;
    bool m_showsScrollIndicators = true;
    bool m_tapUnused = false;             // a tap on the page no link click has used yet
    QStringList m_pageTokens;             // of the pages loaded from text it keeps, oldest first
    QString m_startToken;                 // of the latest such page until its document has started
    QHash<QString, QString> m_fileTokens; // of the files it shows, by path
};
