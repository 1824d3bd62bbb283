#include "platform/services/CredentialStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QTimer>

#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcCredentials, "lanyu.credentials")

namespace {

QMutex sharedMutex;
std::shared_ptr<CredentialStore> &sharedSlot()
{
    static std::shared_ptr<CredentialStore> store;
    return store;
}

const QString NoServiceText = QStringLiteral("no keyring service is running (secret service or KWallet)");

// QtKeychain talks to the secret service or KWallet over the session bus; where
// neither can be reached it fails without a useful reason, so look first.
bool keyringServiceReachable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    QStringList names = bus.interface()->registeredServiceNames().value();
    names += bus.interface()->activatableServiceNames().value();
    static const QStringList keyrings{QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
                                      QStringLiteral("org.kde.kwalletd5"), QStringLiteral("org.kde.kwalletd")};
    for (const QString &name : keyrings) {
        if (names.contains(name))
            return true;
    }
    return false;
}

// Runs a keychain job to its end on the calling thread.
CredentialStore::Result runJob(QKeychain::Job &job, int timeoutMs)
{
    if (!keyringServiceReachable()) {
        qCWarning(lcCredentials) << "keyring:" << NoServiceText;
        return CredentialStore::Result{CredentialStore::Status::NoService, QString(), NoServiceText};
    }
    job.setAutoDelete(false);
    job.setInsecureFallback(false); // a secret never lands in a plain file
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    CredentialStore::Result result;
    if (!finished) {
        result.status = CredentialStore::Status::NoService;
        result.errorText = QStringLiteral("the keyring service did not answer");
    } else {
        switch (job.error()) {
        case QKeychain::NoError:
            break;
        case QKeychain::EntryNotFound:
            result.status = CredentialStore::Status::NotFound;
            break;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
            result.status = CredentialStore::Status::NoService;
            result.errorText = NoServiceText;
            break;
        case QKeychain::AccessDenied:
        case QKeychain::AccessDeniedByUser:
            result.status = CredentialStore::Status::Denied;
            break;
        default:
            result.status = CredentialStore::Status::Failed;
            break;
        }
        if (result.errorText.isEmpty() && job.error() != QKeychain::NoError)
            result.errorText = job.errorString();
    }
    if (result.status != CredentialStore::Status::Ok && result.status != CredentialStore::Status::NotFound)
        qCWarning(lcCredentials) << "keyring:" << result.errorText;
    return result;
}

} // namespace

std::shared_ptr<CredentialStore> CredentialStore::shared()
{
    QMutexLocker lock(&sharedMutex);
    if (!sharedSlot())
        sharedSlot() = std::make_shared<KeychainCredentialStore>();
    return sharedSlot();
}

void CredentialStore::setShared(std::shared_ptr<CredentialStore> store)
{
    QMutexLocker lock(&sharedMutex);
    sharedSlot() = std::move(store);
}

KeychainCredentialStore::KeychainCredentialStore(const QString &service, int timeoutMs)
    : m_service(service)
    , m_timeoutMs(timeoutMs)
{}

CredentialStore::Result KeychainCredentialStore::readSecret(const QString &key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    Result result = runJob(job, m_timeoutMs);
    if (result.ok())
        result.value = job.textData();
    return result;
}

CredentialStore::Result KeychainCredentialStore::writeSecret(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job, m_timeoutMs);
}

CredentialStore::Result KeychainCredentialStore::removeSecret(const QString &key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    Result result = runJob(job, m_timeoutMs);
    if (result.status == Status::NotFound)
        result = Result();
    return result;
}

CredentialStore::Result MemoryCredentialStore::unavailable() const
{
    return Result{Status::NoService, QString(), NoServiceText};
}

CredentialStore::Result MemoryCredentialStore::readSecret(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (!m_available)
        return unavailable();
    const auto it = m_secrets.constFind(key);
    if (it == m_secrets.constEnd())
        return Result{Status::NotFound, QString(), QString()};
    return Result{Status::Ok, *it, QString()};
}

CredentialStore::Result MemoryCredentialStore::writeSecret(const QString &key, const QString &secret)
{
    QMutexLocker lock(&m_mutex);
    if (!m_available)
        return unavailable();
    m_secrets.insert(key, secret);
    return Result();
}

CredentialStore::Result MemoryCredentialStore::removeSecret(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (!m_available)
        return unavailable();
    m_secrets.remove(key);
    return Result();
}

void MemoryCredentialStore::setAvailable(bool available)
{
    QMutexLocker lock(&m_mutex);
    m_available = available;
}

QHash<QString, QString> MemoryCredentialStore::contents() const
{
    QMutexLocker lock(&m_mutex);
    return m_secrets;
}
