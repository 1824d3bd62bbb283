// The keychain module, liblanyu-keychain.so: the only code that links
// QtKeychain (and through it the secret service's libraries). The platform
// loads it with the first secret read or written.
#include "platform/services/CredentialStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcCredentials, "lanyu.credentials")

namespace {

// QtKeychain talks to the secret service or KWallet over the session bus; where
// neither can be reached it fails without a useful reason, so look first.
bool keyringServiceReachable()
{
    // No session bus, or no bus interface, counts as no keyring.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Activatable names count too, since such a service starts on its first call.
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
    // Without a keyring the job never starts, and the result carries the no-service text.
    if (!keyringServiceReachable()) {
        qCWarning(lcCredentials) << "keyring:" << CredentialStore::noServiceText();
        return CredentialStore::Result{CredentialStore::Status::NoService, QString(), CredentialStore::noServiceText()};
    }
    // The job lives on the caller's stack, so it must not delete itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false); // a secret never lands in a plain file
    // The loop ends at the job's finished signal or at the timeout, whichever comes first.
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // A job that finished inside start() must not enter the loop. A quit() called before exec() is
    // lost, so the loop would wait out the whole timeout.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    CredentialStore::Result result;
    if (!finished) {
        result.status = CredentialStore::Status::NoService;
        result.errorText = QStringLiteral("the keyring service did not answer");
    } else {
        // Maps QtKeychain's errors onto CredentialStore statuses; errors not listed count as
        // Failed.
        switch (job.error()) {
        case QKeychain::NoError:
            break;
        case QKeychain::EntryNotFound:
            result.status = CredentialStore::Status::NotFound;
            break;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
            result.status = CredentialStore::Status::NoService;
            result.errorText = CredentialStore::noServiceText();
            break;
        case QKeychain::AccessDenied:
        case QKeychain::AccessDeniedByUser:
            result.status = CredentialStore::Status::Denied;
            break;
        default:
            result.status = CredentialStore::Status::Failed;
            break;
        }
        // The job's own error string fills in wherever no text was set above.
        if (result.errorText.isEmpty() && job.error() != QKeychain::NoError)
            result.errorText = job.errorString();
    }
    // A missing entry is an ordinary answer, not worth a warning.
    if (result.status != CredentialStore::Status::Ok && result.status != CredentialStore::Status::NotFound)
        qCWarning(lcCredentials) << "keyring:" << result.errorText;
    return result;
}

class QtKeychainStore : public CredentialStore
{
public:
    QtKeychainStore(const QString &service, int timeoutMs)
        : m_service(service)
        , m_timeoutMs(timeoutMs)
    {}

    Result readSecret(const QString &key) override;
    Result writeSecret(const QString &key, const QString &secret) override;
    Result removeSecret(const QString &key) override;

private:
    QString m_service;
    int m_timeoutMs;
};

CredentialStore::Result QtKeychainStore::readSecret(const QString &key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    Result result = runJob(job, m_timeoutMs);
    // The secret is copied only on success; on any failure the value stays empty.
    if (result.ok())
        result.value = job.textData();
    return result;
}

CredentialStore::Result QtKeychainStore::writeSecret(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job, m_timeoutMs);
}

CredentialStore::Result QtKeychainStore::removeSecret(const QString &key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    Result result = runJob(job, m_timeoutMs);
    // A key that is already absent counts as removed, so the default result replaces NotFound.
    if (result.status == Status::NotFound)
        result = Result();
    return result;
}

} // namespace

// C linkage keeps the symbol's name plain, so the module loader can look it up by name.
extern "C" Q_DECL_EXPORT CredentialStore *lanyuKeychainStore(const QString &service, int timeoutMs)
{
    return new QtKeychainStore(service, timeoutMs);
}
