#pragma once

#include "ReadingFixture.h"
#include "net/CheckVersionHelper.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "reading/detail/DetailWebViewPool.h"
#include "store/VqDBManager.h"
#include "support/ScreenDriver.h"
#include "support/ServerControl.h"
#include "ui/SceneNames.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <memory>

// Articles of the sample server: channel 1 ("要闻" in the default channel
// rows), the first with a picture and a source page, the tenth a video.
constexpr qint64 kArticle = 3000001001LL;
constexpr qint64 kVideoArticle = 3000001010LL;
constexpr int kLoadTimeout = 60000;

inline ArticlesPtr record(qint64 id, qint64 channelId = 1, qint64 type = 0)
{
    auto a = Articles::create();
    a->id = id;
    a->articleId = id;
    a->channelId = channelId;
    a->type = type;
    a->publish = QDateTime::currentDateTime().addSecs(-3600);
    return a;
}

// A stored row complete enough to show without a request.
inline void storeCompleteRow(qint64 id, const QString &title, const QString &html)
{
    auto row = record(id);
    row->title = title;
    row->html = html;
    row->sourceName = QStringLiteral("澜屿晨报");
    ArticlesHelper().addArticles(row, Store::noOwner);
    ArticlesHelper().updateArticles(row, Store::noOwner);
    QTRY_VERIFY(storedArticle(id) && !storedArticle(id)->html.isEmpty());
}

// The server answers the next body request (1023) with an article of this
// title, summary and body, whichever article it asks for.
inline bool answerNextBody(ServerControl &control, const QString &title, const QString &summary, const QString &html)
{
    const QJsonObject item{{"content", html},
                           {"title", title},
                           {"summary", summary},
                           {"date", QDateTime::currentDateTime().addSecs(-600).toString("yyyyMMddHHmmss")},
                           {"sourceName", QStringLiteral("澜屿晨报")},
                           {"source", 1},
                           {"channelId", 1},
                           {"url", QString()}};
    return control.fault(
        {{"kind", "body"}, {"msgCode", 1023}, {"body", QJsonObject{{"articleDetailList", QJsonArray{item}}}}});
}

// What a class of page tests sets up once: the store, the sample server,
// and the newcomer overlay already seen in this version.
inline bool startPageTests(ServerControl &control)
{
    VqDBManager::defaultDBManager()->createDB();
    if (!control.start())
        return false;
    UserDefaults::standard().setInteger(CheckVersionHelper::createAppVersion().toLongLong(),
                                        DetailViewController::appearVersionKey());
    return true;
}

// The sample server has had a request for the path.
inline bool requested(ServerControl &control, const QString &path)
{
    const QJsonArray requests = control.requests();
    return std::any_of(requests.begin(), requests.end(),
                       [&](const QJsonValue &entry) { return entry[QLatin1String("path")].toString() == path; });
}

inline QVariant scriptIn(WebView *webView, const QString &js)
{
    QVariant result;
    bool done = false;
    webView->evaluateJavaScript(js, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    lanyu::test::waitFor([&] { return done; }, 20000);
    return result;
}

inline DetailViewController *pushPage(NavigationController *nav, const ArticlesPtr &article)
{
    auto *page = qobject_cast<DetailViewController *>(Storyboard::instantiate(SceneName::DetailViewController));
    page->setOutArticles(article);
    nav->pushViewController(page, false);
    return page;
}

// The page has laid its body out, and the body's first paragraph reads `text`.
inline bool showsFirstParagraph(const QPointer<DetailViewController> &page, const QString &text)
{
    return lanyu::test::waitFor([&] { return page && !page->relateView()->isHidden(); }, kLoadTimeout) &&
           scriptIn(page->webView(), QStringLiteral("document.getElementsByTagName('p')[0].textContent")).toString() ==
               text;
}

// A phone window with a navigation stack, the page pushed on it.
struct OpenPage
{
    std::unique_ptr<Window> window;
    QPointer<DetailViewController> page;

    explicit OpenPage(const ArticlesPtr &article, QSize screen = Window::defaultScreenSize())
        : window(std::make_unique<Window>(screen))
    {
        auto *home = new ViewController;
        auto *nav = new NavigationController(home);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        page = qobject_cast<DetailViewController *>(Storyboard::instantiate(SceneName::DetailViewController));
        page->setValue(QStringLiteral("outArticles"), QVariant::fromValue(article));
        nav->pushViewController(page, false);
    }
    NavigationController *nav() const { return static_cast<NavigationController *>(window->rootViewController()); }
    // The finished load has laid the page out.
    bool waitForLoad() const
    {
        return lanyu::test::waitFor([this] { return page && !page->relateView()->isHidden(); }, kLoadTimeout);
    }
    bool showsEmptyState() const { return page->noContentView() && page->noContentView()->isVisible(); }
    QVariant script(const QString &js) const { return scriptIn(page->webView(), js); }
    // Closes the page; its web view, once its renderer has answered, waits
    // in the window for the next article. Null when that never comes.
    QPointer<WebView> closeToSpare()
    {
        const QPointer<WebView> closed = page->webView();
        nav()->popViewController(false);
        const bool waiting = lanyu::test::waitFor(
            [&] { return !page && DetailWebViewPool::readySpare(window.get()) == closed.data(); }, kLoadTimeout);
        return waiting ? closed : QPointer<WebView>();
    }
};
