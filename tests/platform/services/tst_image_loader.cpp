/*
 * Tests ImageLoader against a local TinyHttpServer whose handler each test sets, with a temporary
 * folder as the loader's disk cache. The tests cover one fetch shared by concurrent loads of an
 * address, memory and disk caching and their removal, refusal of non-web addresses, byte and time
 * limits, failures that are not kept, a cache folder replaced by a link or a path holding a pipe,
 * callbacks dropped with their context, and a reused label showing its last address. The helpers
 * encode PNG bytes, wrap them in a response, and run the event loop until a load's callback
 * arrives.
 */
#include "TinyHttpServer.h"
#include "platform/core/Sandbox.h"
#include "platform/services/ImageLoader.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Encodes an ARGB32 image of the given size, filled with one colour, as PNG bytes in memory
// through a QBuffer, so a test can compare decoded sizes with what it served.
QByteArray pngOf(const QSize &size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Wraps image bytes in a status 200 response with the image/png content type.
TinyHttpServer::Response imageResponse(const QByteArray &bytes)
{
    return TinyHttpServer::json(bytes, 200, "image/png");
}

// Collects what one load's callback reported: how often it ran, the last image, and whether that
// image came from a cache.
struct Result
{
    // Stays 0 when loadAndWait timed out, which the callers' checks on calls or on the image then
    // catch.
    int calls = 0;
    QImage image;
    bool fromCache = false;
};

// Loads url and waits for its one callback.
Result loadAndWait(ImageLoader &loader, const QUrl &url)
{
    Result result;
    loader.load(url, nullptr, [&result](const QImage &image, bool fromCache) {
        ++result.calls;
        result.image = image;
        result.fromCache = fromCache;
    });
    // qWaitFor keeps the event loop running for up to 10000 ms so replies and queued callbacks can
    // arrive; on timeout only a warning is printed, and the result comes back with calls at 0 and
    // a null image.
    if (!QTest::qWaitFor([&] { return result.calls > 0; }, 10000))
        qWarning("no callback for %s", qPrintable(url.toString()));
    return result;
}

// Lets a reader that opened the pipe at path go: a writer comes and goes at once.
void releasePipeReader(const QString &path)
{
    // With O_NONBLOCK, opening a pipe for writing fails at once when no reader has it open, so
    // this call never blocks; when a reader waits in its open, the open succeeds and the close
    // leaves that reader at end of file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

class TestImageLoader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Fifty loads of one address are made while the server holds its reply for 100 ms; each
    // callback must get the 40x30 image as a download, and the server must see exactly one
    // request, so the loads share one fetch.
    void concurrentAsksMakeOneRequest()
    {
        QTemporaryDir dir;
        TinyHttpServer server;
        const QByteArray png = pngOf(QSize(40, 30), Qt::red);
        server.setHandler([png](const TinyHttpServer::Request &) {
            TinyHttpServer::Response r = imageResponse(png);
            r.delayMs = 100;
            return r;
        });
        ImageLoader loader(dir.path());
        const QUrl url = server.url(QStringLiteral("/thumb/1.png"));
        int calls = 0;
        int downloaded = 0;
        for (int i = 0; i < 50; ++i) {
            loader.load(url, this, [&](const QImage &image, bool fromCache) {
                ++calls;
                if (image.size() == QSize(40, 30) && !fromCache)
                    ++downloaded;
            });
        }
        // Runs the event loop until all 50 callbacks have come or 10000 ms pass.
        QTRY_COMPARE_WITH_TIMEOUT(calls, 50, 10000);
        QCOMPARE(downloaded, 50);
        QCOMPARE(server.requestCount(), 1);

        // Now in memory: answered at once, from the cache.
        Result hit;
        loader.load(url, nullptr, [&hit](const QImage &image, bool fromCache) {
            ++hit.calls;
            hit.image = image;
            hit.fromCache = fromCache;
        });
        // Checked without waiting: a memory hit calls back inside load itself, before load
        // returns.
        QCOMPARE(hit.calls, 1);
        QVERIFY(hit.fromCache);
        QCOMPARE(loader.cachedImage(url).size(), QSize(40, 30));
        QCOMPARE(server.requestCount(), 1);
    }

    // The first loader lives in its own scope and is destroyed before a second loader opens the
    // same folder, so the second can find the picture only on disk.
    void diskCacheServesLaterLoaders()
    {
        QTemporaryDir dir;
        TinyHttpServer server;
        const QByteArray png = pngOf(QSize(8, 8), Qt::blue);
        server.setHandler([png](const TinyHttpServer::Request &) { return imageResponse(png); });
        const QUrl url = server.url(QStringLiteral("/a.png"));
        {
            ImageLoader first(dir.path());
            QVERIFY(!loadAndWait(first, url).fromCache);
        }
        ImageLoader second(dir.path());
        // The second loader counts the stored file at once: its usage equals the byte count of the
        // served PNG.
        QCOMPARE(second.diskUsage(), qint64(png.size()));
        const Result fromDisk = loadAndWait(second, url);
        QVERIFY(fromDisk.fromCache);
        QCOMPARE(fromDisk.image.size(), QSize(8, 8));
        QCOMPARE(server.requestCount(), 1);

        // removeImage drops the picture from memory and disk, so the next load goes to the server
        // again and the request count rises from 1 to 2.
        second.removeImage(url);
        QVERIFY(second.cachedImage(url).isNull());
        QCOMPARE(second.diskUsage(), qint64(0));
        QVERIFY(!loadAndWait(second, url).fromCache);
        QCOMPARE(server.requestCount(), 2);

        second.clearDisk();
        QCOMPARE(second.diskUsage(), qint64(0));
        second.clearMemory();
        QVERIFY(second.cachedImage(url).isNull());

        // The shared loader keeps its files in the sandbox's caches folder.
        QVERIFY(ImageLoader::shared()->diskDirectory().startsWith(qEnvironmentVariable("LANYU_HOME")));
    }

    // The disk folder of the home that is a link to a folder elsewhere goes
    // as a link before a picture is written or removed, and when the disk
    // cache is cleared: what lies behind it stays, and nothing new lands there.
    void diskCacheNeverGoesThroughALink()
    {
        QTemporaryDir outside;
        TinyHttpServer server;
        server.setHandler([](const TinyHttpServer::Request &) { return imageResponse(pngOf(QSize(4, 4), Qt::red)); });
        const QUrl url = server.url(QStringLiteral("/a.png"));
        // The kept file has the name the loader gives this address, so a write through the link
        // would land on it and change its 4 bytes.
        const QString kept = outside.filePath(ImageLoader::fileNameFor(url));
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
        file.close();
        const QString folder = Sandbox::cachesDirectory() + QStringLiteral("/ImageCache");
        // Each step first puts a link to outside where the cache folder is; removeTree goes first
        // because QFile::link does not replace an existing entry.
        const auto linkFolder = [&] { return Sandbox::removeTree(folder) && QFile::link(outside.path(), folder); };
        // True only while outside holds just the kept file and that file still has its 4 bytes.
        const auto outsideUntouched = [&] {
            return QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) ==
                       QStringList{ImageLoader::fileNameFor(url)} &&
                   QFileInfo(kept).size() == 4;
        };
        ImageLoader loader(folder);

        QVERIFY(linkFolder());
        QVERIFY(!loadAndWait(loader, url).image.isNull());
        QTRY_VERIFY(loader.diskUsage() > 0); // written on the disk queue
        QVERIFY(outsideUntouched());
        // After the write the cache folder is a real folder again, not the link.
        QVERIFY(!QFileInfo(folder).isSymLink());

        QVERIFY(linkFolder());
        loader.removeImage(url);
        QVERIFY(outsideUntouched());

        QVERIFY(linkFolder());
        loader.clearDisk();
        QVERIFY(outsideUntouched());
        QVERIFY(!QFileInfo(folder).isSymLink());
    }

    // Four failed downloads: an error status whose body is a valid PNG, an HTML page, a response
    // with cutAfter set to 20, and an empty body with an image content type.
    void failuresAreNeverCached_data()
    {
        QTest::addColumn<TinyHttpServer::Response>("response");
        const QByteArray png = pngOf(QSize(4, 4), Qt::green);
        TinyHttpServer::Response cut = imageResponse(png);
        cut.cutAfter = 20;
        QTest::newRow("error status with an image body") << TinyHttpServer::json(png, 404, "image/png");
        QTest::newRow("not an image") << TinyHttpServer::json("<html>busy</html>", 200, "text/html");
        QTest::newRow("cut short") << cut;
        QTest::newRow("empty") << TinyHttpServer::json("", 200, "image/png");
    }
    // Each failure must call back once with a null image, leave nothing in memory or on disk, and
    // not be remembered: loading again reaches the server again, for two requests.
    void failuresAreNeverCached()
    {
        QFETCH(TinyHttpServer::Response, response);
        QTemporaryDir dir;
        TinyHttpServer server;
        server.setHandler([response](const TinyHttpServer::Request &) { return response; });
        ImageLoader loader(dir.path());
        const QUrl url = server.url(QStringLiteral("/b.png"));
        const Result result = loadAndWait(loader, url);
        QCOMPARE(result.calls, 1);
        QVERIFY(result.image.isNull());
        QVERIFY(loader.cachedImage(url).isNull());
        QCOMPARE(loader.diskUsage(), qint64(0));
        loadAndWait(loader, url); // asked again: fetched again
        QCOMPARE(server.requestCount(), 2);
    }

    // Only web addresses are fetched; a local file is never read, whatever the scheme says.
    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("address"); // %1: a folder holding a picture "red.png"
        QTest::newRow("file address") << "file://%1/red.png";
        QTest::newRow("bare path") << "%1/red.png";
        QTest::newRow("resource") << "qrc:/images/HomePage_default_big@2x.png";
        QTest::newRow("other scheme") << "ftp://127.0.0.1/red.png";
        // The web scheme with an empty host.
        QTest::newRow("web scheme without host") << "http:///red.png";
    }
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, address);
        QTemporaryDir dir;
        QVERIFY(QImage::fromData(pngOf(QSize(4, 4), Qt::red)).save(dir.filePath("red.png")));
        ImageLoader loader(dir.path());
        // arg puts the temporary folder in place of %1, so the file and bare-path rows name the
        // PNG saved there, which a loader reading local files would return.
        const QUrl url(address.arg(dir.path()));
        Result result;
        loader.load(url, nullptr, [&result](const QImage &image, bool) {
            ++result.calls;
            result.image = image;
        });
        QCOMPARE(result.calls, 1); // refused at once
        QVERIFY(result.image.isNull());
        // After passTurn the count is checked again, so a second, late callback for the refused
        // address would show.
        QVERIFY(lanyu::test::passTurn());
        QCOMPARE(result.calls, 1);
    }

    // A download over its cap, or one that drips past its deadline, brings no picture and is not kept.
    void downloadsKeepToTheirLimits_data()
    {
        QTest::addColumn<TinyHttpServer::Response>("response");
        // The body is a 400x400 PNG plus 70000 zero bytes, so whatever the PNG weighs it exceeds
        // the 64 * 1024 = 65536 byte cap set below.
        const QByteArray big = pngOf(QSize(400, 400), Qt::green) + QByteArray(70000, '\0');
        TinyHttpServer::Response announced = imageResponse(big);
        TinyHttpServer::Response unannounced = imageResponse(big);
        // The same oversized body with announceLength off, so the cap is tested without an
        // announced length as well.
        unannounced.announceLength = false;
        TinyHttpServer::Response dripping = imageResponse(pngOf(QSize(2, 2), Qt::green));
        // A 2x2 PNG served with dripMs at 50, against the 300 ms deadline set below.
        dripping.dripMs = 50;
        QTest::newRow("over the cap") << announced;
        QTest::newRow("over the cap, no length") << unannounced;
        QTest::newRow("past the deadline") << dripping;
    }
    void downloadsKeepToTheirLimits()
    {
        QFETCH(TinyHttpServer::Response, response);
        QTemporaryDir dir;
        TinyHttpServer server;
        server.setHandler([response](const TinyHttpServer::Request &) { return response; });
        ImageLoader loader(dir.path());
        // The limits are read, changed in two fields and set back, so the loader's other limits
        // stay as they were.
        HttpLimits limits = loader.limits();
        limits.maxBytes = 64 * 1024;
        limits.deadlineMs = 300;
        loader.setLimits(limits);
        const QUrl url = server.url(QStringLiteral("/big.png"));
        const Result result = loadAndWait(loader, url);
        QCOMPARE(result.calls, 1);
        QVERIFY(result.image.isNull());
        QCOMPARE(loader.diskUsage(), qint64(0));
    }

    // Something other than a plain file where the disk cache keeps an address
    // is passed by; the picture is downloaded instead.
    void diskCacheReadsOnlyPlainFiles()
    {
        QTemporaryDir dir;
        TinyHttpServer server;
        server.setHandler([](const TinyHttpServer::Request &) { return imageResponse(pngOf(QSize(6, 6), Qt::blue)); });
        ImageLoader loader(dir.path());
        const QUrl url = server.url(QStringLiteral("/piped.png"));
        // The pipe is made at the very path where the disk cache keeps this address, before any
        // load.
        const QString cached = dir.filePath(ImageLoader::fileNameFor(url));
        QCOMPARE(::mkfifo(QFile::encodeName(cached).constData(), 0600), 0);
        // The guard runs on every exit, an early return from a failed check included, and lets go
        // anything left waiting to read the pipe.
        const auto release = qScopeGuard([&] { releasePipeReader(cached); });
        const Result result = loadAndWait(loader, url);
        QCOMPARE(result.image.size(), QSize(6, 6));
        // The picture comes from the server in the one request: the pipe was passed by.
        QVERIFY(!result.fromCache);
        QCOMPARE(server.requestCount(), 1);
    }

    void memoryCacheIsBoundedByCost()
    {
        QTemporaryDir dir;
        TinyHttpServer server;
        server.setHandler(
            [](const TinyHttpServer::Request &) { return imageResponse(pngOf(QSize(64, 64), Qt::gray)); });
        ImageLoader loader(dir.path());
        // A 64x64 ARGB32 image takes 64 * 64 * 4 = 16384 bytes; the limit of 24576 lies above one
        // such image and below two, 32768.
        loader.setMemoryCostLimit(64 * 64 * 4 * 3 / 2); // room for one decoded image, not two
        const QUrl a = server.url(QStringLiteral("/a.png"));
        const QUrl b = server.url(QStringLiteral("/b.png"));
        loadAndWait(loader, a);
        loadAndWait(loader, b);
        // Loading b after a pushes a out of memory while b stays.
        QVERIFY(loader.cachedImage(a).isNull());
        QVERIFY(!loader.cachedImage(b).isNull());
        // a is read back from disk, flagged as from the cache, and the request count stays at 2.
        QVERIFY(loadAndWait(loader, a).fromCache); // still on disk
        QCOMPARE(server.requestCount(), 2);
    }

    // A callback whose context object is deleted before the delayed reply arrives must not run.
    void callbackDroppedWithItsContext()
    {
        QTemporaryDir dir;
        TinyHttpServer server;
        server.setHandler([](const TinyHttpServer::Request &) {
            TinyHttpServer::Response r = imageResponse(pngOf(QSize(2, 2), Qt::black));
            r.delayMs = 100;
            return r;
        });
        ImageLoader loader(dir.path());
        auto *context = new QObject;
        int calls = 0;
        loader.load(server.url(QStringLiteral("/c.png")), context, [&calls](const QImage &, bool) { ++calls; });
        // Deleted while the 100 ms delay still holds the reply.
        delete context;
        // A later caller of the same address is answered with the first, or after it.
        const Result again = loadAndWait(loader, server.url(QStringLiteral("/c.png")));
        QCOMPARE(again.calls, 1);
        // The load for the deleted context ran no callback, while the later load of the same
        // address got exactly one.
        QCOMPARE(calls, 0);
    }

    // A reused label shows only the image of the address it shows last.
    void labelShowsPlaceholderThenItsOwnImage()
    {
        QTemporaryDir dir;
        TinyHttpServer server;
        // Paths ending in slow.png get a 30x30 image after 300 ms, others a 10x10 image at once,
        // so the pixmap size tells which answer the label shows.
        server.setHandler([](const TinyHttpServer::Request &r) {
            TinyHttpServer::Response response =
                imageResponse(pngOf(r.path.endsWith("slow.png") ? QSize(30, 30) : QSize(10, 10), Qt::yellow));
            response.delayMs = r.path.endsWith("slow.png") ? 300 : 0;
            return response;
        });
        ImageLoader loader(dir.path());
        QLabel label;
        QImage placeholder(5, 5, QImage::Format_ARGB32);
        placeholder.fill(Qt::white);
        loader.loadInto(&label, server.url(QStringLiteral("/slow.png")), placeholder);
        // The 5x5 placeholder is shown at once, before any reply.
        QCOMPARE(label.pixmap().size(), QSize(5, 5));
        loader.loadInto(&label, server.url(QStringLiteral("/fast.png")), placeholder);
        QTRY_COMPARE(label.pixmap().size(), QSize(10, 10));
        // Both addresses reached the server: reusing the label did not keep the slow one from
        // being requested.
        QTRY_COMPARE(server.requestCount(), 2);
        // The slow image arrives (a later caller of its address hears of it) and is not shown.
        QCOMPARE(loadAndWait(loader, server.url(QStringLiteral("/slow.png"))).image.size(), QSize(30, 30));
        // The slow image's arrival does not replace the fast image on the reused label.
        QCOMPARE(label.pixmap().size(), QSize(10, 10));
    }
};

LANYU_TEST(TestImageLoader)
#include "tst_image_loader.moc"
