#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

// One notification as observers receive it. The object may be anything a
// QVariant holds: a QObject pointer, a number, a text or a record.
struct Notification
{
    QString name;
    QVariant object;
    QVariantMap userInfo;

    // The object as a QObject of type T, or null.
    template <typename T> T *objectAs() const { return qobject_cast<T *>(object.value<QObject *>()); }
};

// Posting and observing named notifications. post() calls the matching
// observers synchronously on the posting thread, in the order they were added.
// Observers added with an owner are removed when the owner is destroyed.
// Safe to use from any thread; an observer that lives on one thread and is
// posted to from another must take care of its own data.
class NotificationCenter
{
public:
    using Observer = std::function<void(const Notification &)>;
    using Token = quint64;

    static NotificationCenter &defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    // An empty name observes every name; a null object observes every object.
    // Otherwise the posted object must compare equal to the given one.
    Token addObserver(const QObject *owner, const QString &name, const QVariant &object, Observer observer);
    // The same for a QObject sender.
    Token addObserver(const QObject *owner, const QString &name, const QObject *object, Observer observer);

    void removeObserver(Token token);
    // Every observer of owner.
    void removeObserver(const QObject *owner);
    // The observers of owner for name (all names when empty) and object (all when null).
    void removeObserver(const QObject *owner, const QString &name, const QVariant &object = {});

    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});
    void post(const QString &name, const QObject *object, const QVariantMap &userInfo = {});
    void post(const Notification &notification);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
