/*
 * Keeps the failed points awards in one archive file and lets callers append, remove and read
 * them. Every change goes through changeList, which takes archiveMutex, reads the whole list from
 * the path TQDocumentManager gives, applies a lambda to a local copy and hands it to writeList.
 * writeList trims the copy to its newest maxEntries, archives it and calls the test observer while
 * the lock is still held. getFailedModelList takes the same lock, so a read never sees a change
 * half done. Each record archives as two keyed integers.
 */
#include "common/BSFailedIntegeralModel.h"

#include "common/CommonLog.h"
#include "platform/core/KeyedArchive.h"
#include "util/TQDocumentManager.h"

#include <QFileInfo>
#include <QMutex>

namespace {

const QString kTypeKey = QStringLiteral("type");
const QString kArticleIdKey = QStringLiteral("articleId");

// Keeps each read-change-write of the archive whole.
QMutex archiveMutex;
// The observer runs inside writeList with archiveMutex held; QMutex is not recursive, so an
// observer that calls insert, remove or setWriteObserver would block forever.
std::function<void()> writeObserver; // guarded by archiveMutex

// fileFound lets getFailedModelList tell a missing file (none) from an undecodable one; both give
// an empty list here.
QList<BSFailedIntegeralModel> readList(const QString &path, bool *fileFound = nullptr)
{
    const bool exists = QFileInfo::exists(path);
    if (fileFound)
        *fileFound = exists;
    if (!exists)
        return {};
    // A decode failure becomes an empty list, so the next change overwrites the unreadable file
    // with only what that change adds.
    return KeyedArchiver::unarchiveListWithFile<BSFailedIntegeralModel>(path).value_or(QList<BSFailedIntegeralModel>());
}

// Renders entries as "type/articleId" joined by spaces, e.g. {2,15} and {3,0} give "2/15 3/0";
// used only by the drop warning.
QString describe(const QList<BSFailedIntegeralModel> &list)
{
    QStringList entries;
    entries.reserve(list.size());
    for (const BSFailedIntegeralModel &entry : list)
        entries << QStringLiteral("%1/%2").arg(entry.type).arg(entry.articleId);
    return entries.join(QLatin1Char(' '));
}

// Called with archiveMutex held.
bool writeList(QList<BSFailedIntegeralModel> list, const QString &path)
{
    // Appends go to the end, so the front holds the oldest: with 1003 entries and maxEntries 1000,
    // the first 3 are dropped and indices 3 to 1002 are kept.
    if (list.size() > BSFailedIntegeralModel::maxEntries) {
        const QList<BSFailedIntegeralModel> dropped = list.first(list.size() - BSFailedIntegeralModel::maxEntries);
        list.remove(0, dropped.size());
        qCWarning(lcCommon).noquote() << QStringLiteral("the retry archive keeps the newest %1 failed points "
                                                        "awards; dropped the %2 oldest (type/article): %3")
                                             .arg(BSFailedIntegeralModel::maxEntries)
                                             .arg(dropped.size())
                                             .arg(describe(dropped));
    }
    const bool written = KeyedArchiver::archiveRootList(list, path);
    if (!written)
        qCWarning(lcCommon) << "the failed points awards could not be written";
    // The observer is called whether or not the write succeeded.
    if (writeObserver)
        writeObserver();
    return written;
}

// One read-change-write of the whole archive; a missing or unreadable file is
// an empty list, and the list is written back in every case.
template <typename Change> bool changeList(Change change)
{
    QMutexLocker lock(&archiveMutex);
    const QString path = TQDocumentManager::getFailedIntegeralPath();
    QList<BSFailedIntegeralModel> list = readList(path);
    // The lambda changes a local copy; nothing reaches the file until writeList.
    change(list);
    return writeList(list, path);
}

} // namespace

bool BSFailedIntegeralModel::insert(const BSFailedIntegeralModel &record)
{
    // Appending to a full archive of 1000 keeps 1000: the new record stays and the oldest is
    // dropped.
    return changeList([&](QList<BSFailedIntegeralModel> &list) { list.append(record); });
}

bool BSFailedIntegeralModel::remove(const BSFailedIntegeralModel &record)
{
    // With several equal entries only the first goes; with none, the list is still written,
    // trimmed.
    return changeList([&](QList<BSFailedIntegeralModel> &list) { list.removeOne(record); });
}

bool BSFailedIntegeralModel::removeEach(const QList<BSFailedIntegeralModel> &records)
{
    return changeList([&](QList<BSFailedIntegeralModel> &list) {
        // Two equal records in the argument remove two stored copies.
        for (const BSFailedIntegeralModel &record : records)
            list.removeOne(record);
    });
}

QList<BSFailedIntegeralModel> BSFailedIntegeralModel::newest(const QList<BSFailedIntegeralModel> &list)
{
    // The same trim writeList applies, without writing: 1200 entries give the last 1000.
    return list.size() > maxEntries ? list.last(maxEntries) : list;
}

void BSFailedIntegeralModel::setWriteObserver(std::function<void()> observer)
{
    QMutexLocker lock(&archiveMutex);
    writeObserver = std::move(observer);
}

std::optional<QList<BSFailedIntegeralModel>> BSFailedIntegeralModel::getFailedModelList()
{
    QMutexLocker lock(&archiveMutex);
    bool fileFound = false;
    QList<BSFailedIntegeralModel> list = readList(TQDocumentManager::getFailedIntegeralPath(), &fileFound);
    if (!fileFound)
        return std::nullopt;
    return list;
}

void BSFailedIntegeralModel::encodeWithCoder(KeyedArchive &coder) const
{
    coder.encodeInteger(kTypeKey, type);
    coder.encodeInt64(kArticleIdKey, articleId);
}

bool BSFailedIntegeralModel::initWithCoder(const KeyedArchive &coder)
{
    // An entry without a score type is not an award.
    if (!coder.containsValueForKey(kTypeKey))
        return false;
    type = coder.decodeInteger(kTypeKey);
    articleId = coder.decodeInt64(kArticleIdKey);
    return true;
}
