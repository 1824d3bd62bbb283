#include "LocalPageServer.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageLoader.h"
#include "platform/widgets/ImageView.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QBuffer>
#include <QFile>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using lanyu::test::waitFor;

namespace {

QImage filled(QColor colour, QSize size = {8, 8})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray pngOf(QColor colour)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    filled(colour).save(&buffer, "PNG");
    return png;
}

// A picture compiled into Qt Widgets: this test program links no app resources.
const QString kResourcePicture = QStringLiteral("qrc:/qt-project.org/qmessagebox/images/qtlogo-64.png");

} // namespace

class TestImageView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(filled(Qt::red).save(m_dir.filePath("red.png")));
    }

    // The app's own pictures load by their qrc address.
    void loadsResourceAddresses()
    {
        ImageView view;
        const QImage placeholder = filled(Qt::gray);
        QImage arrived;
        view.setImageWithURL(QUrl(kResourcePicture), placeholder,
                             [&](const QImage &image, const QUrl &) { arrived = image; });
        QCOMPARE(view.image(), placeholder);
        QVERIFY(waitFor([&] { return !arrived.isNull(); }));
        QCOMPARE(view.image(), arrived);
        QCOMPARE(arrived.size(), QImage(QUrl(kResourcePicture).path().prepend(QLatin1Char(':'))).size());
    }

    // A picture address from outside is never read as a local path: not even
    // a pipe, which would hold a reading thread for ever, and with it every
    // server reply parsed on the same pool.
    void localAddressesAreRefused()
    {
        const QString pipe = m_dir.filePath("pipe.png");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        const auto release = qScopeGuard([&] {
            // Should anything have opened the pipe, a writer coming and going lets it go.
            for (int i = 0; i < 64; ++i) {
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd < 0)
                    break;
                ::close(fd);
                QThread::msleep(5); // not a wait for state: gives a blocked reader its turn to let go
            }
            QFile::remove(pipe);
        });
        const QList<QUrl> addresses{QUrl(pipe), QUrl::fromLocalFile(pipe),
                                    QUrl::fromLocalFile(m_dir.filePath("red.png")), QUrl(m_dir.filePath("red.png"))};
        // More pipes than the pool has threads, so that reading them would block it whole.
        const int views = QThreadPool::globalInstance()->maxThreadCount() + 2;
        std::vector<std::unique_ptr<ImageView>> shown;
        int answered = 0;
        for (int i = 0; i < views; ++i) {
            const QUrl url = i < addresses.size() ? addresses.at(i) : QUrl(pipe);
            shown.push_back(std::make_unique<ImageView>());
            ImageView *view = shown.back().get();
            view->setImageWithURL(url, filled(Qt::gray), [&answered, view](const QImage &image, const QUrl &) {
                ++answered;
                QVERIFY(image.isNull());
                QCOMPARE(view->image().pixelColor(0, 0), QColor(Qt::gray));
            });
        }
        QVERIFY(waitFor([&] { return answered == views; }, 3000));
        for (const auto &view : shown)
            QCOMPARE(view->image().pixelColor(0, 0), QColor(Qt::gray));

        // Server replies are still parsed.
        LocalPageServer server;
        server.setPage("/servlet", R"({"body":{"ret":0}})");
        HttpClient client;
        QJsonObject parsed;
        client.postJson(server.url("/servlet"), "{}", nullptr,
                        [&](const JsonReply &reply) { parsed = reply.json.object(); });
        QVERIFY(waitFor([&] { return !parsed.isEmpty(); }, 5000));
        QCOMPARE(parsed.value("body").toObject().value("ret").toInt(-1), 0);
        QVERIFY(waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 3000));
    }

    // Remote addresses come through the shared image loader.
    void loadsHttpAddresses()
    {
        LocalPageServer server;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(filled(Qt::blue).save(&buffer, "PNG"));
        server.setPage("/thumb.png", png);
        ImageView view;
        QImage arrived;
        view.setImageWithURL(server.url("/thumb.png"), filled(Qt::gray),
                             [&](const QImage &image, const QUrl &) { arrived = image; });
        QVERIFY(waitFor([&] { return !arrived.isNull(); }, 20000));
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(server.requestedPaths(), QStringList{"/thumb.png"});
    }

    void failedLoadKeepsThePlaceholder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << "/missing.png";
        QTest::newRow("not an image") << "/broken.png";
        QTest::newRow("missing resource") << "qrc:/images/no-such-picture.png";
    }
    void failedLoadKeepsThePlaceholder()
    {
        QFETCH(QString, path);
        LocalPageServer server;
        server.setPage("/broken.png", "<html>not an image</html>");
        ImageView view;
        view.setImage(filled(Qt::green));
        QSignalSpy loaded(&view, &ImageView::imageLoaded);
        view.setImageWithURL(path.startsWith("qrc:") ? QUrl(path) : server.url(path), filled(Qt::gray));
        QVERIFY(loaded.wait(10000));
        QVERIFY(loaded.first().first().value<QImage>().isNull());
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::gray));
    }

    // A reused row asks for a new address before the old one arrived.
    void onlyTheLatestAddressShows()
    {
        LocalPageServer server;
        server.setPage("/red.png", pngOf(Qt::red));
        server.setPage("/blue.png", pngOf(Qt::blue));
        ImageView view;
        QSignalSpy loaded(&view, &ImageView::imageLoaded);
        view.setImageWithURL(server.url("/red.png"), filled(Qt::gray));
        view.setImageWithURL(server.url("/blue.png"));
        QVERIFY(waitFor([&] { return loaded.size() == 1; }, 10000));
        // A later caller of the red address hears of it after the view would have.
        bool redArrived = false;
        ImageLoader::shared()->load(server.url("/red.png"), nullptr, [&](const QImage &, bool) { redArrived = true; });
        QVERIFY(waitFor([&] { return redArrived; }, 10000));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::blue));

        view.setImageWithURL(QUrl(kResourcePicture));
        view.setImage(filled(Qt::green));
        // The resource is decoded on the pool and handed back a turn later.
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(lanyu::test::passTurn());
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::green));
    }

    // A 200×100 picture, red on the left and blue on the right, in a
    // 150×150 view: where each mode puts it, and what a rounded corner cuts.
    void contentModesPlaceThePicture_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QList<QPoint>>("red");
        QTest::addColumn<QList<QPoint>>("blue");
        QTest::addColumn<QList<QPoint>>("empty");
        using M = ImageView::ContentMode;
        QTest::newRow("to fill") << int(M::ScaleToFill) << 0.0 << QList<QPoint>{{2, 2}, {2, 147}}
                                 << QList<QPoint>{{147, 2}, {147, 147}} << QList<QPoint>{};
        QTest::newRow("aspect fit") << int(M::ScaleAspectFit) << 0.0 << QList<QPoint>{{5, 75}}
                                    << QList<QPoint>{{145, 75}} << QList<QPoint>{{75, 10}, {75, 140}};
        // Twice as wide as high, filled: a quarter is cut on each side.
        QTest::newRow("aspect fill") << int(M::ScaleAspectFill) << 0.0 << QList<QPoint>{{2, 2}, {70, 147}}
                                     << QList<QPoint>{{80, 2}, {147, 147}} << QList<QPoint>{};
        QTest::newRow("centre") << int(M::Center) << 0.0 << QList<QPoint>{{5, 75}} << QList<QPoint>{{145, 75}}
                                << QList<QPoint>{{75, 10}, {75, 140}};
        QTest::newRow("rounded") << int(M::ScaleAspectFill) << 40.0 << QList<QPoint>{{30, 75}}
                                 << QList<QPoint>{{120, 75}} << QList<QPoint>{{1, 1}, {148, 148}};
    }
    void contentModesPlaceThePicture()
    {
        QFETCH(int, mode);
        QFETCH(qreal, radius);
        QFETCH(QList<QPoint>, red);
        QFETCH(QList<QPoint>, blue);
        QFETCH(QList<QPoint>, empty);
        QImage picture(200, 100, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                picture.setPixelColor(x, y, Qt::red);
        ImageView view(picture);
        view.resize(150, 150);
        view.setContentMode(ImageView::ContentMode(mode));
        view.setCornerRadius(radius);
        QImage shot(view.size(), QImage::Format_ARGB32);
        shot.fill(Qt::transparent);
        view.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren); // the view alone, not a window's background
        for (const QPoint p : red)
            QCOMPARE(shot.pixelColor(p), QColor(Qt::red));
        for (const QPoint p : blue)
            QCOMPARE(shot.pixelColor(p), QColor(Qt::blue));
        for (const QPoint p : empty)
            QCOMPARE(shot.pixelColor(p).alpha(), 0);
    }

private:
    QTemporaryDir m_dir;
};

LANYU_TEST(TestImageView)
#include "tst_image_view.moc"
