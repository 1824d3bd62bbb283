/*
 * Checks UserDefaults, a key-value store kept in a file, against the file itself. Values are
 * written, then read back through a fresh instance on the same path. Unreadable or oversized files
 * must start the store empty and then be overwritten. Changes that would make the file larger than
 * the read bound must be refused, leaving both the file and the values in memory as they were.
 * Further tests cover the per-home standard instance and concurrent writers.
 */
#include "platform/core/BoundedFile.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "support/OversizedFile.h"
#include "support/TestRegistry.h"

#include <QCborMap>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestUserDefaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each typed setter is paired with its getter across a close and reopen.
    void typedValuesAreKeptAcrossRestarts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs/defaults.cbor"));
        const QDateTime when(QDate(2026, 12, 14), QTime(7, 0, 1), Qt::UTC);
        {
            UserDefaults defaults(path);
            defaults.setInteger(123, QStringLiteral("TESSIO_DEFAULT_STORED_VERSION"));
            // The largest qint64 must come back exactly, so integers must not pass through a
            // double.
            defaults.setInteger(std::numeric_limits<qint64>::max(), QStringLiteral("big"));
            defaults.setBool(true, QStringLiteral("flag"));
            defaults.setDouble(0.25, QStringLiteral("ratio"));
            defaults.setObject(QStringLiteral("文本"), QStringLiteral("text"));
            defaults.setObject(when, QStringLiteral("date"));
            defaults.setObject(QByteArray("\x00\x01", 2), QStringLiteral("data"));
            defaults.setObject(QVariantList{1, QStringLiteral("b")}, QStringLiteral("list"));
            defaults.setObject(QStringLiteral("gone"), QStringLiteral("removed"));
            // Removing a key and setting it to an invalid QVariant both leave it absent after
            // reopening.
            defaults.removeObjectForKey(QStringLiteral("removed"));
            defaults.setObject(QStringLiteral("x"), QStringLiteral("nulled"));
            defaults.setObject(QVariant(), QStringLiteral("nulled"));
            // Writes everything out; the reopened instance below reads only what is on disk.
            QVERIFY(defaults.synchronize());
        }
        UserDefaults reopened(path);
        QCOMPARE(reopened.integerForKey(QStringLiteral("TESSIO_DEFAULT_STORED_VERSION")), 123);
        QCOMPARE(reopened.integerForKey(QStringLiteral("big")), std::numeric_limits<qint64>::max());
        QCOMPARE(reopened.boolForKey(QStringLiteral("flag")), true);
        QCOMPARE(reopened.doubleForKey(QStringLiteral("ratio")), 0.25);
        QCOMPARE(reopened.stringForKey(QStringLiteral("text")), QStringLiteral("文本"));
        QCOMPARE(reopened.dateForKey(QStringLiteral("date")), when);
        QCOMPARE(reopened.dataForKey(QStringLiteral("data")), QByteArray("\x00\x01", 2));
        QCOMPARE(reopened.objectForKey(QStringLiteral("list")).toList().value(1).toString(), QStringLiteral("b"));
        QVERIFY(!reopened.containsKey(QStringLiteral("removed")));
        QVERIFY(!reopened.containsKey(QStringLiteral("nulled")));
        // A missing key gives an invalid QVariant, 0 from integerForKey and false from boolForKey.
        QVERIFY(!reopened.objectForKey(QStringLiteral("missing")).isValid());
        QCOMPARE(reopened.integerForKey(QStringLiteral("missing")), 0);
        QCOMPARE(reopened.boolForKey(QStringLiteral("missing")), false);
        // Values read as other types the way the app's flags expect.
        QCOMPARE(reopened.stringForKey(QStringLiteral("TESSIO_DEFAULT_STORED_VERSION")), QStringLiteral("123"));
        QCOMPARE(reopened.boolForKey(QStringLiteral("TESSIO_DEFAULT_STORED_VERSION")), true);
    }

    // One row writes a broken map; the other writes a well-formed map grown to one byte past
    // BoundedFile::RecordMaxBytes.
    void anUnreadableFileStartsEmptyAndIsReplaced_data()
    {
        QTest::addColumn<bool>("grown");
        QTest::newRow("a map cut short") << false;
        // A whole map, far larger than any defaults the app writes.
        QTest::newRow("past the size bound") << true;
    }
    void anUnreadableFileStartsEmptyAndIsReplaced()
    {
        QFETCH(bool, grown);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.cbor"));
        if (grown) {
            QVERIFY(lanyu::test::writeGrownCborMap(path,
                                                   QCborMap{{QStringLiteral("TQCurrentThemeID"), QStringLiteral("1")}},
                                                   BoundedFile::RecordMaxBytes + 1));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Bytes the reader cannot take as a whole map.
            file.write("\xa1\x63"
                       "ab");
        }
        UserDefaults defaults(path);
        // Neither file gives any entries; the store starts empty instead of failing.
        QVERIFY(defaults.dictionaryRepresentation().isEmpty());
        defaults.setBool(true, QStringLiteral("ok"));
        // setBool reaches the file at once, with no synchronize: a second instance on the path
        // sees it.
        QVERIFY(UserDefaults(path).boolForKey(QStringLiteral("ok")));
        // The file now holds only the new entry, so the grown content is gone.
        QVERIFY(QFileInfo(path).size() < 1024);
    }

    // A change that would make the file larger than it is read back at is
    // not taken: the file stays as it was, the key keeps its value, and
    // later changes reach the file.
    void aChangePastTheReadBoundIsNotKept_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("a new key") << QStringLiteral("blob");
        QTest::newRow("a key that has a value") << QStringLiteral("name");
    }
    // Run once with a new key and once with a key that already has a value.
    void aChangePastTheReadBoundIsNotKept()
    {
        QFETCH(QString, key);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.cbor"));
        UserDefaults defaults(path);
        defaults.setObject(QStringLiteral("earlier"), QStringLiteral("name"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Keeps the file's bytes so the refused change can be compared against them.
        const QByteArray before = file.readAll();
        file.close();

        // The refused change logs this warning; ignoreMessage expects it, so the test fails if it
        // is missing.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("more than they are read back at; the change is not kept"));
        // The value alone is RecordMaxBytes long. With its key and encoding added, the file would
        // pass the bound.
        defaults.setObject(QByteArray(BoundedFile::RecordMaxBytes, 'x'), key);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is unchanged byte for byte.
        QCOMPARE(file.readAll(), before);
        file.close();
        // In both rows "blob" stays absent, and "name" keeps "earlier" even when it was the key
        // being set.
        QCOMPARE(defaults.containsKey(QStringLiteral("blob")), false);
        QCOMPARE(defaults.stringForKey(QStringLiteral("name")), QStringLiteral("earlier"));
        // A refused change does not leave the store unable to synchronize.
        QVERIFY(defaults.synchronize());

        // A later small change is written. Reopening shows it alongside the old value, without the
        // refused one.
        defaults.setObject(QStringLiteral("later"), QStringLiteral("other"));
        const UserDefaults reopened(path);
        QCOMPARE(reopened.stringForKey(QStringLiteral("name")), QStringLiteral("earlier"));
        QCOMPARE(reopened.stringForKey(QStringLiteral("other")), QStringLiteral("later"));
        QVERIFY(!reopened.containsKey(QStringLiteral("blob")));
    }

    // UserDefaults::standard is chosen by the current home: its file lies under
    // Sandbox::homeDirectory.
    void standardDefaultsBelongToTheCurrentHome()
    {
        UserDefaults &standard = UserDefaults::standard();
        QVERIFY(standard.filePath().startsWith(Sandbox::homeDirectory()));
        // Repeated calls return the same instance while the home is unchanged.
        QCOMPARE(&UserDefaults::standard(), &standard);
        standard.setInteger(5, QStringLiteral("k"));
        QTemporaryDir other;
        const QByteArray saved = qgetenv("LANYU_HOME");
        // Pointing LANYU_HOME elsewhere gives a different instance with none of the earlier
        // values.
        qputenv("LANYU_HOME", other.path().toLocal8Bit());
        QVERIFY(&UserDefaults::standard() != &standard);
        QCOMPARE(UserDefaults::standard().integerForKey(QStringLiteral("k")), 0);
        // Restoring the variable brings back the store that holds 5 under "k".
        qputenv("LANYU_HOME", saved);
        QCOMPARE(UserDefaults::standard().integerForKey(QStringLiteral("k")), 5);
    }

    // Four threads each write 25 distinct keys, 100 in all, and read each one back at once.
    void writesFromManyThreadsAllArrive()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.cbor"));
        {
            UserDefaults defaults(path);
            QList<QThread *> threads;
            for (int t = 0; t < 4; ++t) {
                threads.append(QThread::create([&defaults, t] {
                    for (int i = 0; i < 25; ++i) {
                        const QString key = QStringLiteral("t%1-%2").arg(t).arg(i);
                        defaults.setInteger(i, key);
                        // qFatal ends the whole run if a thread fails to read back its own write.
                        if (defaults.integerForKey(key) != i)
                            qFatal("lost write");
                    }
                }));
            }
            for (QThread *t : threads)
                t->start();
            for (QThread *t : threads) {
                QVERIFY(t->wait(20000));
                delete t;
            }
        }
        // After the instance is destroyed, a fresh read of the file finds all 100 keys.
        QCOMPARE(UserDefaults(path).dictionaryRepresentation().size(), 100);
    }
};

LANYU_TEST(TestUserDefaults)
#include "tst_user_defaults.moc"
