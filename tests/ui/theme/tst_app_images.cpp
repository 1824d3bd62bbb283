#include "platform/widgets/Images.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "ui/theme/BSThemeManager.h"

#include <QBuffer>
#include <QFile>
#include <QMovie>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// The app package's image lookup (our own images under :/images/): the
// variant for the screen's scale first, then the others.
class TestAppImages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Images::setScreenScale(0); }

    void theDayThemeAsksThePackage()
    {
        // The lookups the themed screens use reach the same images.
        QCOMPARE(BSThemeManager::themeImageNamed("pop_icon_no").toImage(), Images::named("pop_icon_no").toImage());
    }

    void picksTheVariantForTheScale_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSizeF>("points");
        // The HUD icons exist at 2x and 3x only.
        QTest::newRow("scale 3") << 3 << "Compose_HUD_success" << 3.0 << QSizeF(44, 44);
        QTest::newRow("scale 2") << 2 << "Compose_HUD_success" << 2.0 << QSizeF(44, 44);
        QTest::newRow("scale 1 takes the sharper") << 1 << "Compose_HUD_success" << 2.0 << QSizeF(44, 44);
        QTest::newRow("name with .png") << 2 << "pop_icon_ok.png" << 2.0 << QSizeF(18, 18);
    }

    void picksTheVariantForTheScale()
    {
        QFETCH(int, scale);
        QFETCH(QString, name);
        QFETCH(double, ratio);
        QFETCH(QSizeF, points);
        Images::setScreenScale(scale);
        QCOMPARE(Images::screenScale(), scale);
        const QPixmap pixmap = Images::named(name);
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        QCOMPARE(pixmap.deviceIndependentSize(), points);
        QCOMPARE(Images::imageNamed(name).devicePixelRatio(), ratio);
    }

    // A prefetched image is the one decoded on the spot, at the scale asked
    // for when it was prefetched; a missing one is still nothing.
    void prefetchedImagesAreTheSame_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("scale 1") << 1;
        QTest::newRow("scale 3") << 3;
    }
    void prefetchedImagesAreTheSame()
    {
        QFETCH(int, scale);
        Images::setScreenScale(scale);
        const QString name = QStringLiteral("BoardSide_backGourndImage.png");
        const QImage direct = Images::imageNamed(name);
        Images::prefetch({name, QStringLiteral("no_such_picture")});
        Images::setScreenScale(scale == 1 ? 2 : 1); // taken only at the scale it was decoded for
        QCOMPARE(Images::imageNamed(name).devicePixelRatio(), scale == 1 ? 2.0 : 1.0);
        Images::setScreenScale(scale);
        const QImage prefetched = Images::imageNamed(name);
        QCOMPARE(prefetched, direct);
        QCOMPARE(prefetched.devicePixelRatio(), direct.devicePixelRatio());
        QCOMPARE(prefetched.size(), QSize(375, 667) * scale);
        QVERIFY(Images::imageNamed(QStringLiteral("no_such_picture")).isNull());
    }

    // The start picture is decoded before the screen's scale is known: one
    // decoded at another scale is not handed out.
    void prefetchAtAnotherScaleIsNotTaken()
    {
        const QString name = QStringLiteral("start_img_40");
        Images::setScreenScale(1);
        Images::prefetch({name});
        Images::setScreenScale(2);
        const QImage image = Images::imageNamed(name);
        QCOMPARE(image.size(), QSize(640, 1136));
        QCOMPARE(image.devicePixelRatio(), 2.0);
    }

    // A caller that must not wait hears of a prefetch once it is done, on the
    // main thread; one whose context is gone hears nothing; without a
    // prefetch the image comes at once.
    void imagesWhenReady()
    {
        Images::setScreenScale(2);
        const QString name = QStringLiteral("start_img_55");
        const QImage direct = Images::imageNamed(name);
        QPixmap atOnce;
        QObject context;
        Images::namedWhenReady(name, &context, [&](const QPixmap &p) { atOnce = p; });
        QCOMPARE(atOnce.toImage().convertToFormat(direct.format()), direct);

        QPixmapCache::clear();
        Images::prefetch({name});
        QPixmap later;
        QThread *thread = nullptr;
        Images::namedWhenReady(name, &context, [&](const QPixmap &p) {
            later = p;
            thread = QThread::currentThread();
        });
        const bool waited = later.isNull(); // the decode takes far longer than these calls
        bool heardAfterGoing = false;
        {
            QObject gone;
            Images::namedWhenReady(name, &gone, [&](const QPixmap &) { heardAfterGoing = true; });
        }
        QTRY_VERIFY(!later.isNull());
        QCOMPARE(later.toImage().convertToFormat(direct.format()), direct);
        QCOMPARE(thread, qApp->thread());
        QVERIFY(lanyu::test::passTurn()); // both answers were handed over together
        QVERIFY(!waited || !heardAfterGoing);
    }

    // PNG files are decoded by libpng directly: every kind of PNG gives the
    // pixels Qt's own reader gives, an opaque one without alpha.
    void pngFilesDecodeAsQtDoes_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("opaque");
        QImage gradient(37, 23, QImage::Format_ARGB32);
        for (int y = 0; y < gradient.height(); ++y) {
            for (int x = 0; x < gradient.width(); ++x)
                gradient.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, 40 + (x + y) * 4));
        }
        QTest::newRow("straight alpha") << gradient << false;
        QTest::newRow("opaque colour") << gradient.convertToFormat(QImage::Format_RGB32) << true;
        QTest::newRow("grey") << gradient.convertToFormat(QImage::Format_Grayscale8) << true;
        QTest::newRow("16 bits a channel") << gradient.convertToFormat(QImage::Format_RGBA64) << false;
        QImage palette = gradient.convertToFormat(QImage::Format_Indexed8);
        QTest::newRow("palette with see-through entries") << palette << false;
        QTest::newRow("palette, opaque")
            << gradient.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8) << true;
    }

    void pngFilesDecodeAsQtDoes()
    {
        QFETCH(QImage, image);
        QFETCH(bool, opaque);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(image.save(path, "PNG"));
        // Both through a pixmap, which keeps premultiplied pixels.
        QImage byQt(path);
        byQt.setDevicePixelRatio(2);
        const QImage expected = QPixmap::fromImage(byQt).toImage().convertToFormat(QImage::Format_ARGB32);
        const QPixmap loaded = Images::fromFile(path, 2, BSThemeManager::kThemeFileMaxBytes);
        QCOMPARE(loaded.devicePixelRatio(), 2.0);
        QCOMPARE(loaded.toImage().convertToFormat(QImage::Format_ARGB32), expected);
        QCOMPARE(loaded.hasAlphaChannel(), !opaque);
    }

    void damagedPngGivesNothing()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("broken.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QImage whole(8, 8, QImage::Format_RGB32);
        whole.fill(Qt::red);
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QVERIFY(whole.save(&buffer, "PNG"));
        }
        file.write(bytes.left(bytes.size() / 2));
        file.close();
        QVERIFY(Images::fromFile(file.fileName(), 1, BSThemeManager::kThemeFileMaxBytes).isNull());
    }

    // The start pictures have no see-through pixel: they come without alpha,
    // so that the first frame copies them instead of blending.
    void startPicturesHaveNoAlpha()
    {
        Images::setScreenScale(1);
        QCOMPARE(Images::imageNamed(QStringLiteral("start_img_47")).format(), QImage::Format_RGB32);
    }

    void missingNamesGiveNothing()
    {
        QVERIFY(Images::named("no_such_picture").isNull());
        QVERIFY(Images::named(QString()).isNull());
        QVERIFY(!Images::movieNamed("no_such_animation"));
        QVERIFY(Images::fromFile("/nonexistent.png", 2, BSThemeManager::kThemeFileMaxBytes).isNull());
    }

    void animatedGIF()
    {
        std::unique_ptr<QMovie> movie(Images::movieNamed("Compose_HUD_loading"));
        QVERIFY(movie);
        QVERIFY(movie->isValid());
        QVERIFY(movie->frameCount() > 1);
    }
};

LANYU_TEST(TestAppImages)
#include "tst_app_images.moc"
