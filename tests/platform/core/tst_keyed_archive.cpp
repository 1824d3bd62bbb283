/*
 * Tests KeyedArchive and KeyedArchiver. A sample record encodes its fields into a KeyedArchive,
 * and KeyedArchiver writes that archive to a file and reads it back into a std::optional. The
 * tests check that values survive the round trip, that missing or mismatched keys decode as empty
 * values, and that damaged, padded or refused files read as no record. They also check that lists
 * are stored under a "root" key, that an archive past BoundedFile::RecordMaxBytes is not written,
 * and that a writer killed mid-rewrite leaves a whole old or new record.
 */
#include "platform/core/BoundedFile.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Sandbox.h"
#include "support/OversizedFile.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

namespace {
// A record shaped like the app's own: scalars, a date, a nested record and a list.
struct SampleLogin
{
    QString sessionId;
    qint64 userId = 0;
    int loginKind = 0;
    bool verified = false;
    double score = 0;
    QDateTime since;
    QStringList tags;
    QList<qint64> awards;

    // Each award goes into its own nested archive under "articleId", and the list of those
    // archives is stored under "awards". initWithCoder reads them back with decodeArchiveList and
    // the same key.
    void encodeWithCoder(KeyedArchive &coder) const
    {
        coder.encodeObject(QStringLiteral("sessionId"), sessionId);
        coder.encodeInt64(QStringLiteral("userId"), userId);
        coder.encodeInteger(QStringLiteral("loginKind"), loginKind);
        coder.encodeBool(QStringLiteral("verified"), verified);
        coder.encodeDouble(QStringLiteral("score"), score);
        coder.encodeObject(QStringLiteral("since"), since);
        coder.encodeObject(QStringLiteral("tags"), tags);
        QList<KeyedArchive> list;
        for (qint64 a : awards) {
            KeyedArchive item;
            item.encodeInt64(QStringLiteral("articleId"), a);
            list.append(item);
        }
        coder.encodeObject(QStringLiteral("awards"), list);
    }
    // Returns false when "userId" is absent, which is how the "record refusing it" row and the
    // refused list entry are rejected. The other keys are read without checks, so they fall back
    // to empty values. Awards are appended, so this expects a freshly made record.
    bool initWithCoder(const KeyedArchive &coder)
    {
        if (!coder.containsValueForKey(QStringLiteral("userId")))
            return false;
        sessionId = coder.decodeString(QStringLiteral("sessionId"));
        userId = coder.decodeInt64(QStringLiteral("userId"));
        loginKind = int(coder.decodeInteger(QStringLiteral("loginKind")));
        verified = coder.decodeBool(QStringLiteral("verified"));
        score = coder.decodeDouble(QStringLiteral("score"));
        since = coder.decodeDateTime(QStringLiteral("since"));
        tags = coder.decodeStringList(QStringLiteral("tags"));
        for (const KeyedArchive &item : coder.decodeArchiveList(QStringLiteral("awards")))
            awards.append(item.decodeInt64(QStringLiteral("articleId")));
        return true;
    }
};
} // namespace

class TestKeyedArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordSurvivesARoundTripThroughItsFile()
    {
        SampleLogin login;
        login.sessionId = QStringLiteral("会话-1");
        login.userId = 9007199254740993LL; // above 2^53: must not pass through a double
        login.loginKind = 50;
        login.verified = true;
        login.score = 12.5;
        // The 250 ms part checks that the decoded time keeps its milliseconds, not just whole
        // seconds.
        login.since = QDateTime(QDate(2026, 3, 1), QTime(8, 30, 15, 250), Qt::UTC);
        // The null second tag checks that an empty entry keeps its place in the list.
        login.tags = {QStringLiteral("a"), QString()};
        // The negative award checks that signs survive the nested archives.
        login.awards = {1, -2, 3};
        const QString path = Sandbox::documentsDirectory() + QStringLiteral("/sub/folder/login.archiver");
        QVERIFY(KeyedArchiver::archiveRootObject(login, path)); // creates the missing folders
        // The optional is empty when the file can't be read or initWithCoder refuses the record.
        const std::optional<SampleLogin> back = KeyedArchiver::unarchiveObjectWithFile<SampleLogin>(path);
        QVERIFY(back);
        QCOMPARE(back->sessionId, login.sessionId);
        QCOMPARE(back->userId, login.userId);
        QCOMPARE(back->loginKind, 50);
        QCOMPARE(back->verified, true);
        QCOMPARE(back->score, 12.5);
        QCOMPARE(back->since, login.since);
        QCOMPARE(back->tags, login.tags);
        QCOMPARE(back->awards, login.awards);
    }

    void missingKeysAndOtherTypesReadAsEmptyValues()
    {
        KeyedArchive coder;
        coder.encodeObject(QStringLiteral("text"), QStringLiteral("x"));
        // Text read as an integer gives 0 rather than a parsed number.
        QCOMPARE(coder.decodeInt64(QStringLiteral("text")), 0);
        QCOMPARE(coder.decodeString(QStringLiteral("missing")), QString());
        QVERIFY(!coder.decodeDateTime(QStringLiteral("missing")).isValid());
        // A key holding text reads as an empty list of archives, not a failure.
        QVERIFY(coder.decodeArchiveList(QStringLiteral("text")).isEmpty());
        QVERIFY(!coder.decodeVariant(QStringLiteral("missing")).isValid());
        coder.encodeVariant(QStringLiteral("map"), QVariantMap{{QStringLiteral("k"), 2}});
        QCOMPARE(coder.decodeVariant(QStringLiteral("map")).toMap().value(QStringLiteral("k")).toInt(), 2);
        coder.encodeInt64(QStringLiteral("n"), 7);
        // A stored int64 does read as a double: 7 becomes 7.0, so numbers widen where text does
        // not.
        QCOMPARE(coder.decodeDouble(QStringLiteral("n")), 7.0);
    }

    void damagedFilesReadAsNoRecord_data()
    {
        KeyedArchive good;
        good.encodeInt64(QStringLiteral("userId"), 5);
        good.encodeObject(QStringLiteral("sessionId"), QStringLiteral("abcdef"));
        // Each damaged row below is cut, extended or replaced from these bytes of one good record.
        const QByteArray whole = good.toFileData();
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::addColumn<qint64>("grownTo"); // the archive's map, padded to this size; 0: as it is
        QTest::newRow("missing file") << QByteArray() << false << 0LL;
        QTest::newRow("empty file") << QByteArray() << true << 0LL;
        QTest::newRow("truncated by one byte") << whole.left(whole.size() - 1) << true << 0LL;
        QTest::newRow("truncated to half") << whole.left(whole.size() / 2) << true << 0LL;
        // Even one byte after a complete archive must make the whole file refused.
        QTest::newRow("trailing bytes") << whole + QByteArray("\x01", 1) << true << 0LL;
        QTest::newRow("plain text") << QByteArray("not an archive") << true << 0LL;
        // Valid CBOR holding a userId is still refused, so the reader needs the archive's own
        // layout, not just any map.
        QTest::newRow("cbor of another kind")
            << QCborValue(QCborMap{{QStringLiteral("userId"), 5}}).toCbor() << true << 0LL;
        // A well-formed archive without "userId" that SampleLogin::initWithCoder turns down.
        QTest::newRow("record refusing it") << [] {
            KeyedArchive other;
            other.encodeObject(QStringLiteral("name"), QStringLiteral("no user id"));
            return other.toFileData();
        }() << true << 0LL;
        // Whole, but far larger than any record the app writes.
        QTest::newRow("past the size bound") << whole << true << BoundedFile::RecordMaxBytes + 1;
    }

    void damagedFilesReadAsNoRecord()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        QFETCH(qint64, grownTo);
        const QString path = Sandbox::documentsDirectory() + QStringLiteral("/damaged.archiver");
        // Removed first so that a file left by an earlier row can't stand in for "missing file".
        QFile::remove(path);
        if (grownTo > 0) {
            // Rewrites the good record's map padded to grownTo bytes, one byte past the read
            // bound.
            QVERIFY(lanyu::test::writeGrownCborMap(path, QCborValue::fromCbor(content).toMap(), grownTo));
        } else if (create) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QVERIFY(!KeyedArchiver::unarchiveObjectWithFile<SampleLogin>(path));
    }

    void listFileKeepsItsRecordsUnderTheRootKeyAndDropsRefusedOnes()
    {
        const QString path = Sandbox::documentsDirectory() + QStringLiteral("/list.archiver");
        // A missing file reads as no list at all, not as an empty one.
        QVERIFY(!KeyedArchiver::unarchiveListWithFile<SampleLogin>(path)); // no file yet
        SampleLogin first;
        first.userId = 1;
        SampleLogin second;
        second.userId = 2;
        second.sessionId = QStringLiteral("二");
        QVERIFY(KeyedArchiver::archiveRootList(QList<SampleLogin>{first, second}, path));

        // The untyped overload exposes the raw archive, showing the records sit as an archive list
        // under "root".
        const std::optional<KeyedArchive> root = KeyedArchiver::unarchiveObjectWithFile(path);
        QVERIFY(root);
        QCOMPARE(root->decodeArchiveList(QStringLiteral("root")).size(), 2);
        std::optional<QList<SampleLogin>> back = KeyedArchiver::unarchiveListWithFile<SampleLogin>(path);
        QVERIFY(back);
        QCOMPARE(back->size(), 2);
        QCOMPARE(back->at(1).sessionId, second.sessionId);

        KeyedArchive refused; // no user id
        refused.encodeObject(QStringLiteral("sessionId"), QStringLiteral("x"));
        KeyedArchive kept;
        kept.encodeInt64(QStringLiteral("userId"), 3);
        // Raw archives can be written as a list, which allows an entry SampleLogin would refuse.
        QVERIFY(KeyedArchiver::archiveRootList(QList<KeyedArchive>{refused, kept}, path));
        back = KeyedArchiver::unarchiveListWithFile<SampleLogin>(path);
        QVERIFY(back);
        // The refused entry is dropped and only the one with a user id remains, rather than the
        // whole list failing.
        QCOMPARE(back->size(), 1);
        QCOMPARE(back->at(0).userId, 3);

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an archive");
        file.close();
        // A file that isn't an archive at all fails the whole list read.
        QVERIFY(!KeyedArchiver::unarchiveListWithFile<SampleLogin>(path));
    }

    // What would be read back as no record is not written: an archive past
    // the bound leaves the earlier file as it was, one at the bound is kept.
    void anArchivePastTheReadBoundIsNotWritten()
    {
        const QString path = Sandbox::documentsDirectory() + QStringLiteral("/bounded.archiver");
        KeyedArchive earlier;
        earlier.encodeObject(QStringLiteral("name"), QStringLiteral("earlier"));
        QVERIFY(KeyedArchiver::archiveRootObject(earlier, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Kept so that the failed write below can be checked byte for byte against it.
        const QByteArray before = file.readAll();
        file.close();

        const auto withBlob = [](qint64 bytes) {
            KeyedArchive archive;
            archive.encodeObject(QStringLiteral("name"), QStringLiteral("large"));
            archive.encodeObject(QStringLiteral("blob"), QByteArray(bytes, 'x'));
            return archive;
        };
        // The envelope around a blob of a few megabytes and one of sixteen
        // are alike: its size says how large a blob fills the bound.
        const qint64 envelope = withBlob(1 << 20).toFileData().size() - (1 << 20);
        // The blob size that makes the file exactly RecordMaxBytes long.
        const qint64 filling = BoundedFile::RecordMaxBytes - envelope;
        {
            const KeyedArchive past = withBlob(filling + 1);
            // Confirms the arithmetic: one more blob byte gives a file one byte past the bound.
            QCOMPARE(past.toFileData().size(), BoundedFile::RecordMaxBytes + 1);
            // ignoreMessage also fails the test if this warning, naming the file and saying it
            // stays, is never logged.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^cannot write archive bounded.archiver: .*stays"));
            QVERIFY(!KeyedArchiver::archiveRootObject(past, path));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The refused write must not have touched the earlier file.
        QCOMPARE(file.readAll(), before);
        file.close();
        QCOMPARE(KeyedArchiver::unarchiveObjectWithFile(path)->decodeString(QStringLiteral("name")),
                 QStringLiteral("earlier"));

        // At exactly the bound the archive is written and read back.
        QVERIFY(KeyedArchiver::archiveRootObject(withBlob(filling), path));
        QCOMPARE(QFileInfo(path).size(), BoundedFile::RecordMaxBytes);
        const std::optional<KeyedArchive> back = KeyedArchiver::unarchiveObjectWithFile(path);
        QVERIFY(back);
        QCOMPARE(back->decodeString(QStringLiteral("name")), QStringLiteral("large"));
    }

    void archiveKilledWhileBeingRewrittenHoldsTheOldOrTheNewRecord()
    {
        const QString path = Sandbox::documentsDirectory() + QStringLiteral("/rewritten.archiver");
        // Twelve runs, each killed at a different random moment.
        for (int run = 0; run < 12; ++run) {
            QProcess writer;
            // From the checks below, the helper keeps rewriting the file at path with records
            // named "old" or "new", each with a 256 KiB blob of 'o' or 'n'.
            writer.start(QStringLiteral(LANYU_ARCHIVE_WRITER_PATH), {path});
            QVERIFY(writer.waitForStarted());
            // Generous: a sanitizer build on a loaded machine starts slowly.
            QVERIFY(writer.waitForReadyRead(60000));
            // The helper announces itself before the random sleep starts.
            QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));
            // Not a wait for state: the kill lands at a random moment of the rewrites.
            QTest::qSleep(int(QRandomGenerator::global()->bounded(1, 40)));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(30000));
            // CrashExit shows the kill, not a normal exit, ended the writer.
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            const std::optional<KeyedArchive> record = KeyedArchiver::unarchiveObjectWithFile(path);
            // A record half old and half new, or cut short, would fail to decode here.
            QVERIFY2(record, qPrintable(QStringLiteral("run %1: undecodable archive").arg(run)));
            const QString name = record->decodeString(QStringLiteral("name"));
            QVERIFY(name == QLatin1String("old") || name == QLatin1String("new"));
            const QByteArray blob = record->decodeBytes(QStringLiteral("blob"));
            // The blob must be complete and match the name, so a mixed record fails too.
            QCOMPARE(blob, QByteArray(256 * 1024, name == QLatin1String("old") ? 'o' : 'n'));
        }
    }
};

LANYU_TEST(TestKeyedArchive)
#include "tst_keyed_archive.moc"
