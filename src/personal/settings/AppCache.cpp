#include "AppCache.h"

#include <QPointer>
#include <QTimer>

#include <utility>

// Placeholder until the measuring and clearing land: answers at once.
namespace AppCache {

void measure(QObject *context, std::function<void(qint64)> done)
{
    QTimer::singleShot(0, context, [done = std::move(done)] { done(0); });
}

void clear(QObject *context, AlsoDelete, std::function<void(bool)> done)
{
    QTimer::singleShot(0, context, [done = std::move(done)] { done(true); });
}

} // namespace AppCache
