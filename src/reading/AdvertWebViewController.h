#pragma once

#include "reading/PlainWebPage.h"
#include "ui/base/TessioBaseViewController.h"

class ToolBar;

// An advert's address with a fixed title and a toolbar (scene
// "AdvertWebViewController"), presented modally; the opener hands over `url`
// and `vcTitle` by key. The address is loaded as it is; a failed load shows
// the empty page below the toolbar.
class AdvertWebViewController : public TessioBaseViewController, public PlainWebPage
{
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(QString vcTitle READ vcTitle WRITE setVcTitle)
public:
    explicit AdvertWebViewController(QObject *parent = nullptr);

    QString vcTitle() const { return m_vcTitle; }
    void setVcTitle(const QString &title) { m_vcTitle = title; }
    ToolBar *myToolBar() const { return m_myToolBar; }

    void customToolBar();
    void goBack(QObject *sender = nullptr);
    void showNoDataView();

    void webViewDidStartLoad(WebView *webView) override;
    void webViewDidFinishLoad(WebView *webView) override;
    void webView(WebView *webView, const WebLoadError &error) override;
    using PlainWebPage::webView;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutPage();
    QString m_vcTitle;
    ToolBar *m_myToolBar = nullptr;
};
