/*
 * Holds the process-wide store in a mutex-guarded slot that is filled lazily. The keychain store
 * loads its backend from a library module on first use, tries that at most once, then forwards
 * each call to it. When the module or its entry is missing, every call answers NoService. The
 * in-memory store guards its hash and availability flag with one mutex.
 */
#include "platform/services/CredentialStore.h"

#include "platform/core/LibraryModule.h"

#include <QMutexLocker>

namespace {

LibraryModule &keychainModule()
{
    // A function-local static, built on the first call and shared by every keychain store in the
    // process.
    static LibraryModule module(LANYU_KEYCHAIN_MODULE_FILE, LANYU_KEYCHAIN_ENTRY, "no secret can be kept");
    return module;
}

CredentialStore::Result withoutModule()
{
    return {CredentialStore::Status::NoService, QString(),
            QStringLiteral("the keyring cannot be reached: the keychain module did not load")};
}

QMutex sharedMutex;
std::shared_ptr<CredentialStore> &sharedSlot()
{
    static std::shared_ptr<CredentialStore> store;
    return store;
}

} // namespace

QString CredentialStore::noServiceText()
{
    return QStringLiteral("no keyring service is running (secret service or KWallet)");
}

std::shared_ptr<CredentialStore> CredentialStore::shared()
{
    QMutexLocker lock(&sharedMutex);
    // An empty slot, at start or after setShared(nullptr), gets a fresh keychain store. Callers
    // hold their own shared_ptr copy, so a store that is replaced lives on until they drop it.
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

KeychainCredentialStore::~KeychainCredentialStore() = default;

CredentialStore *KeychainCredentialStore::backend()
{
    QMutexLocker lock(&m_mutex);
    // The flag is set before the load, so a failed load is never retried and later calls get null.
    // Doing this under the lock means concurrent first calls build only one backend.
    if (!m_backendMade) {
        m_backendMade = true;
        if (const auto entry = keychainModule().entry<LanyuKeychainEntry>())
            m_backend.reset(entry(m_service, m_timeoutMs));
    }
    return m_backend.get();
}

CredentialStore::Result KeychainCredentialStore::readSecret(const QString &key)
{
    CredentialStore *store = backend();
    return store ? store->readSecret(key) : withoutModule();
}

CredentialStore::Result KeychainCredentialStore::writeSecret(const QString &key, const QString &secret)
{
    CredentialStore *store = backend();
    return store ? store->writeSecret(key, secret) : withoutModule();
}

CredentialStore::Result KeychainCredentialStore::removeSecret(const QString &key)
{
    CredentialStore *store = backend();
    return store ? store->removeSecret(key) : withoutModule();
}

CredentialStore::Result MemoryCredentialStore::unavailable() const
{
    return Result{Status::NoService, QString(), noServiceText()};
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
    // A default Result is Status::Ok with an empty value and errorText.
    return Result();
}

CredentialStore::Result MemoryCredentialStore::removeSecret(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (!m_available)
        return unavailable();
    // Removing an absent key changes nothing and still returns Ok.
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
    // Returns a copy taken under the lock, so it can be read without racing writers.
    return m_secrets;
}
