/*
 * Tests a cache that serves web pictures from files named by the MD5 of their URL and listed in
 * the image-cache database, so a WebView can show them with the network off. store writes such a
 * file and its row. widthsShown loads a page of img tags and polls its JavaScript until every
 * picture is complete, then returns their natural widths. A local TCP server answers every request
 * with a 3×3 PNG and records the paths asked for, which tells cache hits from network fetches.
 * initTestCase installs the cache and creates the database before any test runs.
 */
#include "net/LocalUrlCache.h"
#include "platform/widgets/WebView.h"
#include "store/ImageCacheHelper.h"
#include "store/VqDBManager.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "util/Digest.h"
#include "util/TQDocumentManager.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {
// A solid picture of a chosen size, so the natural width a page reports tells which source
// supplied it.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A stand-in for the network: answers every request with a 3×3 picture and
// counts what it was asked for.
class PictureServer : public QTcpServer
{
public:
    PictureServer()
    {
        // Port 0 lets the system pick a free port; base() reads it back.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Takes every connection pending at this signal, not just one.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // The second space-separated word of the request line is the path, e.g.
                    // /lost.png from "GET /lost.png HTTP/1.1".
                    paths.append(QString::fromLatin1(request.split(' ').value(1)));
                    const QByteArray body = png(3, 3);
                    // Cache-Control: no-store tells the client not to keep this answer, so a
                    // repeated URL has to be asked for again.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: no-store\r\n"
                                  "Connection: close\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    QStringList paths;
};
} // namespace

class TestLocalUrlCache : public QObject
{
    Q_OBJECT

    PictureServer server;
    // Nothing listens there: the network is off for these addresses.
    const QString offline = "http://127.0.0.1:9/img/";

    void store(const QString &url, const QByteArray &bytes, bool writeFile = true)
    {
        // The cache file name is the MD5 of the full URL string, and the row records the same
        // name.
        const QString name = createMD5ByString(url);
        QDir().mkpath(TQDocumentManager::imageCachePath());
        if (writeFile) {
            QFile file(TQDocumentManager::imageCachePath() + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // With writeFile false only the row is added, naming a file that does not exist.
        QVERIFY(ImageCacheHelper().addImageCache({{"requestkey", url}, {"filename", name}}));
    }

    // The natural width of each picture of a page once all have settled
    // (0 for a broken one).
    QList<int> widthsShown(WebView &view, const QStringList &urls)
    {
        QString html = "<html><body>";
        for (const QString &url : urls)
            html += QString("<img src=\"%1\">").arg(url);
        html += "</body></html>";
        view.loadHTMLString(html, QUrl("http://127.0.0.1:9/newss/1.jhtml"));
        QList<int> widths;
        const bool settled = lanyu::test::waitFor(
            [&] {
                bool done = false;
                // Gives an empty string until every image is complete, then the widths joined by
                // commas.
                view.evaluateJavaScript("Array.from(document.images).every(i => i.complete) ? "
                                        "Array.from(document.images).map(i => i.naturalWidth).join(',') : ''",
                                        [&](const QVariant &result) {
                                            const QString text = result.toString();
                                            widths.clear();
                                            // A result with the wrong count of commas is dropped
                                            // and the poll goes on; three pictures must give two
                                            // commas.
                                            if (!text.isEmpty() && text.count(',') == urls.size() - 1) {
                                                for (const QString &w : text.split(','))
                                                    widths.append(w.toInt());
                                            }
                                            done = true;
                                        });
                // The script's answer comes in a callback, so this inner wait lasts until the
                // callback has run or five seconds pass.
                lanyu::test::waitFor([&] { return done; }, 5000);
                return widths.size() == urls.size();
            },
            60000);
        // A timeout only warns; the short list returned then fails the caller's comparison.
        if (!settled)
            qWarning("the page's pictures did not settle");
        return widths;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(server.isListening());
        LocalUrlCache::install();
        VqDBManager::defaultDBManager()->createDB();
    }

    void storedPicturesWithoutANetwork()
    {
        // Both URLs are on the offline address, so only the cache can supply them.
        store(offline + "stored.png", png(7, 5));
        store(offline + "with space.png", png(11, 2));
        WebView view;
        view.resize(375, 400);
        view.show();
        // The page percent-encodes the space while the row holds the raw text, and width 11 shows
        // the two still match; none.png has no row and breaks, giving 0.
        QCOMPARE(widthsShown(view, {offline + "stored.png", offline + "with%20space.png", offline + "none.png"}),
                 QList<int>({7, 11, 0}));
        QVERIFY(WebView::engineStarted());

        // Kept in memory: the file is no longer read.
        QFile::remove(TQDocumentManager::imageCachePath() + "/" + createMD5ByString(offline + "stored.png"));
        QCOMPARE(widthsShown(view, {offline + "stored.png"}), QList<int>({7}));
        lanyu::test::grabScreenshot(&view, "local-url-cache");
    }

    // A row whose file is gone lets the request reach the network; so does a
    // URL without a row.
    void missingFileGoesToTheNetwork()
    {
        store(server.base() + "/lost.png", QByteArray(), false);
        store(server.base() + "/kept.png", png(9, 9));
        WebView view;
        view.resize(375, 400);
        view.show();
        QCOMPARE(
            widthsShown(view, {server.base() + "/lost.png", server.base() + "/kept.png", server.base() + "/plain.png"}),
            QList<int>({3, 9, 3}));
        QVERIFY(server.paths.contains("/lost.png"));
        QVERIFY(server.paths.contains("/plain.png"));
        // Proves kept.png was served from its file without reaching the network.
        QVERIFY(!server.paths.contains("/kept.png"));
    }

    void answersAndRemoval()
    {
        LocalUrlCache *cache = LocalUrlCache::shared();
        const QUrl url(offline + "direct.jpg");
        // No row yet, so there is no answer.
        QVERIFY(!cache->cachedResponseForRequest(url).has_value());
        store(url.toString(), "not really a png");
        const auto first = cache->cachedResponseForRequest(url);
        QVERIFY(first.has_value());
        QCOMPARE(first->mimeType, QStringLiteral("image/png")); // whatever the file holds
        QCOMPARE(first->data, QByteArray("not really a png"));
        // The expected length is the byte count of the stored text, 16.
        QCOMPARE(first->expectedContentLength, qint64(16));

        QFile::remove(TQDocumentManager::imageCachePath() + "/" + createMD5ByString(url.toString()));
        QCOMPARE(cache->cachedResponseForRequest(url)->data, first->data); // from memory
        cache->removeAllCachedResponses();
        QVERIFY(cache->cachedResponseForRequest(url).has_value()); // clearing all leaves these
        // Removing this one request drops its answer from memory as well.
        cache->removeCachedResponseForRequest(url);
        QVERIFY(!cache->cachedResponseForRequest(url).has_value());
        QVERIFY(cache->currentDiskUsage() >= 0);
    }

    void localAddressRoundTrips()
    {
        // Spaces, a query, percent-encoded bytes and a fragment must all survive the trip to the
        // lanyu-cache scheme and back.
        const QUrl url("http://127.0.0.1:9/a b/c.png?x=1&y=%E4%B8%AD#f");
        const QUrl local = LocalUrlCache::localUrlFor(url);
        QCOMPARE(local.scheme(), QStringLiteral("lanyu-cache"));
        QCOMPARE(LocalUrlCache::originalUrlOf(local), url);
    }
};

LANYU_TEST(TestLocalUrlCache)
#include "tst_local_url_cache.moc"
