#pragma once

#include "ReadingFixture.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "support/ScreenDriver.h"
#include "support/ServerControl.h"
#include "ui/SceneNames.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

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
};
