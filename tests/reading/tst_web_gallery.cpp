/*
 * Takes screenshots of the in-app web page loaded from the sample server, then of its share panel
 * and then of the share sheet, once for each theme row. initTestCase starts the server and points
 * the DataHost setting at it. Each row switches the theme and installs a local social client, with
 * a share sheet on it, as the shared client. It then pushes the page and drives it by script and
 * by clicks. picturesIn and waitForPictures hold back the first grab until every picture has
 * finished. cleanupTestCase puts theme "0" back.
 */
#include "platform/core/Settings.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/SocialShareSheet.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "reading/MRScanWebViewController.h"
#include "support/ScreenDriver.h"
#include "support/ServerControl.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/SceneNames.h"

#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

// Whether every picture of the page has arrived (or failed), asked of the page.
bool picturesIn(WebView *view)
{
    QVariant answer;
    bool done = false;
    // The script's answer comes back through the callback. done tells the caller that the callback
    // has run.
    view->evaluateJavaScript(QStringLiteral("Array.from(document.images).every(function (i) { return i.complete; })"),
                             [&](const QVariant &value) {
                                 answer = value;
                                 done = true;
                             });
    // Gives false if no answer came within 20 s, or if some image was not yet complete.
    return waitFor([&] { return done; }, 20000) && answer.toBool();
}

bool waitForPictures(WebView *view)
{
    // Asks again and again for up to 30 s, since pictures can still be arriving after a false
    // answer.
    return waitFor([view] { return picturesIn(view); }, 30000);
}

} // namespace

// Screenshots of the in-app web page on the exchange store, its share panel
// and the local client's sheet, by day and by night.
class TestWebGallery : public QObject
{
    Q_OBJECT

    ServerControl m_control;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.start());
        Settings::shared().setValue(Settings::DataHost, m_control.server().hostAndPort());
    }
    void cleanupTestCase() { QVERIFY(switchTheme(QStringLiteral("0"))); }

    void webPage_data() { addThemeRows(); }
    void webPage()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        const QString suffix = themeSuffix(theme);
        LocalSocialClient social;
        // social is local to this row, so it is unset again at the end of the row.
        SocialClient::setShared(&social);
        SocialShareSheet::installOn(&social);

        Window window;
        auto *nav = new NavigationController(new ViewController);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        auto *page =
            qobject_cast<MRScanWebViewController *>(Storyboard::instantiate(SceneName::MRScanWebViewController));
        QVERIFY(page);
        page->setUrl(QStringLiteral("http://%1/goods/index.jhtml?client=1").arg(m_control.server().hostAndPort()));
        page->setIsIntegralStore(true);
        nav->pushViewController(page, false);
        // The store title and a hidden stop button together mark the load as finished.
        QVERIFY(waitFor([&] { return page->title() == QStringLiteral("积分商城") && !page->showsStop(); }, 30000));
        QVERIFY(waitForPictures(page->webview())); // the goods' pictures
        QVERIFY(!grabScreenshot(&window, QStringLiteral("web_page") + suffix).isEmpty());

        // Calls the page's share function with its first goods entry, which makes the page open
        // its share view.
        page->webview()->evaluateJavaScript(QStringLiteral("share(goods[Object.keys(goods)[0]])"));
        QVERIFY(waitFor([&] { return page->webShareView() != nullptr; }, 20000));
        QVERIFY(!grabScreenshot(&window, QStringLiteral("web_share_panel") + suffix).isEmpty());

        // Target 101 opens the local client's sheet.
        QVERIFY(click(page->webShareView(), QStringLiteral("webShareButton101")));
        QVERIFY(waitFor([&] { return find<QWidget>(&window, "socialShareSheet") != nullptr; }));
        // The goods' picture in the sheet.
        QVERIFY(waitFor([&] {
            auto *picture = find<ImageView>(&window, "socialShareSheetImage");
            return picture && !picture->image().isNull();
        }));
        QVERIFY(!grabScreenshot(&window, QStringLiteral("web_share_sheet") + suffix).isEmpty());
        QVERIFY(click(&window, "socialShareSheetCancel"));
        // Clears the shared client before the local social is destroyed.
        SocialClient::setShared(nullptr);
    }
};

LANYU_TEST(TestWebGallery)
#include "tst_web_gallery.moc"
