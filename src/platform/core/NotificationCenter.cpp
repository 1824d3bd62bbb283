/*
 * Keeps a list of observers, each with a token, an optional owner and name and object filters,
 * behind one mutex, and calls the matching ones when something is posted. addObserver hands out
 * increasing tokens and, when there is an owner, ties removal to the owner's destroyed signal.
 * Every removal goes through Private::removeIf, which clears the entry's shared active flag under
 * the lock. post copies the matching observers under the lock, calls them after releasing it, and
 * skips any whose flag was cleared in between.
 */
#include "platform/core/NotificationCenter.h"

#include <QMutex>
#include <QPointer>

#include <atomic>
#include <vector>

namespace {
QVariant objectVariant(const QObject *object)
{
    // The const_cast is needed to store the pointer as a QObject*. A null object becomes an
    // invalid QVariant, which every filter here treats as "any object" through isNull().
    return object ? QVariant::fromValue(const_cast<QObject *>(object)) : QVariant();
}

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// QVariant's own == converts between texts and numbers; a filter must not
// take the text "1" for the number 1. Numbers of different widths still match.
bool sameObject(const QVariant &observed, const QVariant &posted)
{
    if (observed.metaType() != posted.metaType() && !(isNumber(observed) && isNumber(posted)))
        return false;
    return observed == posted;
}
} // namespace

struct NotificationCenter::Private
{
    struct Entry
    {
        // Never 0 for a stored entry, since nextToken starts at 1. That lets 0 mean "nothing
        // added" and lets removeObserver(Token) ignore it.
        NotificationCenter::Token token = 0;
        // The raw address stays usable for matching in removeObserver after the QPointer beside it
        // has gone null.
        const QObject *ownerKey = nullptr;
        QPointer<const QObject> owner;
        QString name;
        QVariant object;
        std::shared_ptr<NotificationCenter::Observer> observer;
        // Shared with the copies post() takes, so a removal during a post stops calls that are
        // still pending.
        std::shared_ptr<std::atomic<bool>> active;
        QMetaObject::Connection ownerGone;
    };

    QMutex mutex;
    std::vector<Entry> entries;
    NotificationCenter::Token nextToken = 1;

    // The connections are only collected under the mutex and are disconnected after it is
    // released.
    template <typename Pred> void removeIf(Pred pred)
    {
        std::vector<QMetaObject::Connection> connections;
        {
            QMutexLocker lock(&mutex);
            for (auto it = entries.begin(); it != entries.end();) {
                if (pred(*it)) {
                    *it->active = false;
                    connections.push_back(it->ownerGone);
                    it = entries.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const QMetaObject::Connection &c : connections)
            QObject::disconnect(c);
    }
};

NotificationCenter &NotificationCenter::defaultCenter()
{
    // A function-local static, built on first use; C++ makes its initialisation thread-safe.
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter()
    : d(std::make_unique<Private>())
{}

NotificationCenter::~NotificationCenter()
{
    // Disconnecting every destroyed connection matters here: each one captures the raw Private
    // pointer that is about to be freed.
    d->removeIf([](const Private::Entry &) { return true; });
}

NotificationCenter::Token NotificationCenter::addObserver(const QObject *owner, const QString &name,
                                                          const QVariant &object, Observer observer)
{
    // An empty std::function stores nothing and returns token 0.
    if (!observer)
        return 0;
    Private::Entry entry;
    entry.ownerKey = owner;
    entry.owner = owner;
    entry.name = name;
    entry.object = object;
    entry.observer = std::make_shared<Observer>(std::move(observer));
    entry.active = std::make_shared<std::atomic<bool>>(true);
    QMutexLocker lock(&d->mutex);
    // Taken under the lock, so concurrent adds never get the same token.
    entry.token = d->nextToken++;
    const Token token = entry.token;
    if (owner) {
        // Direct: the entry must be gone before the owner's memory is reused.
        Private *p = d.get();
        // Capturing the raw Private pointer holds only because removeIf and the destructor
        // disconnect this connection before Private goes away.
        entry.ownerGone = QObject::connect(owner, &QObject::destroyed, [p, token] {
            p->removeIf([token](const Private::Entry &e) { return e.token == token; });
        });
    }
    d->entries.push_back(std::move(entry));
    return token;
}

NotificationCenter::Token NotificationCenter::addObserver(const QObject *owner, const QString &name,
                                                          const QObject *object, Observer observer)
{
    return addObserver(owner, name, objectVariant(object), std::move(observer));
}

void NotificationCenter::removeObserver(Token token)
{
    if (token)
        d->removeIf([token](const Private::Entry &e) { return e.token == token; });
}

void NotificationCenter::removeObserver(const QObject *owner)
{
    if (owner)
        d->removeIf([owner](const Private::Entry &e) { return e.ownerKey == owner; });
}

void NotificationCenter::removeObserver(const QObject *owner, const QString &name, const QVariant &object)
{
    if (!owner)
        return;
    // An empty name or a null object widens the match. For example, (owner, "", {}) removes
    // everything of owner, just like removeObserver(owner).
    d->removeIf([&](const Private::Entry &e) {
        return e.ownerKey == owner && (name.isEmpty() || e.name == name) &&
               (object.isNull() || sameObject(e.object, object));
    });
}

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const QString &name, const QObject *object, const QVariantMap &userInfo)
{
    post(Notification{name, objectVariant(object), userInfo});
}

void NotificationCenter::post(const Notification &notification)
{
    struct Call
    {
        std::shared_ptr<Observer> observer;
        std::shared_ptr<std::atomic<bool>> active;
    };
    std::vector<Call> calls;
    {
        QMutexLocker lock(&d->mutex);
        for (const Private::Entry &e : d->entries) {
            // An entry added with an empty name and a null object passes both filters for every
            // post.
            if (!e.name.isEmpty() && e.name != notification.name)
                continue;
            if (!e.object.isNull() && !sameObject(e.object, notification.object))
                continue;
            if (e.ownerKey && e.owner.isNull())
                continue; // owner on its way out
            calls.push_back({e.observer, e.active});
        }
    }
    // Outside the lock: observers may add, remove and post. One removed by an
    // earlier observer of this post is no longer called.
    for (const Call &call : calls) {
        if (*call.active)
            (*call.observer)(notification);
    }
}
