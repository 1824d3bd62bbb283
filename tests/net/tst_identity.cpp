/*
 * Checks what the app reports about itself: a version text and number derived from the application
 * version, a flag taken once per version and kept in user defaults, a device identifier made once
 * and kept, and the sign-in type and sn chosen from a stored login record. Each test that changes
 * the application version puts the saved value back before it compares anything, so a failed check
 * cannot leave a changed version for the tests after it. The sign-in test writes its record
 * through UserInfo and reads it back, so the body is built from whatever the archive returns.
 */
#include "net/CheckVersionHelper.h"
#include "net/DeviceInfo.h"
#include "net/UserInfoHelper.h"
#include "platform/core/UserDefaults.h"
#include "store/UserInfo.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

// What the app tells the server about itself: version, device and login.
class TestIdentity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void appVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        // Dots are dropped and the rest read as a number: 1.2.3 gives the text 123 and the number
        // 123.
        QTest::newRow("1.2.3") << "1.2.3"
                               << "123" << 123;
        QTest::newRow("2.0") << "2.0"
                             << "20" << 20;
        QTest::newRow("no dots") << "7"
                                 << "7" << 7;
        // The leading zero stays in the text, 091, but not in the number, 91.
        QTest::newRow("leading zero") << "0.9.1"
                                      << "091" << 91;
    }
    void appVersion()
    {
        QFETCH(QString, version);
        QFETCH(QString, text);
        QFETCH(int, number);
        const QString saved = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(version);
        const QString gotText = CheckVersionHelper::createAppVersion();
        const int gotNumber = CheckVersionHelper::appVersion();
        // Restored before the comparisons, since a failing QCOMPARE returns from the test at once.
        QCoreApplication::setApplicationVersion(saved);
        QCOMPARE(gotText, text);
        QCOMPARE(gotNumber, number);
    }

    void oncePerVersion()
    {
        const QString key = QStringLiteral("TESSIO_DEFAULT_STORED_TEST_GUIDE");
        const QString saved = QCoreApplication::applicationVersion();
        QVERIFY(CheckVersionHelper::takeOncePerVersion(key)); // absent reads as 0
        // The first call stored the current version number under the key, so a second call under
        // the same version returns false.
        QVERIFY(!CheckVersionHelper::takeOncePerVersion(key));
        QCOMPARE(UserDefaults::standard().integerForKey(key), qint64(CheckVersionHelper::appVersion()));
        // A different version makes the stored number stale, so the flag is taken again.
        QCoreApplication::setApplicationVersion(QStringLiteral("9.9.9"));
        const bool afterUpdate = CheckVersionHelper::takeOncePerVersion(key);
        QCoreApplication::setApplicationVersion(saved);
        QVERIFY(afterUpdate);
    }

    void deviceIdentifierIsMadeOnceAndKept()
    {
        // With the stored key removed, the next call has to make a new identifier.
        UserDefaults::standard().removeObjectForKey(QStringLiteral("MRVZQUniqueIdentifier"));
        const QString first = DeviceInfo::deviceIdentifier();
        // Uppercase hexadecimal in groups of 8, 4, 4, 4 and 12.
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")).match(first).hasMatch());
        // A second call gives the same value, and that value is the one kept under the key.
        QCOMPARE(DeviceInfo::deviceIdentifier(), first);
        QCOMPARE(UserDefaults::standard().stringForKey(QStringLiteral("MRVZQUniqueIdentifier")), first);
    }

    void signInIdentity_data()
    {
        QTest::addColumn<bool>("hasRecord");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("uid"); // put in the field of that kind
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("usesDevice");
        // With no record, the default UserInfo signs in as an anonymous reader: type 0 and the
        // device identifier as sn.
        QTest::newRow("no record") << false << 0 << QString() << 0 << true;
        QTest::newRow("anonymous") << true << 0 << QStringLiteral("ignored") << 0 << true;
        QTest::newRow("microblog") << true << 32 << QStringLiteral("wb-1") << 1 << false;
        // An empty uid falls back to the device identifier, but the type of the kind, 1, is still
        // sent.
        QTest::newRow("microblog without uid") << true << 32 << QString() << 1 << true;
        QTest::newRow("QQ") << true << 48 << QStringLiteral("qq-1") << 3 << false;
        QTest::newRow("WeChat") << true << 49 << QStringLiteral("wx-1") << 5 << false;
        QTest::newRow("own account") << true << 50 << QStringLiteral("sys-1") << 6 << false;
        // A kind that matches none of the four counts as anonymous.
        QTest::newRow("unknown kind") << true << 7 << QStringLiteral("x") << 0 << true;
    }
    void signInIdentity()
    {
        QFETCH(bool, hasRecord);
        QFETCH(int, kind);
        QFETCH(QString, uid);
        QFETCH(int, type);
        QFETCH(bool, usesDevice);
        // Removing the archive first keeps a record written by an earlier row from reaching the
        // no-record row.
        QFile::remove(UserInfo::archivePath());
        if (hasRecord) {
            UserInfo record;
            record.loginStaus = kind;
            // Every platform's id is filled; only the login kind's may count.
            record.weiboUID = kind == 32 ? uid : QStringLiteral("other-wb");
            record.qqUID = kind == 48 ? uid : QStringLiteral("other-qq");
            record.weiXinUID = kind == 49 ? uid : QStringLiteral("other-wx");
            record.systemUID = kind == 50 ? uid : QStringLiteral("other-sys");
            QVERIFY(UserInfo::writeUserInfo(record));
        }
        // What the sign-in sends for the stored login.
        const QJsonObject body = QJsonDocument::fromJson(UserInfoHelper::signInDocument(UserInfoHelper::identityOf(
                                                             UserInfo::readUserInfo().value_or(UserInfo()))))
                                     .object()
                                     .value(QLatin1String("body"))
                                     .toObject();
        // The default of -1 makes a missing type fail instead of reading as 0.
        QCOMPARE(body.value(QLatin1String("type")).toInt(-1), type);
        QCOMPARE(body.value(QLatin1String("sn")).toString(), usesDevice ? DeviceInfo::deviceIdentifier() : uid);
    }
};

LANYU_TEST(TestIdentity)
#include "tst_identity.moc"
