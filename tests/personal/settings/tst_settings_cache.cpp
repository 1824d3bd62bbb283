/*
 * Checks the measuring and clearing behind the settings' cache row. The size is summed over the
 * cache folders and the stored article bodies. A clear removes the files, image cache records,
 * adverts and bodies, but keeps the articles' rows, collection marks and notes. Each test starts
 * from emptied caches, and fillCaches seeds every part with known sizes so the sum can be compared
 * with the row's text. AppCache answers through callbacks tied to a context object, which the
 * tests await with QTRY or waitFor. cleanup drops the refusing trigger so it cannot affect later
 * tests.
 */
#include "SettingsFixture.h"

#include "personal/settings/AppCache.h"
#include "platform/core/Sandbox.h"
#include "platform/services/ImageLoader.h"
#include "store/AdvertisementHelper.h"
#include "store/ArticlesHelper.h"
#include "store/ImageCacheHelper.h"
#include "store/NoteHelper.h"
#include "support/HudLog.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "util/TQDocumentManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace lanyu::test;

namespace {

// Creates the parent folder first so nested paths such as inner/keep.bin work. Returns true only
// if the file opened and all bytes of 'x' were written.
bool writeFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(bytes, 'x')) == bytes;
}

// Runs a statement on the store's queue and waits for its outcome.
bool runSql(const QString &sql, const QVariantList &arguments = {})
{
    // Stays empty until the callback runs, so waiting can tell no answer apart from a false
    // answer. Gives up after 10000 ms, and then returns false.
    std::optional<bool> outcome;
    ArticlesHelper().operationWithSql(sql, arguments, Store::noOwner, [&](bool ok) { outcome = ok; });
    return waitFor([&] { return outcome.has_value(); }, 10000) && *outcome;
}

QString storedHtml(qint64 id)
{
    // For an id that is not stored, the tests below expect an object whose id is 0 rather than a
    // null pointer.
    return ArticlesHelper().findArticlesById(id)->html;
}

QString sizeText(qint64 bytes)
{
    // Mirrors the row's text: bytes over 1048576, with two decimals. For example, 825200 bytes
    // gives 0.787 and so "当前缓存0.79MB".
    return QStringLiteral("当前缓存%1MB").arg(double(bytes) / 1048576.0, 0, 'f', 2);
}

// Set as the html of every stored article, so each article adds exactly that much to the measured
// size.
const QString kBody = QString(1000, QChar(0x6f9c)); // 3,000 bytes in UTF-8

} // namespace

// The cache row: its size over the six parts, and the clear, which leaves
// the reader's own things alone and says when the store refused a step.
class TestSettingsCache : public QObject
{
    Q_OBJECT
    SettingsFixture m_f;
    // Collects the HUD texts shown, and is cleared in init so each test sees only its own.
    HudLog m_huds;

    // Everything the clear removes, and a collected article with a note.
    qint64 fillCaches()
    {
        // The folders are read first so the same paths are written here and removed in
        // emptyCaches.
        const QString images = TQDocumentManager::imageCachePath();
        const QString loader = ImageLoader::shared()->diskDirectory();
        const QString video = TQDocumentManager::videoCachePath();
        const QString partial = TQDocumentManager::incompleteDownloadPath();
        // The image folder gets two files (300 and 100 KiB); each of the other three folders gets
        // one.
        bool ok = writeFile(images + "/a1", 300 * 1024) && writeFile(images + "/a2", 100 * 1024) &&
                  writeFile(loader + "/b1", 200 * 1024) && writeFile(video + "/v.mp4", 150 * 1024) &&
                  writeFile(partial + "/p.part", 50 * 1024);
        // A record pointing at a1, which clearEverything expects to be gone after the clear.
        ok = ok && ImageCacheHelper().addImageCache({{"requestkey", "http://pictures/a1"}, {"filename", "a1"}});
        // An advert in channel 1. The default clear must delete it, and the UnkeptArticles clear
        // must keep it.
        Advertisement ad;
        ad.articleId = 9;
        ad.title = QStringLiteral("广告");
        ad.channelsId = 1;
        ok = ok && AdvertisementHelper().addAdvertisement(ad);
        ArticlesList rows;
        // Article 1 is marked collected and article 2 gets a note below, which makes them the two
        // rows every clear must keep.
        for (qint64 id : {1, 2}) {
            ArticlesPtr a = Articles::create();
            a->id = a->articleId = id;
            a->title = QStringLiteral("第%1篇").arg(id);
            rows << a;
        }
        ArticlesHelper().addArticlesList(rows);
        // The UPDATE has no WHERE, so every stored article, here ids 1 and 2, gets the same body.
        ok = ok && runSql(QStringLiteral("UPDATE articles SET html=?"), {kBody});
        // Any nonzero seconds value marks the collection; clearEverything checks only that it
        // stays above 0.
        ok = ok && runSql(QStringLiteral("UPDATE articles SET iscollect=? WHERE id=1"), {qint64(1700000000)});
        Note note;
        note.content = QStringLiteral("笔记");
        note.articlesid = 2;
        note.date = QDateTime::fromSecsSinceEpoch(1700000000);
        ok = ok && NoteHelper().addNote(note);
        // A failure only warns. The returned sum stays fixed, so a later comparison fails visibly
        // instead.
        if (!ok)
            qWarning("the caches could not be filled");
        // 800 KiB of files is 819200 bytes, plus two bodies of 3000, which gives 825200.
        return (300 + 100 + 200 + 150 + 50) * 1024 + 2 * 3000;
    }
    void emptyCaches()
    {
        // Removes each of the four folders as a whole tree, so the next test finds none of them.
        for (const QString &folder : {TQDocumentManager::imageCachePath(), ImageLoader::shared()->diskDirectory(),
                                      TQDocumentManager::videoCachePath(), TQDocumentManager::incompleteDownloadPath()})
            Sandbox::removeTree(folder);
        ImageCacheHelper().deleteAllImageCache();
        AdvertisementHelper().deleteAllAdvertisement();
        // The outcomes are not checked, so a leftover row would show up only in a later
        // comparison.
        runSql(QStringLiteral("DELETE FROM articles"));
        runSql(QStringLiteral("DELETE FROM note"));
    }
    // The cache row is at index 1 whether or not the reader is logged in.
    BSCurrentSetTableViewCell *cacheCell() { return m_f.settings->cellForRow(1); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_f.start()); }
    void cleanupTestCase() { m_f.stop(); }
    void init()
    {
        // The reader is reset first, and the caches are emptied after that.
        QVERIFY(m_f.fresh());
        emptyCaches();
        m_huds.clear();
    }
    void cleanup()
    {
        m_f.close();
        // Drops the trigger that storeStepFails creates. IF EXISTS makes this harmless in every
        // other test.
        runSql(QStringLiteral("DROP TRIGGER IF EXISTS refuse_clear"));
    }

    // Each part counts in bytes (article bodies in UTF-8); each part alone
    // and all together.
    void sizeOfEachPart_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("image folder") << "images" << qint64(300 * 1024);
        QTest::newRow("image loader") << "loader" << qint64(200 * 1024);
        QTest::newRow("videos") << "video" << qint64(150 * 1024);
        QTest::newRow("partial downloads") << "partial" << qint64(50 * 1024);
        // One article holding kBody, so 3000 bytes.
        QTest::newRow("article bodies") << "html" << qint64(3000);
    }
    void sizeOfEachPart()
    {
        QFETCH(QString, part);
        QFETCH(qint64, bytes);
        // Exactly one part is filled with a file named x. Any part name not listed falls to the
        // article branch.
        if (part == "images")
            QVERIFY(writeFile(TQDocumentManager::imageCachePath() + "/x", bytes));
        else if (part == "loader")
            QVERIFY(writeFile(ImageLoader::shared()->diskDirectory() + "/x", bytes));
        else if (part == "video")
            QVERIFY(writeFile(TQDocumentManager::videoCachePath() + "/x", bytes));
        else if (part == "partial")
            QVERIFY(writeFile(TQDocumentManager::incompleteDownloadPath() + "/x", bytes));
        else {
            ArticlesPtr a = Articles::create();
            a->id = a->articleId = 5;
            ArticlesHelper().addArticlesList({a});
            // The table was emptied in init, so only article 5 receives the body.
            QVERIFY(runSql(QStringLiteral("UPDATE articles SET html=?"), {kBody}));
        }
        std::optional<qint64> measured;
        // Lives until the end of the slot, so the callback still reaches it while QTRY waits.
        QObject context;
        AppCache::measure(&context, [&](qint64 size) { measured = size; });
        QTRY_VERIFY(measured.has_value());
        // The exact number of bytes written, so the measure counts file sizes and not space on
        // disk.
        QCOMPARE(*measured, bytes);
    }

    // The row shows the sum; a clear empties every part, says so and shows
    // "0.00MB", and keeps collections, notes and the rows of the articles.
    void clearEverything()
    {
        const qint64 bytes = fillCaches();
        QVERIFY(m_f.show());
        // QTRY is needed because the size arrives asynchronously after the screen is shown.
        QTRY_COMPARE(m_f.detailOf(1), sizeText(bytes));
        QVERIFY(click(cacheCell()));
        QTRY_VERIFY(m_huds.texts.contains(QStringLiteral("清理成功")));
        // Exactly one HUD appears, so no failure message was shown alongside the success.
        QCOMPARE(m_huds.texts, QStringList{QStringLiteral("清理成功")});
        // After a clear the detail loses its "当前缓存" prefix.
        QCOMPARE(m_f.detailOf(1), QStringLiteral("0.00MB"));

        // The loader's folder is checked through diskUsage below rather than by its existence.
        for (const QString &folder : {TQDocumentManager::imageCachePath(), TQDocumentManager::videoCachePath(),
                                      TQDocumentManager::incompleteDownloadPath()})
            QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
        QCOMPARE(ImageLoader::shared()->diskUsage(), qint64(0));
        QVERIFY(ImageCacheHelper().findImageCacheById("http://pictures/a1").isNull());
        QVERIFY(AdvertisementHelper().listAdvertisementByChannelsId(1).isEmpty());
        // The bodies are emptied while the rows themselves stay, as the next lines check.
        QCOMPARE(storedHtml(1), QString());
        QCOMPARE(storedHtml(2), QString());
        QCOMPARE(ArticlesHelper().findArticlesById(1)->id, qint64(1)); // rows and marks stay
        QVERIFY(ArticlesHelper().findArticlesById(1)->iscollect.toSecsSinceEpoch() > 0);
        QCOMPARE(NoteHelper().listNoteByArticleId(2).size(), 1);

        // Measured again when the list is rebuilt (a login state change).
        std::optional<qint64> measured;
        // Uses the settings screen as the context, the same way a rebuild of the list would.
        AppCache::measure(m_f.settings, [&](qint64 size) { measured = size; });
        QTRY_COMPARE(measured, std::optional<qint64>(0));
    }

    // A cache folder that is a link to a folder elsewhere goes as a link: the
    // clear deletes nothing outside the home.
    void clearLeavesWhatALinkLeadsTo_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("image folder") << "images";
        QTest::newRow("image loader") << "loader";
        QTest::newRow("videos") << "video";
        QTest::newRow("partial downloads") << "partial";
    }
    void clearLeavesWhatALinkLeadsTo()
    {
        QFETCH(QString, part);
        // Picks the folder for the row's part. Any part not named earlier falls to partial
        // downloads.
        const QString folder = part == "images"   ? TQDocumentManager::imageCachePath()
                               : part == "loader" ? ImageLoader::shared()->diskDirectory()
                               : part == "video"  ? TQDocumentManager::videoCachePath()
                                                  : TQDocumentManager::incompleteDownloadPath();
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath("keep.txt"), 1024));
        QVERIFY(writeFile(outside.filePath("inner/keep.bin"), 2048));
        // init removed the folder, so the link can take its place. QFile::link does not replace an
        // existing path.
        QVERIFY(QFile::link(outside.path(), folder));
        QVERIFY(m_f.show());
        QVERIFY(click(cacheCell()));
        QTRY_COMPARE(m_huds.last(), QStringLiteral("清理成功"));

        // Both files outside, including the nested one, keep their sizes, so the clear did not
        // follow the link.
        QCOMPARE(QFileInfo(outside.filePath("keep.txt")).size(), qint64(1024));
        QCOMPARE(QFileInfo(outside.filePath("inner/keep.bin")).size(), qint64(2048));
        // The link itself is removed rather than left behind.
        QVERIFY(!QFileInfo(folder).isSymLink());
        QVERIFY(!QFileInfo::exists(folder));
    }

    // With nothing cached the clear still succeeds.
    void clearNothing()
    {
        QVERIFY(m_f.show());
        // sizeText(0) gives this text: zero bytes shows as 0.00.
        QTRY_COMPARE(m_f.detailOf(1), QStringLiteral("当前缓存0.00MB"));
        QVERIFY(click(cacheCell()));
        QTRY_COMPARE(m_huds.last(), QStringLiteral("清理成功"));
        QCOMPARE(m_f.detailOf(1), QStringLiteral("0.00MB"));
    }

    // A step of the store that fails is said, not "清理成功"; the other steps
    // still run and the row shows what is left.
    void storeStepFails()
    {
        const qint64 bytes = fillCaches();
        // The trigger aborts any update of html on articles. This makes only the body-clearing
        // step fail, while the folder and advert steps go ahead.
        QVERIFY(runSql(QStringLiteral("CREATE TRIGGER refuse_clear BEFORE UPDATE OF html ON articles "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        QVERIFY(m_f.show());
        QTRY_COMPARE(m_f.detailOf(1), sizeText(bytes));
        QVERIFY(click(cacheCell()));
        QTRY_COMPARE(m_huds.last(), QStringLiteral("清理失败，请重试"));
        QVERIFY(!m_huds.texts.contains(QStringLiteral("清理成功")));
        QVERIFY(!QFileInfo::exists(TQDocumentManager::imageCachePath()));
        QVERIFY(!QFileInfo::exists(TQDocumentManager::videoCachePath()));
        QVERIFY(AdvertisementHelper().listAdvertisementByChannelsId(1).isEmpty());
        // The body is unchanged because the refused update was rolled back.
        QCOMPARE(storedHtml(1), kBody);
        // Only the two bodies, 6000 bytes, remain; 6000 / 1048576 is 0.0057, so the row shows
        // "当前缓存0.01MB".
        QTRY_COMPARE(m_f.detailOf(1), sizeText(2 * 3000));
    }

    // The older settings' clear removes the articles nothing keeps instead of
    // the adverts.
    void clearUnkeptArticles()
    {
        fillCaches();
        // Article 3 is neither collected nor noted, so it is the one article nothing keeps.
        ArticlesPtr loose = Articles::create();
        loose->id = loose->articleId = 3;
        ArticlesHelper().addArticlesList({loose});
        std::optional<bool> outcome;
        QObject context;
        AppCache::clear(&context, AppCache::AlsoDelete::UnkeptArticles, [&](bool ok) { outcome = ok; });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(*outcome);
        // An id of 0 means no article 3 is stored any more.
        QCOMPARE(ArticlesHelper().findArticlesById(3)->id, qint64(0));
        QCOMPARE(ArticlesHelper().findArticlesById(1)->id, qint64(1)); // collected
        QCOMPARE(ArticlesHelper().findArticlesById(2)->id, qint64(2)); // with a note
        // The advert survives because this kind of clear does not delete adverts.
        QCOMPARE(AdvertisementHelper().listAdvertisementByChannelsId(1).size(), 1);
    }

    // A context that goes first hears nothing.
    void contextGone()
    {
        fillCaches();
        // Set only by callbacks whose context is destroyed at the closing brace below, before the
        // event loop has run.
        bool answered = false;
        {
            QObject context;
            AppCache::measure(&context, [&](qint64) { answered = true; });
            AppCache::clear(&context, AppCache::AlsoDelete::Adverts, [&](bool) { answered = true; });
        }
        // The same work for a context that stays answers; the first never does.
        QObject stays;
        bool measured = false;
        bool cleared = false;
        AppCache::measure(&stays, [&](qint64) { measured = true; });
        AppCache::clear(&stays, AppCache::AlsoDelete::Adverts, [&](bool) { cleared = true; });
        // Waits for the work done for the context that stays. passTurn then gives one more turn,
        // so a late answer meant for the first context would have arrived by now.
        QTRY_VERIFY(measured && cleared);
        QVERIFY(passTurn());
        QVERIFY(!answered);
    }
};

LANYU_TEST(TestSettingsCache)
#include "tst_settings_cache.moc"
