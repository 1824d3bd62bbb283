/*
 * Fills the screen with a web view that loads the search home page from the settings, painted
 * orange behind the page. Its tab hook clears the shared news player.
 */
#include "browsing/home/HomePageWebViewController.h"

#include "common/HPNewsPlayer.h"
#include "platform/core/Settings.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"

#include <QUrl>

LANYU_REGISTER_SCENE(HomePageWebViewController)

HomePageWebViewController::HomePageWebViewController(QObject *parent)
    : ViewController(parent)
{}

void HomePageWebViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    const QColor orange(255, 127, 0);
    m_webView = new WebView(view());
    m_webView->setObjectName(QStringLiteral("homePageWebView"));
    // Sized to the main screen rather than to this view, so the web view does not follow later
    // resizes of the view.
    m_webView->setGeometry(QRect(QPoint(0, 0), Window::mainScreenSize()));
    m_webView->setAutoFillBackground(true);
    QPalette palette = m_webView->palette();
    palette.setColor(QPalette::Window, orange);
    m_webView->setPalette(palette);
    // Both the widget background and the page background are orange, so the area shows orange
    // before the page paints.
    m_webView->setPageBackgroundColor(orange);
    m_webView->show();
    m_url = Settings::shared().string(Settings::SearchHomePage);
    m_webView->loadRequest(QUrl(m_url));
}

void HomePageWebViewController::loadCurrentChannel()
{
    HPNewsPlayer *player = HPNewsPlayer::shareNewsPlayer();
    // The player is left with no news list and no channel.
    player->setNewsArray(nullptr);
    player->setChannel(std::nullopt);
}
