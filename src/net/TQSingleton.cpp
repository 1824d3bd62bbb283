#include "net/TQSingleton.h"

#include "platform/core/DispatchQueue.h"

#include <QCoreApplication>
#include <QMutex>

#include <utility>

namespace {
QMutex instanceMutex;
TQSingleton *instance = nullptr;

// The sign-in queue's thread must end while Qt is still up, so the singleton
// goes with the application object rather than with the static destructors.
void destroyInstance()
{
    TQSingleton *dying = nullptr;
    {
        QMutexLocker lock(&instanceMutex);
        std::swap(dying, instance);
    }
    delete dying; // waits for a running sign-in; must not hold the lock meanwhile
}
} // namespace

TQSingleton::TQSingleton()
    : m_signInSerialQueue(std::make_unique<DispatchQueue>(QStringLiteral("tessioSignInQueue")))
{}

TQSingleton::~TQSingleton() = default;

TQSingleton *TQSingleton::share()
{
    QMutexLocker lock(&instanceMutex);
    if (!instance) {
        instance = new TQSingleton;
        qAddPostRoutine(destroyInstance);
    }
    return instance;
}
