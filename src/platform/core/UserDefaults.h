#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// Typed values by key, kept in one file of the sandbox
// (Library/Preferences/defaults.cbor). Every change is written through to the
// file at once, atomically (a link at the file's place goes as itself);
// synchronize() writes again when an earlier write failed. A change that
// would make the file larger than BoundedFile::recordMaxBytes() is not taken:
// the key keeps its value. A file that cannot be read as defaults (no regular
// file, larger than that bound, or damaged) starts them empty, and the next
// change replaces it. Safe to use from any thread.
class UserDefaults
{
public:
    // The defaults of the current sandbox home (a new home gives other defaults).
    static UserDefaults &standard();

    // Defaults kept in the given file; for tests and tools.
    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    QString filePath() const;

    // A null value for a missing key.
    QVariant objectForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QDateTime dateForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;
    bool containsKey(const QString &key) const;
    QVariantMap dictionaryRepresentation() const;

    // A null or invalid value removes the key.
    void setObject(const QVariant &value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setBool(bool value, const QString &key);
    void setDouble(double value, const QString &key);
    void removeObjectForKey(const QString &key);

    // True when everything set so far is in the file.
    bool synchronize();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
