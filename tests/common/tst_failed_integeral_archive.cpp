/*
 * Checks the retry archive of BSFailedIntegeralModel directly through its file. insert, remove and
 * removeEach rewrite the list at TQDocumentManager's path, and getFailedModelList reads it back:
 * nullopt with no file, an empty list when the file cannot be read. init deletes whatever stands
 * at that path, file or folder, so each test starts with none. The tests cover order, first-equal
 * removal, the maxEntries bound with its single log warning, write counting through
 * setWriteObserver, and writes that cannot succeed.
 */
#include "common/BSFailedIntegeralModel.h"
#include "platform/core/KeyedArchive.h"
#include "support/TestRegistry.h"
#include "util/TQDocumentManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

namespace {

using Model = BSFailedIntegeralModel;
using ModelList = QList<BSFailedIntegeralModel>;

QString archivePath()
{
    return TQDocumentManager::getFailedIntegeralPath();
}

ModelList stored()
{
    // Treats a missing file (nullopt) as an empty list; tests that must tell the two apart call
    // getFailedModelList directly.
    return Model::getFailedModelList().value_or(ModelList{});
}

void writeFile(const QByteArray &bytes)
{
    QFile file(archivePath());
    // Truncating means the given bytes replace the whole file, so an empty array leaves a
    // zero-length file.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// The retry archive on its own: order, removal of the first equal entry, the
// missing and the unreadable file.
class TestFailedIntegeralArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QFile::remove(archivePath());
        // A folder may also stand at the archive's place, so it is removed as well as a file.
        QDir(archivePath()).removeRecursively();
    }

    void pathIsInTheDocumentsFolderAndMakesItsFolder()
    {
        // Removing the BS folder first proves that asking for the path creates the folder.
        QDir(TQDocumentManager::tessoGetDocument() + "/BS").removeRecursively();
        const QString path = archivePath();
        QCOMPARE(path, TQDocumentManager::tessoGetDocument() + "/BS/BSFailedIntegeralNote");
        QVERIFY(QFileInfo(path).dir().exists());
    }

    void missingFileIsNoListAndEachWriteCreatesIt()
    {
        QVERIFY(!Model::getFailedModelList().has_value());

        // Removing from a missing file still succeeds and writes an empty list, so the file exists
        // afterwards.
        QVERIFY(Model::remove({2, 7}));
        QCOMPARE(Model::getFailedModelList(), std::optional<ModelList>(ModelList{}));

        QFile::remove(archivePath());
        QVERIFY(Model::insert({3, 1001}));
        QCOMPARE(Model::getFailedModelList(), std::optional<ModelList>(ModelList{{3, 1001}}));
    }

    void entriesKeepTheirOrderAndRemoveTakesTheFirstEqual()
    {
        // This is 2^53 + 1, so equality after the round trip shows the id is stored as an integer.
        const qint64 bigId = Q_INT64_C(9007199254740993); // not exact as a double
        for (const Model &m : ModelList{{2, 11}, {5, bigId}, {2, 11}, {1, 0}, {2, 12}})
            QVERIFY(Model::insert(m));
        // Duplicates are kept, in insertion order.
        QCOMPARE(stored(), (ModelList{{2, 11}, {5, bigId}, {2, 11}, {1, 0}, {2, 12}}));

        // Only the first of the two equal entries goes.
        QVERIFY(Model::remove({2, 11}));
        QCOMPARE(stored(), (ModelList{{5, bigId}, {2, 11}, {1, 0}, {2, 12}}));
        QVERIFY(Model::remove({2, 99})); // nothing equal: written unchanged
        QCOMPARE(stored(), (ModelList{{5, bigId}, {2, 11}, {1, 0}, {2, 12}}));
        QVERIFY(Model::remove({2, 11}));
        QVERIFY(Model::remove({5, bigId}));
        QCOMPARE(stored(), (ModelList{{1, 0}, {2, 12}}));
    }

    void recordsAreWrittenUnderTheirKeys()
    {
        QVERIFY(Model::insert({4, 1234}));
        // Reads the raw file: a list under "root" whose records carry "type" and "articleId".
        const std::optional<KeyedArchive> file = KeyedArchiver::unarchiveObjectWithFile(archivePath());
        QVERIFY(file.has_value());
        const QList<KeyedArchive> entries = file->decodeArchiveList("root");
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().decodeInteger("type"), 4);
        QCOMPARE(entries.first().decodeInt64("articleId"), 1234);
    }

    void unreadableArchiveReadsAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("garbage") << QByteArray("not an archive at all");
        KeyedArchive root;
        KeyedArchive entry;
        Model{6, 77}.encodeWithCoder(entry);
        root.encodeObject("root", QList<KeyedArchive>{entry, entry});
        const QByteArray whole = root.toFileData();
        // A valid two-entry archive with its last 3 bytes cut off.
        QTest::newRow("cut short") << whole.left(whole.size() - 3);
        KeyedArchive other;
        other.encodeObject("something", QStringLiteral("else"));
        // A well-formed archive that has no "root" key.
        QTest::newRow("another record") << other.toFileData();
    }
    void unreadableArchiveReadsAsEmpty()
    {
        QFETCH(QByteArray, bytes);
        writeFile(bytes);
        // Each unreadable form reads as an empty list, not as nullopt, and the next insert
        // replaces it.
        QCOMPARE(Model::getFailedModelList(), std::optional<ModelList>(ModelList{}));
        QVERIFY(Model::insert({2, 5}));
        QCOMPARE(stored(), (ModelList{{2, 5}}));
    }

    void entryWithoutScoreTypeIsSkipped()
    {
        KeyedArchive good;
        Model{9, 3}.encodeWithCoder(good);
        KeyedArchive bad;
        bad.encodeInt64("articleId", 3);
        KeyedArchive root;
        // The record lacking "type" comes first, showing that it is skipped while the later good
        // record still loads.
        root.encodeObject("root", QList<KeyedArchive>{bad, good});
        QVERIFY(KeyedArchiver::archiveRootObject(root, archivePath()));
        QCOMPARE(stored(), (ModelList{{9, 3}}));
    }

    // The archive has a bound: a write keeps the newest entries and names the
    // dropped ones in the log, once.
    void archiveKeepsTheNewestEntries()
    {
        ModelList many;
        for (qint64 i = 0; i < 1200; ++i)
            many << Model{2, i};
        QVERIFY(KeyedArchiver::archiveRootList(many, archivePath())); // as an earlier version left it

        // 1200 stored plus 1 inserted is 1201, and at most 1000 are kept, so articles 0 through
        // 200 (201 entries) go, oldest first.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("dropped the 201 oldest \\(type/article\\): 2/0 2/1 .* 2/199 2/200$"));
        QVERIFY(Model::insert({5, 9}));
        // Entries 201 to 1199 are 999, and with the new one they make 1000.
        ModelList kept = many.mid(201);
        kept << Model{5, 9};
        QCOMPARE(stored(), kept);
        QCOMPARE(Model::maxEntries, 1000);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dropped the 1 oldest \\(type/article\\): 2/201$"));
        QVERIFY(Model::insert({5, 10})); // one in, the oldest out
        QCOMPARE(stored().size(), 1000);
        // At the bound, the next insert drops 2/201, so 2/202 becomes the oldest.
        QCOMPARE(stored().first(), (Model{2, 202}));
    }

    void removeEachTakesTheFirstEqualOfEachInOneWrite()
    {
        for (const Model &m : ModelList{{2, 1}, {3, 1}, {2, 1}, {4, 1}})
            QVERIFY(Model::insert(m));
        int writes = 0;
        Model::setWriteObserver([&] { ++writes; });
        // The first {2,1} and the {4,1} go, the absent {9,9} is ignored, and all of it happens in
        // one write.
        QVERIFY(Model::removeEach({{2, 1}, {4, 1}, {9, 9}}));
        // Cleared so that later tests' writes are not counted.
        Model::setWriteObserver({});
        QCOMPARE(writes, 1);
        QCOMPARE(stored(), (ModelList{{3, 1}, {2, 1}}));
    }

    void archiveThatCannotBeWrittenAnswersNo()
    {
        // A file where the archive's folder should be: nothing can be made
        // in it (a folder at the archive's own place would go, as any).
        const QString folder = QFileInfo(archivePath()).absolutePath();
        QVERIFY(QDir(folder).removeRecursively());
        const auto restore = qScopeGuard([folder] { QFile::remove(folder); });
        QFile standIn(folder);
        QVERIFY(standIn.open(QIODevice::WriteOnly));
        standIn.close();
        QVERIFY(!Model::insert({2, 1}));
        QVERIFY(!Model::remove({2, 1}));
        // With no file able to exist, the archive reads as empty.
        QCOMPARE(stored(), ModelList{});
    }
};

LANYU_TEST(TestFailedIntegeralArchive)
#include "tst_failed_integeral_archive.moc"
