#pragma once

#include <QObject>
#include <QPointer>

// A delegate reference that is not retained. When the delegate is also a
// QObject (a screen, usually), its destruction clears the reference, so a
// view never calls into a dead delegate.
template <typename T> class WeakDelegate
{
public:
    void set(T *delegate)
    {
        m_raw = delegate;
        m_guard = dynamic_cast<QObject *>(delegate);
        m_guarded = m_guard != nullptr;
    }
    T *get() const { return m_guarded && !m_guard ? nullptr : m_raw; }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T *m_raw = nullptr;
    QPointer<QObject> m_guard;
    bool m_guarded = false;
};
