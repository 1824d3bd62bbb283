/*
 * The defaults live in one QCborMap behind a mutex, loaded once from the file at construction and
 * written back whole after each accepted change. Typed getters read one value under the lock and
 * convert loosely between CBOR types; every setter goes through Private::set, which undoes an
 * oversize change before writing. A failed write leaves dirty set, and synchronize() retries only
 * then. standard() hands out one instance per preferences path.
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Sandbox.h"

#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>

Q_LOGGING_CATEGORY(lcDefaults, "lanyu.platform.defaults")

struct UserDefaults::Private
{
    QString path;
    mutable QMutex mutex;
    QCborMap values;
    // True after a failed write; the map then holds changes the file lacks.
    bool dirty = false;

    void load()
    {
        QString refusal;
        // The read is bounded like every later write; refusal is filled when the file is turned
        // down, and in that case or when it is missing the map stays empty.
        const std::optional<QByteArray> data = BoundedFile::read(path, BoundedFile::recordMaxBytes(), &refusal);
        if (!refusal.isEmpty())
            qCWarning(lcDefaults).noquote() << "the defaults file is" << refusal << "and is not read; starting empty";
        if (!data)
            return;
        QCborParserError error;
        const QCborValue value = QCborValue::fromCbor(*data, &error);
        // Damaged or non-map content starts empty and is left on disk until the next change
        // replaces it.
        if (error.error != QCborError::NoError || !value.isMap()) {
            qCWarning(lcDefaults) << "unreadable defaults file; starting empty";
            return;
        }
        values = value.toMap();
    }

    // Called with the mutex held.
    bool write(const QByteArray &data)
    {
        // The folder is made first, so the first change in a fresh home can be written.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString error;
        // Written with the same bound it is read back at, so load() never refuses what was written
        // here.
        if (!FileWriter::replace(path, data, {.maxBytes = BoundedFile::recordMaxBytes()}, &error)) {
            qCWarning(lcDefaults).noquote() << "cannot write defaults:" << error;
            // The change stays in the map, so reads see it though the file does not.
            dirty = true;
            return false;
        }
        dirty = false;
        return true;
    }

    bool write() { return write(QCborValue(values).toCbor()); }

    QCborValue get(const QString &key) const
    {
        QMutexLocker lock(&mutex);
        return values.value(key);
    }

    // A change that would make the file larger than it is read back at is
    // not taken: the key keeps its value, and the file what it holds.
    void set(const QString &key, const QCborValue &value)
    {
        QMutexLocker lock(&mutex);
        const QCborValue before = values.value(key);
        // Undefined or null removes the key; removing a missing key still rewrites the file.
        if (value.isUndefined() || value.isNull())
            values.remove(key);
        else
            values.insert(key, value);
        const QByteArray data = QCborValue(values).toCbor();
        // The bound applies to the whole serialised map; an undefined before means the key was
        // absent, so it is removed again.
        if (data.size() > BoundedFile::recordMaxBytes()) {
            qCWarning(lcDefaults).noquote() << "the defaults with" << key << "set would take" << data.size()
                                            << "bytes, more than they are read back at; the change is not kept";
            if (before.isUndefined())
                values.remove(key);
            else
                values.insert(key, before);
            return;
        }
        // Failure shows only in dirty, which synchronize() reports.
        write(data);
    }
};

UserDefaults &UserDefaults::standard()
{
    // One instance per defaults file, so that each sandbox home has its own.
    static QMutex mutex;
    static QHash<QString, UserDefaults *> instances;
    // The path is taken anew on each call, so a changed home gets its own instance while earlier
    // ones stay alive.
    const QString path = Sandbox::preferencesDirectory() + QStringLiteral("/defaults.cbor");
    QMutexLocker lock(&mutex);
    // A reference into the hash, so the new instance is stored in place.
    UserDefaults *&instance = instances[path];
    if (!instance)
        instance = new UserDefaults(path); // lives for the process, like the platform's own
    return *instance;
}

UserDefaults::UserDefaults(const QString &filePath)
    : d(std::make_unique<Private>())
{
    d->path = filePath;
    d->load();
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const
{
    return d->path;
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    const QCborValue value = d->get(key);
    return value.isUndefined() ? QVariant() : value.toVariant();
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QCborValue value = d->get(key);
    // Numbers become text (3 gives "3", 2.5 gives "2.5"); any other non-string gives an empty
    // string.
    if (value.isInteger())
        return QString::number(value.toInteger());
    if (value.isDouble())
        return QString::number(value.toDouble());
    return value.toString();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QCborValue value = d->get(key);
    // Doubles are cut toward zero (2.9 gives 2); strings are parsed ("12" gives 12, "abc" gives
    // 0); a missing key gives 0.
    if (value.isDouble())
        return qint64(value.toDouble());
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isString())
        return value.toString().toLongLong();
    return value.toInteger();
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QCborValue value = d->get(key);
    if (value.isInteger())
        return value.toInteger() != 0;
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        const QString text = value.toString().toLower();
        // "YES", "True" and "-3" give true; "no", "0" and "" give false.
        return text == QLatin1String("yes") || text == QLatin1String("true") || text.toLongLong() != 0;
    }
    return value.toBool();
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QCborValue value = d->get(key);
    if (value.isInteger())
        return double(value.toInteger());
    if (value.isString())
        return value.toString().toDouble();
    return value.toDouble();
}

QDateTime UserDefaults::dateForKey(const QString &key) const
{
    // Only a CBOR date-time converts; anything else gives an invalid date.
    return d->get(key).toDateTime();
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    return d->get(key).toByteArray();
}

bool UserDefaults::containsKey(const QString &key) const
{
    QMutexLocker lock(&d->mutex);
    return d->values.contains(key);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QMutexLocker lock(&d->mutex);
    return d->values.toVariantMap();
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    // An invalid or null variant becomes an undefined value, which set() treats as removal.
    d->set(key, value.isValid() && !value.isNull() ? QCborValue::fromVariant(value) : QCborValue());
}

void UserDefaults::setInteger(qint64 value, const QString &key)
{
    d->set(key, QCborValue(value));
}

void UserDefaults::setBool(bool value, const QString &key)
{
    d->set(key, QCborValue(value));
}

void UserDefaults::setDouble(double value, const QString &key)
{
    d->set(key, QCborValue(value));
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    d->set(key, QCborValue());
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&d->mutex);
    // With nothing pending it returns true without touching the file; otherwise the whole map is
    // written again.
    return !d->dirty || d->write();
}
