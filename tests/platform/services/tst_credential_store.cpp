/*
 * Tests CredentialStore through its in-memory and keychain variants. The memory store covers read,
 * write and remove results, removing a secret twice, and refusing writes with NoService while it
 * is marked unavailable. The shared-store test shows that setShared swaps the process-wide
 * instance and that passing nullptr falls back to a KeychainCredentialStore. The keychain test
 * points the D-Bus session bus at a missing socket and checks that the failure is quick, gives a
 * reason, and leaves the secret nowhere under LANYU_HOME.
 */
#include "platform/services/CredentialStore.h"
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTest>

class TestCredentialStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void memoryStoreKeepsSecrets()
    {
        MemoryCredentialStore store;
        QCOMPARE(store.readSecret("systemPwd").status, CredentialStore::Status::NotFound);
        QVERIFY(store.writeSecret("systemPwd", "s3cret").ok());
        QCOMPARE(store.readSecret("systemPwd").value, QStringLiteral("s3cret"));
        QVERIFY(store.removeSecret("systemPwd").ok());
        QVERIFY(store.removeSecret("systemPwd").ok()); // nothing there: still fine
        QCOMPARE(store.readSecret("systemPwd").status, CredentialStore::Status::NotFound);

        // While the store is unavailable, a write is answered with NoService and a non-empty error
        // text.
        store.setAvailable(false);
        const CredentialStore::Result refused = store.writeSecret("systemPwd", "s3cret");
        QCOMPARE(refused.status, CredentialStore::Status::NoService);
        QVERIFY(!refused.errorText.isEmpty());
        // The refused write stored nothing, so the failed status is not hiding a write that
        // actually happened.
        QVERIFY(store.contents().isEmpty());
    }

    void sharedStoreCanBeReplaced()
    {
        auto memory = std::make_shared<MemoryCredentialStore>();
        CredentialStore::setShared(memory);
        QCOMPARE(CredentialStore::shared().get(), memory.get());
        CredentialStore::setShared(nullptr);
        // After setShared(nullptr), shared() is not empty: it hands out a KeychainCredentialStore
        // again.
        QVERIFY(dynamic_cast<KeychainCredentialStore *>(CredentialStore::shared().get()));
    }

    // Test machines run no keyring service: the real store must say so
    // quickly, and must not have put the secret anywhere on disk.
    void keychainWithoutServiceFailsClearly()
    {
        const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // A bus path that cannot exist makes every keyring call fail; the original value is saved
        // so it can be restored.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lanyu-test-bus");
        KeychainCredentialStore store(QStringLiteral("lanyu-reader-test"), 5000);
        QElapsedTimer timer;
        timer.start();
        const CredentialStore::Result written = store.writeSecret("systemPwd", "plain-text-never");
        const CredentialStore::Result read = store.readSecret("systemPwd");
        // The variable is restored before any QCOMPARE, because a failing check returns from the
        // test and would otherwise leave the broken bus address in place for later tests.
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);
        QCOMPARE(written.status, CredentialStore::Status::NoService);
        QCOMPARE(read.status, CredentialStore::Status::NoService);
        QVERIFY(written.errorText.contains("keyring"));
        QVERIFY2(!written.errorText.isEmpty(), "a failure comes with its reason");
        // The error text must not echo the secret it failed to store.
        QVERIFY(!written.errorText.contains("plain-text-never"));
        // The 12000 ms bound covers the write and the read together.
        QVERIFY(timer.elapsed() < 12000);

        // Every file under LANYU_HOME, in every subfolder, is read to show that the secret was not
        // written to disk in place of the keyring.
        QDirIterator it(qEnvironmentVariable("LANYU_HOME"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("plain-text-never"), qPrintable(file.fileName()));
        }
    }
};

LANYU_TEST(TestCredentialStore)
#include "tst_credential_store.moc"
