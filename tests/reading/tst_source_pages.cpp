#include "platform/widgets/Storyboard.h"
#include "platform/widgets/ToolBar.h"
#include "platform/widgets/Window.h"
#include "reading/AdvertWebViewController.h"
#include "reading/OriginalWebViewController.h"
#include "support/DeadAddress.h"
#include "support/RendererProcess.h"
#include "support/ScreenDriver.h"
#include "support/ServerControl.h"
#include "support/TestRegistry.h"
#include "ui/SceneNames.h"

#include <QTest>

#include <csignal>
#include <memory>

using namespace lanyu::test;

namespace {

constexpr qint64 kSourceArticle = 3000001001LL;

// The page's answer to a script, a round trip through the engine.
QVariant scriptAnswer(WebView *view, const QString &script)
{
    QVariant answer;
    bool done = false;
    view->evaluateJavaScript(script, [&](const QVariant &value) {
        answer = value;
        done = true;
    });
    waitFor([&] { return done; }, 20000);
    return answer;
}

} // namespace

class TestSourcePages : public QObject
{
    Q_OBJECT

    mutable ServerControl m_control;
    std::unique_ptr<Window> m_window;

    QString sourceUrl() const
    {
        return QStringLiteral("http://%1/source/%2.html").arg(m_control.server().hostAndPort()).arg(kSourceArticle);
    }

    // Presents a screen modally over a plain root, as the segues do.
    void present(ViewController *screen)
    {
        m_window = std::make_unique<Window>();
        m_window->setRootViewController(new ViewController);
        m_window->makeKeyAndVisible();
        m_window->rootViewController()->present(screen, false);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.start()); }
    void cleanup() { m_window.reset(); }

    // Inside its own stack with no url of its own, the page takes the stack's.
    void sourcePageTakesItsStacksAddressAndTitle()
    {
        auto *nav = qobject_cast<OriginalNavigationViewController *>(
            Storyboard::instantiate(SceneName::OriginalNavigationViewController));
        QVERIFY(nav);
        nav->setValue(QStringLiteral("url"), sourceUrl());
        present(nav);
        auto *page = qobject_cast<OriginalWebViewController *>(nav->topViewController());
        QVERIFY(page);
        QVERIFY(waitFor([&] { return page->title().endsWith(QStringLiteral("原文")); }, 30000));
        QCOMPARE(page->webview()->url().toString(), sourceUrl());
        QVERIFY(!page->noDataView());
        QVERIFY(!grabScreenshot(m_window.get(), QStringLiteral("source_page")).isEmpty());

        QVERIFY(click(m_window.get(), QStringLiteral("originalBack")));
        QVERIFY(waitFor([&] { return m_window->rootViewController()->presentedViewController() == nullptr; }));
    }

    void sourcePageInAnotherStackLoadsNothing()
    {
        auto *nav = new NavigationController(Storyboard::instantiate(SceneName::OriginalWebViewController));
        present(nav);
        auto *page = qobject_cast<OriginalWebViewController *>(nav->topViewController());
        QVERIFY(page);
        // The engine's own document, a round trip later, is still the blank one.
        QCOMPARE(scriptAnswer(page->webview(), QStringLiteral("location.href")).toString(),
                 QStringLiteral("about:blank"));
        QVERIFY(page->webview()->url().isEmpty() || page->webview()->url() == QUrl("about:blank"));
    }

    // The address goes to the web view unchanged: no scheme is put in front.
    void addressWithoutSchemeIsNotMended()
    {
        auto *nav = qobject_cast<OriginalNavigationViewController *>(
            Storyboard::instantiate(SceneName::OriginalNavigationViewController));
        const QString bare =
            QStringLiteral("%1/source/%2.html").arg(m_control.server().hostAndPort()).arg(kSourceArticle);
        nav->setUrl(bare);
        present(nav);
        auto *page = qobject_cast<OriginalWebViewController *>(nav->topViewController());
        QVERIFY(waitFor([&] { return page->noDataView() && page->noDataView()->isVisible(); }, 30000));
        QVERIFY(page->title().isEmpty());
    }

    // A failure shows the empty page on top; the next good load removes it.
    void failureShowsTheEmptyPageUntilALoadSucceeds()
    {
        auto *nav = qobject_cast<OriginalNavigationViewController *>(
            Storyboard::instantiate(SceneName::OriginalNavigationViewController));
        nav->setUrl(deadAddress());
        present(nav);
        auto *page = qobject_cast<OriginalWebViewController *>(nav->topViewController());
        QVERIFY(waitFor([&] { return page->noDataView() && page->noDataView()->isVisible(); }, 30000));
        QCOMPARE(page->noDataView()->aboutLabel()->text(), QStringLiteral("没有数据"));
        QCOMPARE(page->noDataView()->reminderLabel()->text(), QStringLiteral("请返回重试"));
        QVERIFY(!grabScreenshot(m_window.get(), QStringLiteral("source_page_failed")).isEmpty());
        QPointer<NoDataView> empty = page->noDataView();
        page->loadServerDocument(sourceUrl());
        QVERIFY(waitFor([&] { return !empty->isVisible(); }, 30000));
        // Reused by the next failure.
        page->loadServerDocument(deadAddress());
        QVERIFY(waitFor([&] { return empty->isVisible(); }, 30000));
        QCOMPARE(page->noDataView(), empty.data());
    }

    void advertPageKeepsItsTitle()
    {
        ViewController *screen = Storyboard::instantiate(SceneName::AdvertWebViewController);
        screen->setValue(QStringLiteral("url"), sourceUrl());
        screen->setValue(QStringLiteral("vcTitle"), QStringLiteral("广告"));
        auto *nav = new NavigationController(screen);
        present(nav);
        auto *page = qobject_cast<AdvertWebViewController *>(screen);
        QVERIFY(waitFor([&] { return page->webview()->url() == QUrl(sourceUrl()) && !page->webview()->isLoading(); },
                        30000));
        // A script of ours sent after the load ends is answered after anything the page asked for at its end.
        QVERIFY(scriptAnswer(page->webview(), QStringLiteral("document.title")).isValid());
        QCOMPARE(page->title(), QStringLiteral("广告"));
        QVERIFY(!page->myToolBar()->backgroundImage().isNull());
        QVERIFY(!grabScreenshot(m_window.get(), QStringLiteral("advert_page")).isEmpty());

        // A failure: the empty page below the toolbar.
        page->loadServerDocument(deadAddress());
        QVERIFY(waitFor([&] { return page->noDataView() && page->noDataView()->isVisible(); }, 30000));
        QVERIFY(page->noDataView()->geometry().bottom() < page->myToolBar()->geometry().top());
        QVERIFY(page->myToolBar()->isVisible());
        QCOMPARE(page->title(), QStringLiteral("广告"));
    }

    // A page whose renderer ends (killed, crashed, out of memory) would stay
    // blank for good: it shows its empty page, as at a failed load.
    void anEndedRendererShowsTheEmptyPage_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::newRow("source page") << QString(SceneName::OriginalWebViewController);
        QTest::newRow("advert page") << QString(SceneName::AdvertWebViewController);
    }
    void anEndedRendererShowsTheEmptyPage()
    {
        QFETCH(QString, scene);
        ViewController *screen = Storyboard::instantiate(scene);
        screen->setValue(QStringLiteral("url"), sourceUrl());
        present(new NavigationController(screen));
        auto *page = dynamic_cast<PlainWebPage *>(screen);
        QVERIFY(page);
        QVERIFY(waitFor([&] { return page->webview()->url() == QUrl(sourceUrl()) && !page->webview()->isLoading(); },
                        30000));
        QVERIFY(!page->noDataView() || !page->noDataView()->isVisible());
        const RendererProcess renderer(page->webview());
        QVERIFY(renderer.sendSignal(SIGKILL));
        QVERIFY(waitFor([&] { return page->noDataView() && page->noDataView()->isVisible(); }, 30000));
    }
};

LANYU_TEST(TestSourcePages)
#include "tst_source_pages.moc"
