/*
 * Checks when BoundedFile reads a file whole: only a regular file of at most kBound bytes, reached
 * through a link unless links are refused. The data-driven test builds one kind of path in a fresh
 * folder. It then compares the constructed object's isOpen, refusal text, size and readAll with
 * the expected values, and compares the static read's result and message too. The second test
 * grows an opened file and checks that readAll measures the file at read time, not at open.
 */
#include "platform/core/BoundedFile.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The "at bound" row writes exactly 16 bytes and "past bound" writes 17, which is why the refusal
// reads "larger than 16 bytes".
constexpr qint64 kBound = 16;

// Appends, so calls on the same path add up; the growth test relies on this to go from 8 to 16 to
// 17 bytes.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Files read whole only when they are regular files within a bound.
class TestBoundedFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnlyRegularFilesWithinTheBound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("refuseLinks");
        QTest::addColumn<QByteArray>("expected"); // what is read; null: nothing
        QTest::addColumn<QString>("refusal");
        const QByteArray atBound(kBound, 'a');
        QTest::newRow("a file") << "file" << false << QByteArray("colours") << QString();
        QTest::newRow("at the bound") << "at bound" << false << atBound << QString();
        QTest::newRow("one byte past it") << "past bound" << false << QByteArray() << "larger than 16 bytes";
        // QByteArray("") is empty but not null, so an empty file still counts as opened and read,
        // unlike the null rows.
        QTest::newRow("empty") << "empty" << false << QByteArray("") << QString();
        // No entry exists at all: nothing is read, yet the refusal text stays empty.
        QTest::newRow("missing") << "missing" << false << QByteArray() << QString();
        // Nothing ever writes to the pipe, so a reader that opened it to read would block; the row
        // expects a refusal instead.
        QTest::newRow("a named pipe, never waited on")
            << "pipe" << false << QByteArray() << QStringLiteral("not a regular file");
        QTest::newRow("a folder") << "folder" << false << QByteArray() << QStringLiteral("not a regular file");
        QTest::newRow("a link to a file") << "link" << false << QByteArray("colours") << QString();
        // Refused links give no refusal text either.
        QTest::newRow("a link to a file, links refused") << "link" << true << QByteArray() << QString();
        // Following the link reaches /dev/zero, which never ends, and it is refused by kind rather
        // than by size.
        QTest::newRow("a link to an endless device")
            << "device link" << false << QByteArray() << QStringLiteral("not a regular file");
    }
    void opensOnlyRegularFilesWithinTheBound()
    {
        QFETCH(QString, kind);
        QFETCH(bool, refuseLinks);
        QFETCH(QByteArray, expected);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("it"));
        const QString target = dir.filePath(QStringLiteral("target"));
        // "missing" matches no branch, so nothing is created at the path.
        if (kind == QLatin1String("file"))
            write(path, "colours");
        else if (kind == QLatin1String("at bound"))
            write(path, QByteArray(kBound, 'a'));
        else if (kind == QLatin1String("past bound"))
            write(path, QByteArray(kBound + 1, 'a'));
        else if (kind == QLatin1String("empty"))
            write(path, QByteArray());
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("link")) {
            write(target, "colours");
            QVERIFY(QFile::link(target, path));
        } else if (kind == QLatin1String("device link"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));

        const BoundedFile file(path, kBound, refuseLinks ? BoundedFile::Links::Refuse : BoundedFile::Links::Follow);
        QCOMPARE(file.isOpen(), !expected.isNull());
        QCOMPARE(file.refusal(), refusal);
        QString said;
        const std::optional<QByteArray> read = BoundedFile::read(path, kBound, &said);
        // The static read takes no link option, so it would read through the link; it is compared
        // only on rows that follow links.
        if (!refuseLinks) {
            QCOMPARE(read.has_value(), !expected.isNull());
            QCOMPARE(said, refusal);
        }
        if (!expected.isNull()) {
            QCOMPARE(file.size(), expected.size());
            // "(none)" stands in for an empty optional, so a failed read shows as a mismatch
            // instead of passing for an empty file.
            QCOMPARE(file.readAll().value_or(QByteArray("(none)")), expected);
        }
    }

    // A file that grows after it was opened is read whole while it stays
    // within the bound, and not at all once it is past it.
    void aFileGrownSinceItWasOpened()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("growing"));
        write(path, "12345678");
        const BoundedFile file(path, kBound);
        QVERIFY(file.isOpen());
        // Now 16 bytes, exactly the bound, so all of them are read although the file held 8 when
        // opened.
        write(path, "9abcdefg");
        QCOMPARE(file.readAll().value_or(QByteArray()), QByteArray("123456789abcdefg"));
        // 17 bytes, one past the bound, so readAll gives nothing.
        write(path, "h");
        QVERIFY(!file.readAll());
    }
};

LANYU_TEST(TestBoundedFile)
#include "tst_bounded_file.moc"
