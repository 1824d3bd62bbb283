#include "personal/BSFailedIntegeralModel.h"

#include "personal/PersonalLog.h"
#include "platform/core/KeyedArchive.h"
#include "util/TQDocumentManager.h"

#include <QFileInfo>
#include <QMutex>

namespace {

const QString kTypeKey = QStringLiteral("type");
const QString kArticleIdKey = QStringLiteral("articleId");
// The archive's root is the list itself, kept under this one key.
const QString kListKey = QStringLiteral("root");

// Keeps each read-change-write of the archive whole.
QMutex archiveMutex;

QList<BSFailedIntegeralModel> readList(const QString &path, bool *fileFound = nullptr)
{
    QList<BSFailedIntegeralModel> list;
    const bool exists = QFileInfo::exists(path);
    if (fileFound)
        *fileFound = exists;
    if (!exists)
        return list;
    const std::optional<KeyedArchive> archive = KeyedArchiver::unarchiveObjectWithFile(path);
    if (!archive)
        return list;
    for (const KeyedArchive &entry : archive->decodeArchiveList(kListKey)) {
        BSFailedIntegeralModel record;
        if (record.initWithCoder(entry))
            list.append(record);
    }
    return list;
}

bool writeList(const QList<BSFailedIntegeralModel> &list, const QString &path)
{
    QList<KeyedArchive> entries;
    entries.reserve(list.size());
    for (const BSFailedIntegeralModel &record : list) {
        KeyedArchive entry;
        record.encodeWithCoder(entry);
        entries.append(entry);
    }
    KeyedArchive root;
    root.encodeObject(kListKey, entries);
    if (KeyedArchiver::archiveRootObject(root, path))
        return true;
    qCWarning(lcPersonal) << "the failed points awards could not be written";
    return false;
}

// One read-change-write of the whole archive; a missing or unreadable file is
// an empty list, and the list is written back in every case.
template <typename Change> bool changeList(Change change)
{
    QMutexLocker lock(&archiveMutex);
    const QString path = TQDocumentManager::getFailedIntegeralPath();
    QList<BSFailedIntegeralModel> list = readList(path);
    change(list);
    return writeList(list, path);
}

} // namespace

bool BSFailedIntegeralModel::insert(const BSFailedIntegeralModel &record)
{
    return changeList([&](QList<BSFailedIntegeralModel> &list) { list.append(record); });
}

bool BSFailedIntegeralModel::remove(const BSFailedIntegeralModel &record)
{
    return changeList([&](QList<BSFailedIntegeralModel> &list) { list.removeOne(record); });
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
