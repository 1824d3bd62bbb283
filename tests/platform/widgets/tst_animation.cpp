/*
 * Tests the Animation and Drawing helpers. For Animation, it covers animated frame, centre, alpha
 * and transform with completion callbacks, cancellation when a newer animation replaces an older
 * one, run() bound to a context object, and the snapshot surface that stands in for a transformed
 * widget. For Drawing, it covers image scaling, cropping, rounding, shadows, borders and
 * wrapped-text measurement. Stage supplies a container holding a screen with a red top and a blue
 * bottom, so pixel checks can tell which part of the screen is drawn where.
 */
#include "ScreenFixtures.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/Drawing.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

using namespace lanyu::test;
using Animation::Transform;

namespace {

// A screen-sized view, red above and blue below, in a container.
struct Stage
{
    Stage()
    {
        container.resize(375, 667);
        screen = new QWidget(&container);
        // The screen fills the container and is blue. Its red child covers only the top 333 rows,
        // so the screen's lower half stays blue.
        screen->setGeometry(container.rect());
        screen->setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, Qt::blue);
        screen->setPalette(pal);
        auto *top = new QWidget(screen);
        top->setGeometry(0, 0, 375, 333);
        top->setAutoFillBackground(true);
        pal.setColor(QPalette::Window, Qt::red);
        top->setPalette(pal);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
    }
    // Each call grabs the whole container again and reads one pixel from it.
    QColor pixelAt(QPointF p) { return container.grab().toImage().pixelColor(p.toPoint()); }
    QWidget container;
    QWidget *screen;
};

} // namespace

class TestAnimation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void frameAndAlphaAnimateToTheirTargets()
    {
        QWidget parent;
        parent.resize(300, 300);
        auto *view = new QWidget(&parent);
        view->setGeometry(0, 0, 100, 100);
        parent.show();
        QList<bool> done;
        // Some frame on the way shows both changes part-done.
        bool between = false;
        QTimer watch;
        // The timer samples the view every 5 ms during the 0.4-second animation, looking for one
        // frame where both the position and the alpha are part-way changed.
        connect(&watch, &QTimer::timeout, [&] {
            between = between ||
                      (view->x() > 0 && view->x() < 100 && Animation::alpha(view) > 0 && Animation::alpha(view) < 1);
        });
        watch.start(5);
        // This entry sets a target frame and an alpha of 0. The other fields are left empty.
        Animation::animate(0.4, Animation::Curve::Linear, {{view, QRect(100, 50, 200, 100), {}, 0.0, {}}},
                           [&](bool finished) { done.append(finished); });
        QTRY_COMPARE(done, QList<bool>({true}));
        QVERIFY(between);
        QCOMPARE(view->geometry(), QRect(100, 50, 200, 100));
        QCOMPARE(Animation::alpha(view), 0.0);

        // A newer animation of the view takes over; the older completes with false.
        Animation::animate(0.3, Animation::Curve::EaseInOut, {{view, {}, QPointF(50, 50), {}, {}}},
                           [&](bool finished) { done.append(finished); });
        // A zero duration completes at once and synchronously, which is why done is compared
        // directly afterwards. Starting it replaces the running 0.3-second animation, which
        // therefore completes with false first.
        Animation::animate(0, Animation::Curve::EaseInOut, {{view, {}, {}, 1.0, {}}},
                           [&](bool finished) { done.append(finished); });
        QCOMPARE(done, QList<bool>({true, false, true}));
        QCOMPARE(Animation::alpha(view), 1.0);
        QVERIFY(!view->graphicsEffect()); // opaque views carry no effect
    }

    // The owner of a running animation is gone: its steps and its end are
    // not heard, also not from the animation's own teardown.
    void aContextGoneMidwayHearsNothing()
    {
        // TestTime drives the clock, so advancing it by 1100 moves past the 1.0-second duration
        // without waiting in real time.
        lanyu::test::TestTime time;
        auto *context = new QObject;
        int steps = 0;
        int ends = 0;
        QPointer<QVariantAnimation> running = Animation::run(
            1.0, QEasingCurve::Linear, context, [&](double) { ++steps; }, [&](bool) { ++ends; });
        QVERIFY(running);
        const int stepsBefore = steps;
        // Deleting the context must destroy the animation immediately; the QPointer is checked on
        // the very next line, with no waiting.
        delete context;
        QVERIFY(!running);
        time.advance(1100); // past its end
        QCOMPARE(ends, 0);
        QCOMPARE(steps, stepsBefore);
    }

    void aTransformedScreenIsAScaledSnapshot()
    {
        Stage stage;
        QWidget *screen = stage.screen;
        // The target centre is worked out as follows. The scaled width is 375 * 0.8 = 300, so a
        // left edge at 250 puts the centre at x = 400. y = 333.5 is the screen's own vertical
        // centre.
        const QPointF open(250 + 375 * 0.8 / 2, 333.5);
        Animation::setShadow(screen, 0.7, 4, QPointF(), 4);
        QList<bool> done;
        Animation::animate(0.25, Animation::Curve::EaseInOut, {{screen, {}, open, {}, Transform::scaled(0.8)}},
                           [&](bool finished) { done.append(finished); });
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(Animation::center(screen), open);
        const QRectF frame = Animation::frame(screen);
        // The scaled frame is 300 by 533.6, centred on (400, 333.5). That gives a left edge of 250
        // and a top of 333.5 - 266.8 = 66.7.
        QCOMPARE(frame, QRectF(250, 333.5 - 667 * 0.4, 300, 667 * 0.8));
        // The live screen is hidden, and a separate surface shows the scaled picture in its place.
        QVERIFY(!screen->isVisible());
        QWidget *surface = Animation::surface(screen);
        QVERIFY(surface != screen && surface->isVisible());
        // toAlignedRect rounds the fractional frame outward to whole pixels.
        QCOMPARE(QRectF(surface->geometry()), frame.toAlignedRect());
        // The scaled picture: red in the upper half of the frame, blue below,
        // the container's own background left of it.
        QCOMPARE(stage.pixelAt(frame.topLeft() + QPointF(20, 20)), QColor(Qt::red));
        QCOMPARE(stage.pixelAt(frame.bottomLeft() + QPointF(20, -20)), QColor(Qt::blue));
        // x = 100 lies left of the frame's edge at 250, so the pixel shows the container rather
        // than the red top of the screen.
        QVERIFY(stage.pixelAt({100, 300}) != QColor(Qt::red));
        grabScreenshot(&stage.container, "widgets-scaled-screen");

        // A mask on the surface covers the scaled screen and takes its taps.
        auto *mask = new QPushButton(surface);
        mask->setFlat(true);
        mask->show();
        QSignalSpy tapped(mask, &QPushButton::clicked);
        // A child added to the surface must end up filling it.
        QCOMPARE(mask->geometry(), surface->rect());
        QTest::mouseClick(mask, Qt::LeftButton);
        QCOMPARE(tapped.size(), 1);

        // Back to the identity: the live screen returns with the mask on it.
        Animation::animate(0.1, Animation::Curve::EaseInOut, {{screen, {}, QPointF(187.5, 333.5), {}, Transform{}}},
                           [&](bool finished) { done.append(finished); });
        QTRY_COMPARE(done.size(), 2);
        QVERIFY(screen->isVisible());
        QCOMPARE(Animation::surface(screen), screen);
        QCOMPARE(mask->parentWidget(), screen);
        QCOMPARE(mask->geometry(), screen->rect());
        QCOMPARE(screen->geometry(), stage.container.rect());
    }

    void imagesScaleCropAndRound_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QSizeF>("target");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("stretch") << "stretch" << QSizeF(50, 50) << QSize(50, 50);
        // A 200 by 100 image keeps its 2:1 ratio inside 50 by 50, so it becomes 50 by 25.
        QTest::newRow("fit wide into square") << "fit" << QSizeF(50, 50) << QSize(50, 25);
        QTest::newRow("fill square from wide") << "fill" << QSizeF(50, 50) << QSize(50, 50);
        QTest::newRow("crop inside") << "crop" << QSizeF(30, 20) << QSize(30, 20);
        // A zero width gives a null pixmap, with size 0 by 0.
        QTest::newRow("empty target") << "fit" << QSizeF(0, 10) << QSize(0, 0);
    }
    void imagesScaleCropAndRound()
    {
        QFETCH(QString, how);
        QFETCH(QSizeF, target);
        QFETCH(QSize, expected);
        // 200 × 100: left half red, right half blue.
        QPixmap wide(200, 100);
        wide.fill(Qt::red);
        {
            QPainter p(&wide);
            p.fillRect(100, 0, 100, 100, Qt::blue);
        }
        QPixmap out;
        if (how == "stretch")
            out = Drawing::scaleToSize(wide, target);
        else if (how == "fit")
            out = Drawing::scaleAspectFit(wide, target);
        else if (how == "fill")
            out = Drawing::scaleAspectFill(wide, target);
        else
            out = Drawing::crop(wide, QRectF(QPointF(180, 90), target)); // clipped to the image
        if (how == "crop")
            expected = QSize(20, 10);
        QCOMPARE(out.size(), expected);
        if (how == "fill") // the middle of the image: both colours
            QVERIFY(out.toImage().pixelColor(5, 25) != out.toImage().pixelColor(45, 25));
    }

    void solidGradientRoundedAndShadowImages()
    {
        const QImage solid = Drawing::imageWithColor(QColor(10, 20, 30), QSizeF(4, 4), 1).toImage();
        QCOMPARE(solid.size(), QSize(4, 4));
        QCOMPARE(solid.pixelColor(3, 3), QColor(10, 20, 30));

        const QImage gradient =
            Drawing::gradientImage(QSizeF(10, 100), {{0, Qt::white}, {1, Qt::black}}, Qt::Vertical, 1).toImage();
        QVERIFY(gradient.pixelColor(5, 0).lightness() > 240);
        QVERIFY(gradient.pixelColor(5, 99).lightness() < 15);

        const QImage rounded = Drawing::roundedImage(Drawing::imageWithColor(Qt::red, QSizeF(40, 40), 1), 10).toImage();
        // With a corner radius of 10, the corner pixel is cut away and fully transparent.
        QCOMPARE(rounded.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(rounded.pixelColor(20, 20), QColor(Qt::red));
        // The circle takes the shorter side, so a 60 by 40 image yields a 40 by 40 result.
        QCOMPARE(Drawing::circularImage(Drawing::imageWithColor(Qt::red, QSizeF(60, 40), 1)).size(), QSize(40, 40));

        QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        {
            QPainter p(&canvas);
            // The shape ends at y = 70. Its shadow darkens y = 72 but has faded out completely by
            // y = 95.
            Drawing::paintShadow(p, QRectF(30, 30, 40, 40), {Qt::black, 0.7, 4, QPointF(0, 0)}, 4);
            Drawing::drawBorder(p, QRectF(0, 0, 100, 100), 2, Qt::green);
        }
        QVERIFY(canvas.pixelColor(50, 72).lightness() < 250);   // shadow just below the shape
        QCOMPARE(canvas.pixelColor(50, 95), QColor(Qt::white)); // and fading out
        // The 2-pixel border is drawn along the canvas edge, so x = 0 is green.
        QCOMPARE(canvas.pixelColor(0, 50), QColor(Qt::green));
    }

    void wrappedTextIsMeasured_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("short") << QStringLiteral("澜屿晨报") << 300.0 << 1;
        QTest::newRow("chinese wraps between characters")
            << QStringLiteral("澜屿晨报今日头条新闻快讯澜屿晨报今日头条新闻快讯") << 100.0 << 4;
        QTest::newRow("a word longer than a line breaks anywhere")
            << QStringLiteral("https://example.invalid/abcdefghijklmnop") << 80.0 << 3;
        QTest::newRow("line breaks count") << QStringLiteral("一\n二\n三") << 300.0 << 3;
        QTest::newRow("empty") << QString() << 100.0 << 0;
    }
    void wrappedTextIsMeasured()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(int, lines);
        QFont font;
        font.setPixelSize(15);
        const QSizeF size = Drawing::textSize(text, font, width);
        const int counted = Drawing::lineCount(text, font, width);
        // Line counts are treated as a minimum because glyph widths depend on the font. Empty text
        // must still give exactly 0.
        QVERIFY2(lines == 0 ? counted == 0 : counted >= lines, qPrintable(QString::number(counted)));
        QVERIFY(size.width() <= width);
        QCOMPARE(size.height() > 0, lines > 0);
        if (counted > 1) // extra spacing goes between lines only
            QCOMPARE(Drawing::textSize(text, font, width, 5).height(), size.height() + 5 * (counted - 1));
    }
};

LANYU_TEST(TestAnimation)
#include "tst_animation.moc"
