#pragma once

#include "store/ArticlesHelper.h"
#include "store/VqDBManager.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <type_traits>

// A database of its own in a temporary folder, with every table created.
class StoreFixture
{
public:
    explicit StoreFixture(bool createTables = true)
        : manager(std::make_unique<VqDBManager>(dir.filePath("pemlo.sqlite")))
    {
        if (createTables)
            manager->createDB();
    }

    QTemporaryDir dir;
    std::unique_ptr<VqDBManager> manager;

    // A row as the server would give it.
    static ArticlesPtr article(qint64 id, qint64 channelId = 7, const QDateTime &publish = {},
                               const QString &title = {})
    {
        auto a = Articles::create();
        a->id = id;
        a->articleId = id;
        a->channelId = channelId;
        a->publish = publish;
        a->title = title.isNull() ? QStringLiteral("标题 %1").arg(id) : title;
        a->url = QStringLiteral("http://127.0.0.1/newss/%1.jhtml").arg(id);
        return a;
    }
};

// Runs an asynchronous call and waits (on the main thread's event loop) for
// the one value its block delivers.
template <typename T>
std::remove_cvref_t<T> awaitResult(const std::function<void(std::function<void(T)>)> &call, int timeoutMs = 5000)
{
    std::remove_cvref_t<T> result{};
    bool delivered = false;
    call([&](T value) {
        result = value;
        delivered = true;
    });
    if (!QTest::qWaitFor([&] { return delivered; }, timeoutMs))
        qFatal("no result within %d ms", timeoutMs);
    return result;
}

inline ArticlesList awaitList(const std::function<void(ArticlesHelper::ListBlock)> &call)
{
    return awaitResult<const ArticlesList &>(call);
}

inline bool awaitFlag(const std::function<void(ArticlesHelper::BoolBlock)> &call)
{
    return awaitResult<bool>(call);
}

inline QList<qint64> idsOf(const ArticlesList &list)
{
    QList<qint64> ids;
    for (const ArticlesPtr &a : list)
        ids.append(a->id);
    return ids;
}
