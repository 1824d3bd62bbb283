#pragma once

#include "platform/widgets/WebView.h"
#include "ui/base/NoDataView.h"
#include "ui/base/TessioBaseViewController.h"

#include <QPointer>

class ToolBar;

// An advert's address with a fixed title and a toolbar (scene
// "AdvertWebViewController"), presented modally; the opener hands over `url`
// and `vcTitle` by key. The address is loaded as it is; a failed load shows
// the empty page below the toolbar.
class AdvertWebViewController : public TessioBaseViewController, public WebViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(QString vcTitle READ vcTitle WRITE setVcTitle)
public:
    explicit AdvertWebViewController(QObject *parent = nullptr);
    ~AdvertWebViewController() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    QString vcTitle() const { return m_vcTitle; }
    void setVcTitle(const QString &title) { m_vcTitle = title; }
    WebView *webview() const { return m_webview; }
    ToolBar *myToolBar() const { return m_myToolBar; }
    NoDataView *noDataView() const { return m_noDataView; }

    void customToolBar();
    void loadServerDocument(const QString &address);
    void goBack(QObject *sender = nullptr);
    void showNoDataView();
    void hideNoDataView();

    void webViewDidStartLoad(WebView *webView) override;
    void webViewDidFinishLoad(WebView *webView) override;
    void webView(WebView *webView, const WebLoadError &error) override;
    using WebViewDelegate::webView;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutPage();
    QString m_url;
    QString m_vcTitle;
    QPointer<WebView> m_webview; // the view tree may be gone before this screen
    ToolBar *m_myToolBar = nullptr;
    QPointer<NoDataView> m_noDataView;
};
