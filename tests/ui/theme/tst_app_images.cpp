#include "platform/widgets/Images.h"
#include "support/TestRegistry.h"
#include "ui/theme/BSThemeManager.h"

#include <QMovie>
#include <QTest>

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

    void missingNamesGiveNothing()
    {
        QVERIFY(Images::named("no_such_picture").isNull());
        QVERIFY(Images::named(QString()).isNull());
        QVERIFY(!Images::movieNamed("no_such_animation"));
        QVERIFY(Images::fromFile("/nonexistent.png", 2).isNull());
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
