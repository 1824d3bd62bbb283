#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <type_traits>

struct FileStamp;

// A record's typed key→value map, kept as Qt CBOR. A record class writes itself
// with `void encodeWithCoder(KeyedArchive &coder) const` and reads itself with
// `initWithCoder(const KeyedArchive &coder)` (returning void, or bool where it
// can refuse what it reads). Reading a key that is missing or of another type
// gives the type's empty value.
class KeyedArchive
{
public:
    KeyedArchive() = default;
    explicit KeyedArchive(const QCborMap &map)
        : m_map(map)
    {}

    void encodeObject(const QString &key, const QString &value);
    void encodeObject(const QString &key, const QByteArray &value);
    void encodeObject(const QString &key, const QDateTime &value);
    void encodeObject(const QString &key, const QStringList &value);
    void encodeObject(const QString &key, const KeyedArchive &value);
    void encodeObject(const QString &key, const QList<KeyedArchive> &value);
    // Any value Qt CBOR can hold (lists and maps of numbers and texts, for one).
    void encodeVariant(const QString &key, const QVariant &value);
    void encodeInt64(const QString &key, qint64 value);
    void encodeInteger(const QString &key, qint64 value) { encodeInt64(key, value); }
    void encodeBool(const QString &key, bool value);
    void encodeDouble(const QString &key, double value);

    bool containsValueForKey(const QString &key) const;
    QString decodeString(const QString &key) const;
    QByteArray decodeBytes(const QString &key) const;
    QDateTime decodeDateTime(const QString &key) const;
    QStringList decodeStringList(const QString &key) const;
    KeyedArchive decodeArchive(const QString &key) const;
    QList<KeyedArchive> decodeArchiveList(const QString &key) const;
    QVariant decodeVariant(const QString &key) const;
    qint64 decodeInt64(const QString &key) const;
    qint64 decodeInteger(const QString &key) const { return decodeInt64(key); }
    bool decodeBool(const QString &key) const;
    double decodeDouble(const QString &key) const;

    const QCborMap &map() const { return m_map; }
    bool operator==(const KeyedArchive &other) const { return m_map == other.m_map; }

    // The file's bytes, and back; nullopt for anything that is not a whole archive.
    QByteArray toFileData() const;
    static std::optional<KeyedArchive> fromFileData(const QByteArray &data);

private:
    QCborMap m_map;
};

namespace KeyedArchiver {

// Replaces the file at path atomically (a crash leaves the old or the new
// file, never a part of one; a link standing at path goes as itself, see
// FileWriter). Creates the file's folder when missing. An archive larger than
// BoundedFile::recordMaxBytes(), which would never be read back, is not
// written: false, and the file already there stays. With written, also the
// stamp of the file this call put there; none when it is not known (another
// writer replaced the file at once).
bool archiveRootObject(const KeyedArchive &archive, const QString &path, std::optional<FileStamp> *written = nullptr);
// nullopt when the file is missing, truncated or not an archive, and when it
// is no regular file or larger than BoundedFile::recordMaxBytes() (not read).
std::optional<KeyedArchive> unarchiveObjectWithFile(const QString &path);

// A list of records as one file: the archive's root is the list itself, kept
// under the key "root". Unreadable as a whole, the file reads as nullopt.
bool archiveRootList(const QList<KeyedArchive> &entries, const QString &path);
std::optional<QList<KeyedArchive>> unarchiveListWithFile(const QString &path);

template <typename T> bool archiveRootObject(const T &record, const QString &path)
{
    KeyedArchive coder;
    record.encodeWithCoder(coder);
    return archiveRootObject(coder, path);
}

template <typename T> std::optional<T> unarchiveObjectWithFile(const QString &path)
{
    const std::optional<KeyedArchive> coder = unarchiveObjectWithFile(path);
    if (!coder)
        return std::nullopt;
    T record{};
    if constexpr (std::is_same_v<decltype(record.initWithCoder(*coder)), bool>) {
        if (!record.initWithCoder(*coder))
            return std::nullopt;
    } else {
        record.initWithCoder(*coder);
    }
    return record;
}

template <typename T> bool archiveRootList(const QList<T> &records, const QString &path)
{
    QList<KeyedArchive> entries;
    entries.reserve(records.size());
    for (const T &record : records) {
        KeyedArchive entry;
        record.encodeWithCoder(entry);
        entries.append(entry);
    }
    return archiveRootList(entries, path);
}

// An entry the record refuses (initWithCoder returning false) is left out.
template <typename T> std::optional<QList<T>> unarchiveListWithFile(const QString &path)
{
    const std::optional<QList<KeyedArchive>> entries = unarchiveListWithFile(path);
    if (!entries)
        return std::nullopt;
    QList<T> records;
    for (const KeyedArchive &entry : *entries) {
        T record{};
        if constexpr (std::is_same_v<decltype(record.initWithCoder(entry)), bool>) {
            if (!record.initWithCoder(entry))
                continue;
        } else {
            record.initWithCoder(entry);
        }
        records.append(record);
    }
    return records;
}

} // namespace KeyedArchiver
