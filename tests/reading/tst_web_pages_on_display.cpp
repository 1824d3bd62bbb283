#include "net/LocalUrlCache.h"
#include "platform/core/Settings.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "reading/MRScanWebViewController.h"
#include "support/OwnDisplay.h"
#include "support/ScreenDriver.h"
#include "support/ServerControl.h"
#include "support/TestRegistry.h"
#include "ui/SceneNames.h"

#include <QScreen>
#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

constexpr qint64 kDisplayArticle = 3000001001LL; // a link page of the sample server

// Pixels of the image that are not (nearly) white.
int inkedPixels(const QImage &image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 200 || c.green() < 200 || c.blue() < 200)
                ++inked;
        }
    }
    return inked;
}

} // namespace

// The in-app web page on a real X display, set up as the app sets itself up
// (the app's URL cache on the engine): every opening shows the page.
class TestWebPagesOnDisplay : public QObject
{
    Q_OBJECT

    ServerControl m_control;
    std::unique_ptr<Window> m_window;
    NavigationController *m_nav = nullptr;

    QString dataUrl(const QString &path)
    {
        return QStringLiteral("http://%1%2").arg(m_control.server().hostAndPort(), path);
    }

    // What the X server shows of the page's web view.
    QImage shown(MRScanWebViewController *page)
    {
        WebView *web = page->webview();
        const QRect area(web->mapTo(m_window.get(), QPoint(0, 0)), web->size());
        return m_window->screen()
            ->grabWindow(m_window->winId(), area.x(), area.y(), area.width(), area.height())
            .toImage();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!OwnDisplay::isShown())
            return; // each test runs again on a display of its own
        QVERIFY(m_control.start());
        Settings::shared().setValue(Settings::DataHost, m_control.server().hostAndPort());
        LocalUrlCache::install();
    }

    void init()
    {
        if (!OwnDisplay::isShown())
            return;
        m_window = std::make_unique<Window>();
        m_nav = new NavigationController(new ViewController);
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    // Opened twice, as a reader opens the store from the side menu and then
    // the ¥ button, or a link row a second time: both times the page loads
    // and is drawn.
    void pageIsShownAtEveryOpening_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("advert");
        QTest::addColumn<QString>("title");
        QTest::newRow("store") << "/goods/index.jhtml?client=1" << false << "积分商城";
        QTest::newRow("link row") << QStringLiteral("/pages/link/%1.html").arg(kDisplayArticle) << true << QString();
    }
    void pageIsShownAtEveryOpening()
    {
        LANYU_ON_OWN_DISPLAY();
        QFETCH(QString, path);
        QFETCH(bool, advert);
        QFETCH(QString, title);
        for (int opening = 1; opening <= 2; ++opening) {
            auto *page =
                qobject_cast<MRScanWebViewController *>(Storyboard::instantiate(SceneName::MRScanWebViewController));
            QVERIFY(page);
            if (advert) {
                Advertisement ad;
                ad.articleId = kDisplayArticle;
                ad.url = dataUrl(path);
                page->setAd(ad);
            } else {
                page->setValue(QStringLiteral("url"), dataUrl(path));
                page->setValue(QStringLiteral("isIntegralStore"), true);
            }
            m_nav->pushViewController(page, true);
            QVERIFY2(waitFor([&] { return !page->title().isEmpty() && !page->showsStop(); }, 30000),
                     qPrintable(QStringLiteral("opening %1 did not finish loading").arg(opening)));
            if (!title.isEmpty())
                QCOMPARE(page->title(), title);
            QVERIFY(waitFor([&] { return inkedPixels(shown(page)) > 500; }, 10000));
            grabScreenshot(m_window.get(),
                           QStringLiteral("web-page-on-display-%1-%2").arg(QTest::currentDataTag()).arg(opening));
            m_nav->popViewController(false);
            QVERIFY(waitFor([&] { return m_nav->topViewController() != page; }));
        }
    }
};

LANYU_TEST(TestWebPagesOnDisplay)
#include "tst_web_pages_on_display.moc"
