#pragma once

#include "net/CheckVersionHelper.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "store/ArticlesHelper.h"
#include "store/VqDBManager.h"
#include "support/ScreenDriver.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <memory>

namespace library {

// Waits until the store's queue has run everything asked of it so far.
inline void drainStore()
{
    bool done = false;
    ArticlesHelper().findArticlesById(0, Store::noOwner, [&](const ArticlesPtr &) { done = true; });
    if (!lanyu::test::waitFor([&] { return done; }, 10000))
        qFatal("the store's queue did not answer");
}

inline void clearArticles()
{
    ArticlesHelper().operationWithSql(QStringLiteral("DELETE FROM articles"), {}, Store::noOwner);
    drainStore();
}

struct Marks
{
    QDateTime collected;
    QDateTime readLater;
    QDateTime read;
};

// A stored article with its marks written straight into the store.
inline ArticlesPtr storeArticle(qint64 id, const QString &title, const QDateTime &publish, const Marks &marks,
                                const QString &html = QString())
{
    auto a = Articles::create();
    a->id = id;
    a->articleId = id;
    a->title = title;
    a->publish = publish;
    a->sourceName = QStringLiteral("澜屿晨报");
    a->channelId = 1;
    a->html = html;
    ArticlesHelper helper;
    helper.addArticles(a, Store::noOwner);
    if (!html.isEmpty())
        helper.updateArticles(a, Store::noOwner);
    a->iscollect = marks.collected;
    a->isreadlater = marks.readLater;
    a->hasRead = marks.read;
    if (marks.collected.isValid())
        helper.update(a, QStringLiteral("iscollect"), Store::noOwner);
    if (marks.readLater.isValid())
        helper.update(a, QStringLiteral("isreadlater"), Store::noOwner);
    if (marks.read.isValid())
        helper.update(a, QStringLiteral("hasread"), Store::noOwner);
    drainStore();
    return a;
}

// The stored row as the store has it once its queue is through.
inline ArticlesPtr stored(qint64 id)
{
    drainStore();
    return ArticlesHelper().findArticlesById(id);
}

// The reading page opens without its newcomer overlay (the subject of its own tests).
inline void skipReadingPageGuide()
{
    UserDefaults::standard().setInteger(CheckVersionHelper::createAppVersion().toLongLong(),
                                        DetailViewController::appearVersionKey());
}

inline QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A phone window whose navigation stack has a plain screen at its root.
struct Stack
{
    std::unique_ptr<Window> window;
    QPointer<NavigationController> nav;

    explicit Stack(QSize screen = Window::defaultScreenSize())
        : window(std::make_unique<Window>(screen))
    {
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    template <typename Screen> Screen *push(const QString &scene)
    {
        auto *screen = qobject_cast<Screen *>(Storyboard::instantiate(scene));
        if (screen)
            nav->pushViewController(screen, false);
        return screen;
    }
    // The library screen pushed, once its list has been read.
    template <typename Screen> Screen *open(const QString &scene)
    {
        Screen *screen = push<Screen>(scene);
        lanyu::test::waitFor([&] { return screen->activityIndicator() && !screen->activityIndicator()->isVisible(); });
        return screen;
    }
    ViewController *top() const { return nav->topViewController(); }
};

// The titles the table shows, section by section ("day: title, title").
inline QStringList shownRows(TableView *table, const std::function<QString(TableViewCell *)> &titleOf)
{
    QStringList rows;
    for (const IndexPath &path : table->indexPathsForVisibleRows())
        rows << QStringLiteral("%1/%2 %3")
                    .arg(path.section)
                    .arg(path.row)
                    .arg(titleOf(table->cellForRowAtIndexPath(path)));
    return rows;
}

// Swipes the row open and presses its delete button.
inline bool swipeDelete(TableView *table, const IndexPath &path)
{
    table->showDeleteButtonForRowAtIndexPath(path, false);
    QPushButton *button = table->deleteButton();
    if (!lanyu::test::waitFor([&] { return button && button->isVisible(); }))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Presses a button of the alert on screen (0 cancel, 1 confirm).
inline bool answerAlert(Window *window, int index)
{
    QPushButton *button = nullptr;
    if (!lanyu::test::waitFor([&] {
            button = window->findChild<QPushButton *>(QStringLiteral("alertButton%1").arg(index));
            return button && button->isVisible();
        }))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

} // namespace library
