#pragma once

#include "platform/widgets/ScriptBridge.h"
#include "platform/widgets/WebView.h"
#include "reading/MRcanWebShareView.h"
#include "store/Advertisement.h"
#include "ui/base/TessioBaseViewController.h"

#include <QJsonObject>
#include <QPixmap>
#include <QPointer>

#include <optional>

class QPushButton;
class ToolBar;
class ToolBarItem;

// The app's browser screen (scene "MRScanWebViewController"): one web page
// with a bottom toolbar for back, forward and refresh or stop, titled by the
// page. Openers set `ad` (an advert or link article: the opening is counted,
// reported and rewarded), or `url`, and `isIntegralStore` for the points
// exchange store ("我的任务" leads to the task page), before the push; they
// are read once, when the view loads.
//
// Pages of the data host's origin reach the app through the script bridge:
// "shareGoods" opens the web-page share panel and is answered "1" or "0"
// when the share ends; "userLogin" opens the settings screen.
class MRScanWebViewController : public TessioBaseViewController, public WebViewDelegate, public ShareViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(Advertisement ad READ ad WRITE setAd)
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(bool isIntegralStore READ isIntegralStore WRITE setIsIntegralStore)
public:
    static constexpr int AdScoreType = 6;

    explicit MRScanWebViewController(QObject *parent = nullptr);
    ~MRScanWebViewController() override;

    Advertisement ad() const { return m_ad.value_or(Advertisement()); }
    bool hasAd() const { return m_ad.has_value(); }
    void setAd(const Advertisement &ad) { m_ad = ad; }
    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    bool isIntegralStore() const { return m_isIntegralStore; }
    void setIsIntegralStore(bool store) { m_isIntegralStore = store; }

    WebView *webview() const { return m_webview; }
    ToolBar *toolBar() const { return m_toolBar; }
    // The toolbar's fifth entry: refresh, or stop while loading.
    bool showsStop() const;
    ToolBarItem *backItem() const { return m_backItem; }
    ToolBarItem *forwardItem() const { return m_forwardItem; }
    QPointer<MRcanWebShareView> webShareView() const { return m_shareView; }
    QWidget *shareMask() const { return m_shareMask; }

    void initView();
    static QPixmap createBackArrowImage();
    // The app image stretched over a bottom bar of the screen's width.
    static QPixmap toolBarBackground(const QString &imageName);
    static QPixmap createForwardArrowImage();
    void loadServerDocument(const QString &address);

    void actionRewind();
    void actionForward();
    void actionRefresh();
    void actionStop();
    void updateToolBarState();
    void clickBack(QObject *sender = nullptr);
    void clickCustomRight();

    void showWebShareViewWithContent(const QJsonObject &content);
    void closeWebShareView();

    // ShareViewDelegate
    void closeShareView() override;
    void returnShareResult(const QString &result) override;

    // WebViewDelegate
    bool webView(WebView *webView, const QUrl &url, WebNavigationType navigationType) override;
    void webViewDidStartLoad(WebView *webView) override;
    void webViewDidFinishLoad(WebView *webView) override;
    void webView(WebView *webView, const WebLoadError &error) override;

    // The address a text stands for: none for an empty text; "http://" put
    // before one without a scheme; one with a scheme kept as it is.
    static QUrl addressOf(const QString &text);

Q_SIGNALS:
    // The page stayed where it was instead of going to `url`; a tel: or
    // mailto: address went to the desktop first.
    void navigationRefused(const QUrl &url);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setFifthItem(ToolBarItem *item);
    void openScene(const QString &sceneId, const char *key = nullptr);
    void countAdvert();

    std::optional<Advertisement> m_ad;
    QString m_url;
    bool m_isIntegralStore = false;

    QPointer<WebView> m_webview; // the view tree may be gone before this screen
    ToolBar *m_toolBar = nullptr;
    ToolBarItem *m_backItem = nullptr;
    ToolBarItem *m_forwardItem = nullptr;
    ToolBarItem *m_refreshItem = nullptr;
    ToolBarItem *m_stopItem = nullptr;
    QList<ToolBarItem *> m_toolItems;

    QPointer<QWidget> m_shareMask;
    QPointer<MRcanWebShareView> m_shareView;
    ScriptBridge::ResponseCallback m_shareResponse;
};
