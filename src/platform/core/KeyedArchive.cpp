/*
 * Keeps typed values in one CBOR map. For a file, that map is wrapped in an outer map that names
 * the format and version and holds it under a root key. Writing goes through FileWriter::replace
 * with BoundedFile's record bound, and reading checks the same bound before decoding, so an
 * archive too large to read back is never written. A list of records is stored as one archive
 * whose root holds an array of maps under "root".
 */
#include "platform/core/KeyedArchive.h"

#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriter.h"

#include <QCborArray>
#include <QCborValue>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcArchive, "lanyu.platform.archive")

namespace {
const QString kFormatKey = QStringLiteral("$archiver");
const QString kFormatName = QStringLiteral("KeyedArchive");
const QString kVersionKey = QStringLiteral("$version");
const QString kRootKey = QStringLiteral("$root");
constexpr qint64 kVersion = 1;
} // namespace

void KeyedArchive::encodeObject(const QString &key, const QString &value)
{
    m_map.insert(key, value);
}

void KeyedArchive::encodeObject(const QString &key, const QByteArray &value)
{
    m_map.insert(key, value);
}

void KeyedArchive::encodeObject(const QString &key, const QDateTime &value)
{
    // An invalid date removes the key instead of being stored, so decodeDateTime later gives an
    // invalid QDateTime for the missing value.
    if (value.isValid())
        m_map.insert(key, QCborValue(value));
    else
        m_map.remove(key);
}

void KeyedArchive::encodeObject(const QString &key, const QStringList &value)
{
    m_map.insert(key, QCborArray::fromStringList(value));
}

void KeyedArchive::encodeObject(const QString &key, const KeyedArchive &value)
{
    m_map.insert(key, value.m_map);
}

void KeyedArchive::encodeObject(const QString &key, const QList<KeyedArchive> &value)
{
    QCborArray array;
    for (const KeyedArchive &item : value)
        array.append(item.m_map);
    m_map.insert(key, array);
}

void KeyedArchive::encodeVariant(const QString &key, const QVariant &value)
{
    // An invalid variant removes the key, and decodeVariant turns the missing key back into an
    // invalid QVariant.
    if (value.isValid())
        m_map.insert(key, QCborValue::fromVariant(value));
    else
        m_map.remove(key);
}

void KeyedArchive::encodeInt64(const QString &key, qint64 value)
{
    m_map.insert(key, value);
}

void KeyedArchive::encodeBool(const QString &key, bool value)
{
    m_map.insert(key, value);
}

void KeyedArchive::encodeDouble(const QString &key, double value)
{
    m_map.insert(key, value);
}

bool KeyedArchive::containsValueForKey(const QString &key) const
{
    return m_map.contains(key);
}

QString KeyedArchive::decodeString(const QString &key) const
{
    return m_map.value(key).toString();
}

QByteArray KeyedArchive::decodeBytes(const QString &key) const
{
    return m_map.value(key).toByteArray();
}

QDateTime KeyedArchive::decodeDateTime(const QString &key) const
{
    return m_map.value(key).toDateTime();
}

QStringList KeyedArchive::decodeStringList(const QString &key) const
{
    QStringList list;
    const QCborArray array = m_map.value(key).toArray();
    for (const QCborValue &v : array)
        list.append(v.toString());
    return list;
}

KeyedArchive KeyedArchive::decodeArchive(const QString &key) const
{
    return KeyedArchive(m_map.value(key).toMap());
}

QList<KeyedArchive> KeyedArchive::decodeArchiveList(const QString &key) const
{
    QList<KeyedArchive> list;
    const QCborArray array = m_map.value(key).toArray();
    for (const QCborValue &v : array)
        list.append(KeyedArchive(v.toMap()));
    return list;
}

QVariant KeyedArchive::decodeVariant(const QString &key) const
{
    const QCborValue v = m_map.value(key);
    // value() on a missing key gives an undefined CBOR value, which is mapped to an invalid
    // QVariant rather than converted.
    return v.isUndefined() ? QVariant() : v.toVariant();
}

qint64 KeyedArchive::decodeInt64(const QString &key) const
{
    const QCborValue v = m_map.value(key);
    // A value stored as a double reads back converted to an integer, truncated toward zero: 2.9
    // gives 2.
    return v.isDouble() ? qint64(v.toDouble()) : v.toInteger();
}

bool KeyedArchive::decodeBool(const QString &key) const
{
    return m_map.value(key).toBool();
}

double KeyedArchive::decodeDouble(const QString &key) const
{
    const QCborValue v = m_map.value(key);
    // An integer value reads back as its double: encodeInt64(k, 3) then decodeDouble(k) gives 3.0.
    return v.isInteger() ? double(v.toInteger()) : v.toDouble();
}

QByteArray KeyedArchive::toFileData() const
{
    QCborMap file;
    file.insert(kFormatKey, kFormatName);
    file.insert(kVersionKey, kVersion);
    file.insert(kRootKey, m_map);
    return QCborValue(file).toCbor();
}

std::optional<KeyedArchive> KeyedArchive::fromFileData(const QByteArray &data)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(data, &error);
    // The parse must use every byte: a parse error, trailing bytes after a whole value, or a top
    // level that is not a map all give nullopt.
    if (error.error != QCborError::NoError || error.offset != data.size() || !value.isMap())
        return std::nullopt;
    const QCborMap file = value.toMap();
    // Only the format name and the root's type are checked; the version key is written but not
    // compared here.
    if (file.value(kFormatKey).toString() != kFormatName || !file.value(kRootKey).isMap())
        return std::nullopt;
    return KeyedArchive(file.value(kRootKey).toMap());
}

bool KeyedArchiver::archiveRootObject(const KeyedArchive &archive, const QString &path,
                                      std::optional<FileStamp> *written)
{
    // mkpath's result is not checked; only replace's result decides the return.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!FileWriter::replace(path, archive.toFileData(),
                             {.maxBytes = BoundedFile::recordMaxBytes(), .written = written}, &error)) {
        qCWarning(lcArchive).noquote() << "cannot write archive" << QFileInfo(path).fileName() + ":" << error;
        return false;
    }
    return true;
}

std::optional<KeyedArchive> KeyedArchiver::unarchiveObjectWithFile(const QString &path)
{
    QString refusal;
    const std::optional<QByteArray> data = BoundedFile::read(path, BoundedFile::recordMaxBytes(), &refusal);
    // A refusal and missing data are separate: a refusal is logged when set, and then missing data
    // alone gives nullopt.
    if (!refusal.isEmpty())
        qCWarning(lcArchive).noquote() << "archive" << QFileInfo(path).fileName() << "is" << refusal
                                       << "and is read as no record";
    if (!data)
        return std::nullopt;
    std::optional<KeyedArchive> archive = KeyedArchive::fromFileData(*data);
    if (!archive)
        qCWarning(lcArchive) << "undecodable archive read as no record:" << QFileInfo(path).fileName();
    return archive;
}

namespace {

const QString kListRootKey = QStringLiteral("root");

} // namespace

bool KeyedArchiver::archiveRootList(const QList<KeyedArchive> &entries, const QString &path)
{
    KeyedArchive root;
    // The list is put under kListRootKey in a fresh archive; unarchiveListWithFile reads the same
    // key, so an empty list round-trips as an empty array.
    root.encodeObject(kListRootKey, entries);
    return archiveRootObject(root, path);
}

std::optional<QList<KeyedArchive>> KeyedArchiver::unarchiveListWithFile(const QString &path)
{
    const std::optional<KeyedArchive> root = unarchiveObjectWithFile(path);
    if (!root)
        return std::nullopt;
    // A root without the key, or with a value there that is not an array, gives an empty list
    // rather than nullopt.
    return root->decodeArchiveList(kListRootKey);
}
