#pragma once

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <functional>

namespace Store {

// The tag of a call whose result nobody on screen waits for: its block, if
// it has one, runs whatever has died by then.
struct NoOwner
{
    explicit constexpr NoOwner() = default;
};
inline constexpr NoOwner noOwner{};

// Who the result block of an asynchronous store call belongs to. The block
// is dropped when its owner has died before the result arrives, so it never
// runs on a screen that has gone. Every such call names one: a live object,
// or noOwner. A literal null does not compile; a pointer that is null at run
// time is an owner that has already gone, and its block is dropped.
class Owner
{
public:
    Owner(const QObject *owner) // NOLINT(google-explicit-constructor): `this` at the call site
        : m_owner(owner)
        , m_owned(true)
    {}
    Owner(NoOwner) // NOLINT(google-explicit-constructor): `Store::noOwner` at the call site
        : m_owned(false)
    {}
    Owner(std::nullptr_t) = delete;

    // Runs fn later on the main thread, unless the owner has died by then.
    // Taken on the caller's thread, while the owner is surely alive.
    void deliver(std::function<void()> fn) const;

private:
    QPointer<const QObject> m_owner;
    bool m_owned;
};

} // namespace Store
