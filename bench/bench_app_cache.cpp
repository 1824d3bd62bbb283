// The settings' cache over 15,000 pictures in the image folder, 5,000 in the
// image loader's disk cache and 5,000 stored article bodies: how long its
// measure and its clear take, the main thread's longest stall meanwhile (a
// 1 ms timer on it, which a stall delays), and the measured size against
// `du -sb` over the same folders and the store's file.
#include "BenchStoreApp.h"
#include "BenchUtil.h"
#include "personal/settings/AppCache.h"
#include "platform/services/ImageLoader.h"
#include "store/ArticlesHelper.h"
#include "store/VqDBManager.h"
#include "util/TQDocumentManager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// The two picture counts make up the 20,000 pictures the report lines name. storeBodies also
// writes one image_cache row per folder picture.
constexpr int kFolderPictures = 15000;
constexpr int kLoaderPictures = 5000;
constexpr int kArticles = 5000;

void writePictures(const QString &folder, int count, QRandomGenerator &random)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        // Names are i as 32 zero-padded hex digits, so 255 becomes thirty zeros then "ff". Each
        // file holds at least 1 KiB and under 12 KiB of 'p' bytes, because bounded's upper limit
        // is exclusive.
        QFile file(folder + QStringLiteral("/%1").arg(i, 32, 16, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("could not write a picture");
        file.write(QByteArray(int(random.bounded(1024, 12 * 1024)), 'p'));
    }
}

void storeBodies()
{
    QString body;
    // The same body of 200 repeated sentences goes into every article.
    for (int i = 0; i < 200; ++i)
        body += QStringLiteral("澜屿晨报记者报道，城东新区的海堤工程今日完工。");
    ArticlesList list;
    for (int i = 0; i < kArticles; ++i) {
        auto a = Articles::create();
        a->id = a->articleId = 5000000000LL + i;
        a->title = QStringLiteral("第%1条").arg(i);
        list << a;
    }
    // Articles are inserted with only an id and a title; one UPDATE then gives all of them the
    // body.
    ArticlesHelper().addArticlesList(list);
    VqDBManager::defaultDBManager()->dbQueue()->inDatabase([&](SqliteDatabase &db) {
        db.executeUpdate(QStringLiteral("UPDATE articles SET html=?"), {body});
        // BEGIN and COMMIT make the 15,000 inserts one transaction instead of one per row.
        db.executeUpdate(QStringLiteral("BEGIN"));
        for (int i = 0; i < kFolderPictures; ++i)
            db.executeUpdate(QStringLiteral("INSERT INTO image_cache(requestkey, filename) VALUES(?, ?)"),
                             {QStringLiteral("http://pictures/%1").arg(i), QString::number(i)});
        db.executeUpdate(QStringLiteral("COMMIT"));
    });
}

qint64 duBytes(const QStringList &paths)
{
    QStringList existing;
    // Only existing paths reach du, so a folder this run did not create adds nothing.
    for (const QString &path : paths) {
        if (QFileInfo::exists(path))
            existing << path;
    }
    QProcess du;
    // -s gives one line per path, -b counts apparent bytes, and -c adds a closing total line. The
    // first tab-separated field of the last line is that total, so "123456\ttotal" gives 123456.
    du.start(QStringLiteral("du"), QStringList{QStringLiteral("-sbc")} + existing);
    du.waitForFinished(-1);
    const QList<QByteArray> lines = du.readAllStandardOutput().trimmed().split('\n');
    return lines.isEmpty() ? 0 : lines.last().split('\t').first().toLongLong();
}

// The longest stall of the main thread (bench::runMainThread) while start's
// work runs until it calls finished.
double longestStall(const std::function<void(std::function<void()> finished)> &start, double *elapsedMs)
{
    bool done = false;
    const bench::MainThreadSpan span =
        bench::runMainThread([&] { start([&] { done = true; }); }, [&] { return done; }, 600000);
    *elapsedMs = span.wallMs;
    return span.longestStallMs;
}

} // namespace

int main(int argc, char **argv)
{
    // Built first: it points LANYU_HOME at a fresh temporary folder, then creates the application
    // and the store that the steps below fill.
    const bench::StoreApp app(argc, argv);

    // A fixed seed makes every run write the same file sizes.
    QRandomGenerator random(20261215);
    writePictures(TQDocumentManager::imageCachePath(), kFolderPictures, random);
    writePictures(ImageLoader::shared()->diskDirectory(), kLoaderPictures, random);
    storeBodies();

    QObject context;
    double elapsed = 0;
    // The idle baseline uses a 500 ms single-shot timer as the work, so the stall shows the event
    // loop with nothing to do, for comparison with the measure and the clear.
    double idle = longestStall([](std::function<void()> finished) { QTimer::singleShot(500, finished); }, &elapsed);
    bench::report(QStringLiteral("main thread longest stall, idle for 500 ms"), idle, QStringLiteral("ms"));

    qint64 measured = 0;
    double stall = longestStall(
        [&](std::function<void()> finished) {
            // finished is captured by value because start's parameter is gone once start returns,
            // while measure's callback may run later.
            AppCache::measure(&context, [&, finished](qint64 bytes) {
                measured = bytes;
                finished();
            });
        },
        &elapsed);
    bench::report(QStringLiteral("cache measure (20,000 pictures, 5,000 bodies)"), elapsed, QStringLiteral("ms"));
    bench::report(QStringLiteral("cache measure: main thread longest stall"), stall, QStringLiteral("ms"));

    // The folders against du; the bodies (inside the store's file) against
    // their own byte count.
    qint64 bodies = 0;
    VqDBManager::defaultDBManager()->dbQueue()->inDatabase([&](SqliteDatabase &db) {
        bodies = ArticlesHelper::getSizeByColumn(db, QStringLiteral("html"));
        // A TRUNCATE checkpoint moves the write-ahead log into the main file and empties the log,
        // so du of the store's file alone covers the rows written.
        db.executeUpdate(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    });
    const qint64 folders = duBytes({TQDocumentManager::imageCachePath(), ImageLoader::shared()->diskDirectory(),
                                    TQDocumentManager::videoCachePath(), TQDocumentManager::incompleteDownloadPath()});
    const qint64 storeFile = duBytes({VqDBManager::defaultDBManager()->name()});
    bench::report(QStringLiteral("measured size"), double(measured) / 1048576.0, QStringLiteral("MB"));
    // A ratio of 1.0 means the measure agrees with du: measured 120 MB less 10 MB of bodies
    // against 110 MB of folders gives 1.0.
    bench::report(QStringLiteral("measured folders (size less the bodies)"), double(measured - bodies) / 1048576.0,
                  QStringLiteral("MB"));
    bench::report(QStringLiteral("du -sb of the same folders"), double(folders) / 1048576.0, QStringLiteral("MB"));
    bench::report(QStringLiteral("measured folders / du -sb"), double(measured - bodies) / double(folders),
                  QStringLiteral("x"));
    bench::report(QStringLiteral("article bodies in UTF-8"), double(bodies) / 1048576.0, QStringLiteral("MB"));
    bench::report(QStringLiteral("du -sb of the store's file"), double(storeFile) / 1048576.0, QStringLiteral("MB"));

    bool ok = false;
    // The clear runs after the measure, so the measure sees the full cache.
    stall = longestStall(
        [&](std::function<void()> finished) {
            AppCache::clear(&context, AppCache::AlsoDelete::Adverts, [&, finished](bool result) {
                ok = result;
                finished();
            });
        },
        &elapsed);
    // A failed clear aborts before its times are reported.
    if (!ok)
        qFatal("the clear failed");
    bench::report(QStringLiteral("cache clear (20,000 pictures, 5,000 bodies)"), elapsed, QStringLiteral("ms"));
    bench::report(QStringLiteral("cache clear: main thread longest stall"), stall, QStringLiteral("ms"));
    return 0;
}
