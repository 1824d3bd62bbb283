#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>

// What the reader may clear from the settings: the cached pictures (the image
// folder, the image loader's disk cache), the URL cache, the stored article
// bodies, the cached videos and the partial downloads. Collections, history,
// read-later marks, notes, the login and the settings are never touched.
//
// Both operations leave the main thread and hand each step to the object that
// owns it (the store's queue, the image loader, the URL cache); the answer
// comes back on the main thread, and not at all once `context` is gone.
namespace AppCache {

// Bytes in all six parts (the article bodies counted in bytes).
void measure(QObject *context, std::function<void(qint64 bytes)> done);

// What the clear does besides the caches: the settings screen deletes the
// stored adverts; the older settings source removes the stored articles that
// no collection, read-later mark or note keeps.
enum class AlsoDelete { Adverts, UnkeptArticles };

// Clears the caches in their order; `ok` is false when a step of the store
// failed (a missing folder is no failure).
void clear(QObject *context, AlsoDelete also, std::function<void(bool ok)> done);

// Megabytes of 1,048,576 bytes, as the rows show them.
inline double megabytes(qint64 bytes)
{
    return double(bytes) / 1048576.0;
}

} // namespace AppCache
