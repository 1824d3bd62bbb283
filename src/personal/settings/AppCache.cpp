#include "AppCache.h"

#include "net/LocalUrlCache.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Sandbox.h"
#include "platform/services/ImageLoader.h"
#include "store/AdvertisementHelper.h"
#include "store/ArticlesHelper.h"
#include "store/ImageCacheHelper.h"
#include "store/VqDBManager.h"
#include "util/TQDocumentManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QLoggingCategory>
#include <QPointer>

#include <atomic>
#include <memory>

namespace AppCache {

namespace {

Q_LOGGING_CATEGORY(lcCache, "lanyu.personal.cache")

using Next = std::function<void()>;
// A step starts its work where it belongs and calls next on the main thread
// once it is done.
using Step = std::function<void(const Next &next)>;

// Runs fn on the main thread, unless context has gone by then.
void onMain(const QPointer<QObject> &context, std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [context, fn = std::move(fn)] {
            if (context)
                fn();
        },
        Qt::QueuedConnection);
}

// The steps one after another, each begun on the main thread; nothing more
// runs once context has gone.
void runSteps(const QPointer<QObject> &context, const std::shared_ptr<QList<Step>> &steps, int index,
              const Next &finished)
{
    if (!context)
        return;
    if (index >= steps->size()) {
        finished();
        return;
    }
    const Step &step = steps->at(index);
    step([context, steps, index, finished] { runSteps(context, steps, index + 1, finished); });
}

// Work for the thread pool, then next.
Step onPool(const QPointer<QObject> &context, std::function<void()> work)
{
    return [context, work = std::move(work)](const Next &next) {
        Dispatch::global([context, work, next] {
            work();
            onMain(context, next);
        });
    };
}

// A task on the store's serial database queue, which owns the connection the
// tables are changed through; a failed task clears ok.
Step onStore(const QPointer<QObject> &context, std::function<bool(SqliteDatabase &)> task,
             const std::shared_ptr<std::atomic<bool>> &ok)
{
    return [context, task = std::move(task), ok](const Next &next) {
        VqDBManager::defaultDBManager()->dbQueue()->inDatabaseAsync([context, task, ok, next](SqliteDatabase &db) {
            if (!task(db))
                ok->store(false);
            onMain(context, next);
        });
    };
}

QString imageFolder()
{
    return TQDocumentManager::imageCachePath();
}

QString videoFolder()
{
    return TQDocumentManager::videoCachePath();
}

QString incompleteFolder()
{
    return TQDocumentManager::incompleteDownloadPath();
}

// A folder that is not there is already clear; a link standing for one goes
// as a link, and what it points to stays.
void removeFolder(const QString &path)
{
    if (!Sandbox::removeTree(path))
        qCWarning(lcCache).noquote() << "could not remove all of" << path;
}

} // namespace

void measure(QObject *context, std::function<void(qint64)> done)
{
    const QPointer<QObject> guard(context);
    auto total = std::make_shared<std::atomic<qint64>>(0);
    // Read on the main thread, which owns the URL cache.
    const QString urlCacheFolder = LocalUrlCache::shared()->diskCachePath();
    auto steps = std::make_shared<QList<Step>>();
    *steps << onPool(guard,
                     [total, urlCacheFolder] {
                         qint64 bytes = Sandbox::folderSize(imageFolder()) + Sandbox::folderSize(videoFolder()) +
                                        Sandbox::folderSize(incompleteFolder());
                         if (!urlCacheFolder.isEmpty())
                             bytes += Sandbox::folderSize(urlCacheFolder);
                         *total += bytes;
                     })
           <<
        [guard, total](const Next &next) {
            ImageLoader::shared()->diskUsage(guard, [total, next](qint64 bytes) {
                *total += bytes;
                next();
            });
        }
           << [guard, total](const Next &next) {
                  VqDBManager::defaultDBManager()->dbQueue()->inDatabaseAsync([guard, total, next](SqliteDatabase &db) {
                      *total += ArticlesHelper::getSizeByColumn(db, QStringLiteral("html"));
                      onMain(guard, next);
                  });
              };
    runSteps(guard, steps, 0, [total, done = std::move(done)] { done(total->load()); });
}

void clear(QObject *context, AlsoDelete also, std::function<void(bool)> done)
{
    const QPointer<QObject> guard(context);
    auto ok = std::make_shared<std::atomic<bool>>(true);
    auto steps = std::make_shared<QList<Step>>();
    *steps << [guard](const Next &next) { ImageLoader::shared()->clearDisk(guard, next); } <<
        [](const Next &next) {
            // The URL cache belongs to the main thread, where steps begin.
            LocalUrlCache::shared()->removeAllResponses();
            next();
        }
           << onStore(
                  guard, [](SqliteDatabase &db) { return ImageCacheHelper::deleteAllImageCache(db); }, ok)
           << onPool(guard, [] { removeFolder(imageFolder()); })
           << onStore(
                  guard, [](SqliteDatabase &db) { return ArticlesHelper::updateClearHtml(db); }, ok);
    if (also == AlsoDelete::Adverts)
        *steps << onStore(
            guard, [](SqliteDatabase &db) { return AdvertisementHelper::deleteAllAdvertisement(db); }, ok);
    else
        *steps << onStore(
            guard, [](SqliteDatabase &db) { return ArticlesHelper::deleteOldArticle(db); }, ok);
    *steps << onPool(guard, [] {
        removeFolder(videoFolder());
        removeFolder(incompleteFolder());
    });
    runSteps(guard, steps, 0, [ok, done = std::move(done)] {
        if (!ok->load())
            qCWarning(lcCache) << "a step of the store failed while clearing the cache";
        done(ok->load());
    });
}

} // namespace AppCache
