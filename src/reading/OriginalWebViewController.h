#pragma once

#include "platform/widgets/NavigationController.h"
#include "reading/PlainWebPage.h"

// The source page's own navigation stack (scene
// "OriginalNavigationViewController"), presented modally; its root is an
// OriginalWebViewController, which takes the stack's `url` when it has none.
class OriginalNavigationViewController : public NavigationController
{
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl)
public:
    explicit OriginalNavigationViewController(QObject *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }

    // Hands the stack's url to a destination that takes one.
    void prepareForSegue(ViewController *destination);

private:
    QString m_url;
};

// The article's web page in a modal screen (scene
// "OriginalWebViewController"): the address is loaded as it is, the title
// comes from the document, and a failed load shows the empty page.
class OriginalWebViewController : public ViewController, public PlainWebPage
{
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl)
public:
    explicit OriginalWebViewController(QObject *parent = nullptr);

    void goBack(QObject *sender = nullptr);
    void showNoDataView();

    void webViewDidFinishLoad(WebView *webView) override;
    void webView(WebView *webView, const WebLoadError &error) override;
    using PlainWebPage::webView;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutPage();
};
