#include "LocalPageServer.h"
#include "platform/widgets/ImageView.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using lanyu::test::waitFor;

namespace {

QImage filled(QColor colour, QSize size = {8, 8})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestImageView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(filled(Qt::red).save(m_dir.filePath("red.png")));
        QVERIFY(filled(Qt::blue).save(m_dir.filePath("blue.png")));
        QFile broken(m_dir.filePath("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<html>not an image</html>");
    }

    void loadsLocalAddresses_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("file address") << QUrl::fromLocalFile(m_dir.filePath("red.png"));
        QTest::newRow("bare path") << QUrl(m_dir.filePath("red.png"));
    }
    void loadsLocalAddresses()
    {
        QFETCH(QUrl, url);
        ImageView view;
        const QImage placeholder = filled(Qt::gray);
        QImage arrived;
        view.setImageWithURL(url, placeholder, [&](const QImage &image, const QUrl &) { arrived = image; });
        QCOMPARE(view.image(), placeholder);
        QVERIFY(waitFor([&] { return !arrived.isNull(); }));
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::red));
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
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << "missing.png";
        QTest::newRow("not an image") << "broken.png";
    }
    void failedLoadKeepsThePlaceholder()
    {
        QFETCH(QString, file);
        ImageView view;
        view.setImage(filled(Qt::green));
        QSignalSpy loaded(&view, &ImageView::imageLoaded);
        view.setImageWithURL(QUrl::fromLocalFile(m_dir.filePath(file)), filled(Qt::gray));
        QVERIFY(loaded.wait());
        QVERIFY(loaded.first().first().value<QImage>().isNull());
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::gray));
    }

    // A reused row asks for a new address before the old one arrived.
    void onlyTheLatestAddressShows()
    {
        ImageView view;
        QSignalSpy loaded(&view, &ImageView::imageLoaded);
        view.setImageWithURL(QUrl::fromLocalFile(m_dir.filePath("red.png")), filled(Qt::gray));
        view.setImageWithURL(QUrl::fromLocalFile(m_dir.filePath("blue.png")));
        QVERIFY(waitFor([&] { return loaded.size() == 1; }));
        QTest::qWait(100);
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::blue));

        view.setImageWithURL(QUrl::fromLocalFile(m_dir.filePath("red.png")));
        view.setImage(filled(Qt::green));
        QTest::qWait(200);
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::green));
    }

private:
    QTemporaryDir m_dir;
};

LANYU_TEST(TestImageView)
#include "tst_image_view.moc"
