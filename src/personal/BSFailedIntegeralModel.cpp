/*
 * Keeps the points awards that could not be delivered in one archive file, as a list of score type
 * and article id pairs. Each insert and remove reads the whole list, changes it and writes it back
 * while holding one mutex. The replay's read takes the same mutex, so it never meets a change that
 * is only half done.
 */
#include "personal/BSFailedIntegeralModel.h"

#include "personal/PersonalLog.h"
#include "platform/core/KeyedArchive.h"
#include "util/TQDocumentManager.h"

#include <QFileInfo>
#include <QMutex>

namespace {

const QString kTypeKey = QStringLiteral("type");
const QString kArticleIdKey = QStringLiteral("articleId");

// Keeps each read-change-write of the archive whole.
QMutex archiveMutex;

QList<BSFailedIntegeralModel> readList(const QString &path, bool *fileFound = nullptr)
{
    // fileFound separates a missing file from an unreadable one, since both give an empty list.
    const bool exists = QFileInfo::exists(path);
    if (fileFound)
        *fileFound = exists;
    if (!exists)
        return {};
    return KeyedArchiver::unarchiveListWithFile<BSFailedIntegeralModel>(path).value_or(QList<BSFailedIntegeralModel>());
}

bool writeList(const QList<BSFailedIntegeralModel> &list, const QString &path)
{
    if (KeyedArchiver::archiveRootList(list, path))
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
    // Nothing checks for an equal entry, so the same award failing twice is kept twice, and each
    // answered replay removes one of them.
    return changeList([&](QList<BSFailedIntegeralModel> &list) { list.append(record); });
}

bool BSFailedIntegeralModel::remove(const BSFailedIntegeralModel &record)
{
    // removeOne drops only the first entry equal to record. When no entry is equal, the list stays
    // as it was but is still written.
    return changeList([&](QList<BSFailedIntegeralModel> &list) { list.removeOne(record); });
}

std::optional<QList<BSFailedIntegeralModel>> BSFailedIntegeralModel::getFailedModelList()
{
    QMutexLocker lock(&archiveMutex);
    bool fileFound = false;
    QList<BSFailedIntegeralModel> list = readList(TQDocumentManager::getFailedIntegeralPath(), &fileFound);
    // Only a missing file gives nullopt. A file that exists but cannot be read comes back as an
    // empty list.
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
