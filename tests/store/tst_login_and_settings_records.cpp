/*
 * Tests the two archived records, the login record UserInfo and SettingValue. They check that
 * fields survive the archive file, that a password left by older builds is gone after the next
 * write, and that an undecodable file reads as no record. They also check that the in-memory copy
 * is reused until the file changes on disk, and that updates from two threads both land. One
 * MemoryCredentialStore is installed as the shared credential store for the whole class, and init
 * deletes both archive files so each test starts from no record.
 */
#include "platform/core/KeyedArchive.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/CredentialStore.h"
#include "store/SettingValue.h"
#include "store/UserInfo.h"
#include "support/FileOpenWatch.h"
#include "support/TestRegistry.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

namespace {

// Writes the archive of a record with this session straight into the file,
// as a writer other than UserInfo would.
bool writeInPlace(const QString &sessionId)
{
    // Builds the archive bytes without calling writeUserInfo, so any copy UserInfo keeps in memory
    // is not told of the change. It returns true only when the open succeeds and a nonzero byte
    // count is written.
    UserInfo record;
    record.sessionId = sessionId;
    KeyedArchive coder;
    record.encodeWithCoder(coder);
    QFile file(UserInfo::archivePath());
    return file.open(QIODevice::WriteOnly) && file.write(coder.toFileData()) > 0;
}

} // namespace

// m_store lives for the whole test object and is shared by every test. Tests that make it
// unavailable set it back to available before checking it.
class TestLoginAndSettingsRecords : public QObject
{
    Q_OBJECT
    std::shared_ptr<MemoryCredentialStore> m_store = std::make_shared<MemoryCredentialStore>();

private Q_SLOTS:
    // The store is installed before any test runs and removed at the end, so other test classes in
    // the same run don't see this in-memory store.
    void initTestCase() { CredentialStore::setShared(m_store); }
    void cleanupTestCase() { CredentialStore::setShared(nullptr); }
    void init()
    {
        // Each test starts with neither archive present, which is why both round-trip tests first
        // expect an empty read.
        QFile::remove(UserInfo::archivePath());
        QFile::remove(SettingValue::archivePath());
    }

    void userInfoRoundTrip()
    {
        QVERIFY(!UserInfo::readUserInfo());
        UserInfo record;
        record.userId = QStringLiteral("1024");
        record.sessionId = QStringLiteral("S-1");
        record.loginStaus = UserInfo::LoginSystem;
        record.inclusive = 3;
        // This value is past the 32-bit range, so it checks that fans is archived and read back as
        // a 64-bit number.
        record.fans = 5000000000LL;
        record.userName = QStringLiteral("小屿");
        record.weiboExpirationDate = QDateTime::fromSecsSinceEpoch(1700000000);
        record.qqUID = QStringLiteral("qq-1");
        record.systemUserId = QStringLiteral("reader");
        record.systemUID = QStringLiteral("77");
        QVERIFY(UserInfo::writeUserInfo(record));

        const std::optional<UserInfo> back = UserInfo::readUserInfo();
        QVERIFY(back);
        QCOMPARE(back->userId, record.userId);
        QCOMPARE(back->sessionId, record.sessionId);
        // The compare pins the stored number of LoginSystem, the same 50 that the older-build
        // archive below writes.
        QCOMPARE(back->loginStaus, 50);
        QCOMPARE(back->inclusive, 3);
        QCOMPARE(back->fans, 5000000000LL);
        QCOMPARE(back->userName, record.userName);
        QCOMPARE(back->weiboExpirationDate, record.weiboExpirationDate);
        // Fields left unset must come back null rather than as an empty or zero value.
        QVERIFY(back->qqExpirationDate.isNull()); // never set stays none
        QVERIFY(back->weiboUID.isNull());
        QCOMPARE(back->qqUID, record.qqUID);
        QCOMPARE(back->systemUserId, record.systemUserId);
        QCOMPARE(back->systemUID, record.systemUID);
    }

    // A password older builds left, in the archive or in the credential
    // store, is deleted at the next write of the record, whoever writes it.
    void oldPasswordGoesAtTheNextWrite_data()
    {
        QTest::addColumn<bool>("inArchive");
        QTest::addColumn<bool>("inStore");
        QTest::addColumn<bool>("storeAvailable");
        QTest::newRow("archive") << true << false << true;
        QTest::newRow("credential store") << false << true << true;
        QTest::newRow("both") << true << true << true;
        QTest::newRow("archive, no store service") << true << false << false;
    }
    void oldPasswordGoesAtTheNextWrite()
    {
        QFETCH(bool, inArchive);
        QFETCH(bool, inStore);
        QFETCH(bool, storeAvailable);
        // Clearing the removal flag and the stored secret means every data row starts as though no
        // old password was ever removed.
        UserDefaults::standard().removeObjectForKey(QLatin1String(UserInfo::oldPasswordRemovedKey));
        m_store->removeSecret(UserInfo::passwordCredentialKey());
        if (inStore)
            QVERIFY(m_store->writeSecret(UserInfo::passwordCredentialKey(), QStringLiteral("old-secret")).ok());
        // The keys are written by hand, including systemPwd, to imitate an older build's file that
        // UserInfo itself never writes.
        KeyedArchive old; // as an older build wrote it
        old.encodeObject(QStringLiteral("systemUserId"), QStringLiteral("reader88"));
        old.encodeObject(QStringLiteral("systemUID"), QStringLiteral("reader88"));
        if (inArchive)
            old.encodeObject(QStringLiteral("systemPwd"), QStringLiteral("old-secret"));
        old.encodeInt64(QStringLiteral("loginStaus"), 50);
        QVERIFY(KeyedArchiver::archiveRootObject(old, UserInfo::archivePath()));
        // hadStoredPassword follows only the systemPwd key in the archive, so it is false for the
        // "credential store" row even though a secret is stored there.
        QCOMPARE(UserInfo::readUserInfo()->hadStoredPassword, inArchive);

        // The store is unreachable only during the update, so the checks below can still read its
        // contents.
        m_store->setAvailable(storeAvailable);
        const bool written = UserInfo::updateUserInfo([](UserInfo &r) { r.sessionId = QStringLiteral("S"); });
        m_store->setAvailable(true);
        QVERIFY(written); // a store that cannot be reached never stops the record's write
        QFile file(UserInfo::archivePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The secret must vanish from the raw file bytes, not just from the decoded record.
        QVERIFY(!bytes.contains("old-secret"));
        QVERIFY(!bytes.contains("systemPwd"));
        QVERIFY(!m_store->contents().contains(UserInfo::passwordCredentialKey()));
        // The rewrite keeps the old build's other fields.
        QCOMPARE(UserInfo::readUserInfo()->systemUID, QStringLiteral("reader88"));
        QVERIFY(!UserInfo::readUserInfo()->hadStoredPassword);
    }

    // Anonymous readers never make the record ask the credential store.
    void anonymousWritesLeaveTheStoreAlone()
    {
        UserDefaults::standard().removeObjectForKey(QLatin1String(UserInfo::oldPasswordRemovedKey));
        // With no user id set, the record counts as anonymous. A write that asked the unreachable
        // store would show up as the removal flag being set.
        m_store->setAvailable(false);
        UserInfo record;
        record.sessionId = QStringLiteral("S");
        QVERIFY(UserInfo::writeUserInfo(record));
        m_store->setAvailable(true);
        QVERIFY(!UserDefaults::standard().boolForKey(QLatin1String(UserInfo::oldPasswordRemovedKey)));
    }

    void undecodableArchiveIsNoRecord_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("not an archive at all");
        KeyedArchive archive;
        archive.encodeObject(QStringLiteral("sessionId"), QStringLiteral("S"));
        // A real archive with its last three bytes cut off, so the decoder fails partway rather
        // than at the start.
        QTest::newRow("truncated") << archive.toFileData().chopped(3);
    }
    void undecodableArchiveIsNoRecord()
    {
        QFETCH(QByteArray, bytes);
        QFile file(UserInfo::archivePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(!UserInfo::readUserInfo());
        // The same bad bytes are placed at the settings path, so both record types are checked
        // against the same input.
        QFile::copy(UserInfo::archivePath(), SettingValue::archivePath());
        QVERIFY(!SettingValue::readSettingValue());
    }

    void updateKeepsOtherFields()
    {
        UserInfo login;
        login.loginStaus = UserInfo::LoginQQ;
        login.qqUID = QStringLiteral("qq-9");
        QVERIFY(UserInfo::writeUserInfo(login));
        // The update reads the current record, applies the change, and writes it back, so
        // loginStaus and qqUID from the first write must survive.
        QVERIFY(UserInfo::updateUserInfo([](UserInfo &r) { r.sessionId = QStringLiteral("S-2"); }));
        const UserInfo back = UserInfo::readUserInfo().value();
        QCOMPARE(back.sessionId, QStringLiteral("S-2"));
        QCOMPARE(back.loginStaus, 48);
        QCOMPARE(back.qqUID, QStringLiteral("qq-9"));
    }

    // The record is kept in memory, but a file changed by anyone else is
    // read again, however it changed.
    void outsideChangeIsSeen_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected"); // the session then read; null: no record
        // The "replace" row writes a whole new file through archiveRootObject.
        QTest::newRow("replaced by a rename") << "replace"
                                              << "S-9";
        // S-22 is longer than S-1, so the file size changes along with the content.
        QTest::newRow("written in place") << "longer"
                                          << "S-22";
        // S-2 has the same length as S-1, so only the modification time can reveal the change,
        // which is why the time is pushed forward.
        QTest::newRow("written in place, same size, later") << "same size"
                                                            << "S-2";
        QTest::newRow("removed") << "remove" << QString();
    }
    void outsideChangeIsSeen()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        UserInfo login;
        login.sessionId = QStringLiteral("S-1");
        QVERIFY(UserInfo::writeUserInfo(login));
        QCOMPARE(UserInfo::readUserInfo()->sessionId, QStringLiteral("S-1"));

        const QString path = UserInfo::archivePath();
        if (change == QLatin1String("replace")) {
            UserInfo other;
            other.sessionId = expected;
            QVERIFY(KeyedArchiver::archiveRootObject(other, path));
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(path));
        } else {
            // The old time is taken before the rewrite, so adding one second gives a later time
            // even where the file system stores whole seconds.
            const QDateTime modified = QFileInfo(path).lastModified();
            QVERIFY(writeInPlace(expected));
            // Whatever the file system's clock resolution: a later time.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified.addSecs(1), QFileDevice::FileModificationTime));
        }
        const std::optional<UserInfo> back = UserInfo::readUserInfo();
        // A null expected value means the removed file must read as no record at all.
        QCOMPARE(back.has_value(), !expected.isNull());
        if (back)
            QCOMPARE(back->sessionId, expected);
    }

    // Reading an unchanged record opens no file: a command reads it twice.
    void unchangedRecordIsNotReadAgain()
    {
        UserInfo login;
        login.sessionId = QStringLiteral("S-1");
        QVERIFY(UserInfo::writeUserInfo(login));
        // opened() is read here as opens since the previous check, as the alternating true and
        // false results below show.
        FileOpenWatch watch(UserInfo::archivePath());
        QVERIFY(watch.isValid());
        QCOMPARE(UserInfo::readUserInfo()->sessionId, QStringLiteral("S-1"));
        QCOMPARE(UserInfo::readUserInfo()->sessionId, QStringLiteral("S-1"));
        QVERIFY(!watch.opened()); // the write left the record known

        // The file is rewritten behind UserInfo's back, so the next read must notice the change
        // and open the file once.
        QVERIFY(writeInPlace(QStringLiteral("S-22")));
        QVERIFY(watch.opened()); // that write itself
        QCOMPARE(UserInfo::readUserInfo()->sessionId, QStringLiteral("S-22"));
        QVERIFY(watch.opened());
        QCOMPARE(UserInfo::readUserInfo()->sessionId, QStringLiteral("S-22"));
        QVERIFY(!watch.opened());
    }

    // Writers on two threads each change their own field: neither change is lost.
    void writersOnTwoThreadsKeepEachOther()
    {
        // Both counters start from zero, so each must end at exactly the number of rounds.
        QVERIFY(UserInfo::writeUserInfo(UserInfo()));
        constexpr qint64 rounds = 200;
        // Each thread updates one member through a pointer-to-member. If an update worked from a
        // stale copy, one counter would finish below 200.
        const auto writer = [](qint64 UserInfo::*field) {
            return QThread::create([field] {
                for (int i = 0; i < rounds; ++i)
                    UserInfo::updateUserInfo([field](UserInfo &record) { ++(record.*field); });
            });
        };
        std::unique_ptr<QThread> fans(writer(&UserInfo::fans));
        std::unique_ptr<QThread> influence(writer(&UserInfo::influence));
        fans->start();
        influence->start();
        QVERIFY(fans->wait(60000) && influence->wait(60000));
        const UserInfo back = UserInfo::readUserInfo().value();
        QCOMPARE(back.fans, rounds);
        QCOMPARE(back.influence, rounds);
        // This reads the file directly, not through readUserInfo's copy, so it proves both counts
        // reached disk.
        const UserInfo onDisk = KeyedArchiver::unarchiveObjectWithFile<UserInfo>(UserInfo::archivePath()).value();
        QCOMPARE(onDisk.fans, rounds);
        QCOMPARE(onDisk.influence, rounds);
    }

    void settingValueRoundTrip()
    {
        QVERIFY(!SettingValue::readSettingValue());
        SettingValue value;
        value.isAllOfflineDownload = true;
        value.offlineDownloadMode = 1;
        // 12.5 is exactly representable as a float, so the exact compare below is sound.
        value.fontSize = 12.5f;
        QVERIFY(SettingValue::writeSettingValue(value));
        const SettingValue back = SettingValue::readSettingValue().value();
        QCOMPARE(back.fontSize, 12.5f);
        QCOMPARE(back.isAllOfflineDownload, true);
        QCOMPARE(back.isShowImage, false);
        QCOMPARE(back.offlineDownloadMode, 1);
        QVERIFY(back.themeId.isNull());
        // Booleans print as 0 and 1, a null themeId prints as "(null)", and fontSize does not
        // appear in the text.
        QCOMPARE(back.description(),
                 QStringLiteral("isShowImage=0,isNightMode=0,isAllOfflineDownload=1,offlineDownloadMode=1,"
                                "themeId=(null)"));
    }
};

// The class is declared inside this .cpp file, so the generated .moc must be included after it for
// Q_OBJECT to link.
LANYU_TEST(TestLoginAndSettingsRecords)
#include "tst_login_and_settings_records.moc"
