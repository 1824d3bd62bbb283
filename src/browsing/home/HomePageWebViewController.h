#pragma once

#include "platform/widgets/ViewController.h"
#include "store/Channels.h"

#include <QPointer>
#include <QString>

class WebView;

// A tab page that shows a fixed outside web page (the settings'
// searchHomePage) in place of a news list.
class HomePageWebViewController : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(Channels channel READ channel WRITE setChannel)
public:
    explicit HomePageWebViewController(QObject *parent = nullptr);

    Channels channel() const { return m_channel; }
    void setChannel(const Channels &channel) { m_channel = channel; }

    WebView *webView() const { return m_webView; }
    QString url() const { return m_url; }

    // The tab-selection hook of the home: the news player forgets its list
    // and channel, since no news list of this page is on screen.
    void loadCurrentChannel();

protected:
    void viewDidLoad() override;

private:
    Channels m_channel;
    QPointer<WebView> m_webView;
    QString m_url;
};
