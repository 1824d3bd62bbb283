#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

// The protected store for secrets (the own-account password): a key → secret
// map kept by the desktop's keyring service. Calls block until the store has
// answered and may be made from any thread. Where no keyring service runs, a
// call fails with NoService: there is no plain-text fallback.
class CredentialStore
{
public:
    enum class Status { Ok, NotFound, NoService, Denied, Failed };

    struct Result
    {
        Status status = Status::Ok;
        QString value;     // the secret read; empty otherwise
        QString errorText; // what went wrong, for logs and messages; never holds the secret
        bool ok() const { return status == Status::Ok; }
    };

    virtual ~CredentialStore() = default;

    virtual Result readSecret(const QString &key) = 0;
    virtual Result writeSecret(const QString &key, const QString &secret) = 0;
    // Removing a key that holds nothing is no error.
    virtual Result removeSecret(const QString &key) = 0;

    // The app's store: the keyring store unless a test installed another.
    static std::shared_ptr<CredentialStore> shared();
    static void setShared(std::shared_ptr<CredentialStore> store); // null: back to the keyring store

    // The error text of a store without a keyring service.
    static QString noServiceText();
};

// QtKeychain (the secret service or KWallet) under one service name. QtKeychain
// lives in the keychain module (src/keychain), loaded at the first call;
// without it every call fails with NoService.
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(const QString &service = QStringLiteral("lanyu-reader"), int timeoutMs = 10000);
    ~KeychainCredentialStore() override;

    Result readSecret(const QString &key) override;
    Result writeSecret(const QString &key, const QString &secret) override;
    Result removeSecret(const QString &key) override;

private:
    CredentialStore *backend();

    QString m_service;
    int m_timeoutMs;
    QMutex m_mutex;
    bool m_backendMade = false;
    std::unique_ptr<CredentialStore> m_backend;
};

// The keychain module's entry: the store on QtKeychain.
#define LANYU_KEYCHAIN_ENTRY "lanyuKeychainStore"
using LanyuKeychainEntry = CredentialStore *(*)(const QString &service, int timeoutMs);

// In memory, for tests: setAvailable(false) makes it answer like a desktop
// without a keyring service.
class MemoryCredentialStore : public CredentialStore
{
public:
    Result readSecret(const QString &key) override;
    Result writeSecret(const QString &key, const QString &secret) override;
    Result removeSecret(const QString &key) override;

    void setAvailable(bool available);
    QHash<QString, QString> contents() const;

private:
    Result unavailable() const;

    mutable QMutex m_mutex;
    QHash<QString, QString> m_secrets;
    bool m_available = true;
};
