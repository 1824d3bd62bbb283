#pragma once

#include "platform/widgets/WebView.h"
#include "ui/base/NoDataView.h"

#include <QPointer>
#include <QRect>
#include <QString>

// What the plain web pages (the article's source page and the advert page)
// share: the address they are handed, loaded unchanged into their web view,
// and the empty page a failed load shows.
class PlainWebPage : public WebViewDelegate
{
public:
    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    WebView *webview() const { return m_webview; }
    NoDataView *noDataView() const { return m_noDataView; }

    // Loads the address unchanged; nothing for an empty one. One that cannot
    // be loaded fails at once, reported as the web view's did-fail.
    void loadServerDocument(const QString &address);
    void hideNoDataView();

protected:
    PlainWebPage() = default;
    ~PlainWebPage() override;

    // The web view on parent, reporting to this page.
    void makeWebView(QWidget *parent, const QString &objectName);
    // The empty page over frame, made on first use and reused, on top.
    void showEmptyPage(QWidget *parent, const QRect &frame);
    static void logLoadError(const WebLoadError &error);

    QString m_url;

private:
    QPointer<WebView> m_webview; // the view tree may be gone before the screen
    QPointer<NoDataView> m_noDataView;
};
