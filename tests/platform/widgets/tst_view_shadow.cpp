#include "platform/widgets/Animation.h"
#include "platform/widgets/Drawing.h"
#include "support/TestRegistry.h"

#include <QPainter>
#include <QTest>

namespace {

const Drawing::Shadow kShadow{Qt::black, 0.7, 4, QPointF(0, 0)};
constexpr double kCorner = 4;

// A white canvas with the shadow of `shape` on it.
QImage shadowOn(QSize canvas, const QRectF &shape)
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    Drawing::paintShadow(p, shape, kShadow, kCorner);
    return image;
}

int grey(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

} // namespace

// Shadows of large views are put together from a cached tile, so a view that
// changes size at every frame does not blur at every frame; they must look
// the same as a shadow blurred for its own size.
class TestViewShadow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shadowIsEvenAlongTheSidesAndSymmetric()
    {
        const QRect shape(40, 40, 220, 130);
        const QImage image = shadowOn(QSize(300, 210), shape);
        // Across the bottom and the right side, the same profile everywhere
        // between the corners: pieces meet without seams or steps.
        for (int d = 0; d < 14; ++d) {
            const int below = grey(image, shape.center().x(), shape.bottom() + 1 + d);
            for (int x = shape.left() + 12; x <= shape.right() - 12; ++x)
                QCOMPARE(grey(image, x, shape.bottom() + 1 + d), below);
            const int right = grey(image, shape.right() + 1 + d, shape.center().y());
            for (int y = shape.top() + 12; y <= shape.bottom() - 12; ++y)
                QCOMPARE(grey(image, shape.right() + 1 + d, y), right);
            // Without an offset it is the same on the opposite sides.
            QCOMPARE(grey(image, shape.center().x(), shape.top() - 1 - d), below);
            QCOMPARE(grey(image, shape.left() - 1 - d, shape.center().y()), right);
        }
        // Darkest at the edge, gone a little way out.
        QVERIFY(grey(image, shape.center().x(), shape.bottom() + 1) < 235);
        QCOMPARE(grey(image, shape.center().x(), shape.bottom() + 14), 255);
        QCOMPARE(grey(image, shape.right() + 14, shape.bottom() + 14), 255);
    }

    void largeAndSmallShadowsShareTheirCorners()
    {
        // A 30-point square is blurred for its own size; a large shape's
        // corner must come out the same.
        const QImage small = shadowOn(QSize(100, 100), QRectF(30, 30, 30, 30));
        const QImage large = shadowOn(QSize(300, 300), QRectF(30, 30, 240, 200));
        for (int y = 18; y < 38; ++y)
            for (int x = 18; x < 38; ++x)
                QVERIFY2(qAbs(grey(small, x, y) - grey(large, x, y)) <= 1,
                         qPrintable(QStringLiteral("at %1,%2: %3 against %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(grey(small, x, y))
                                        .arg(grey(large, x, y))));
    }

    void scaledSnapshotIsSmoothOnceAtRest()
    {
        // One-point black and white stripes: shrunk smoothly they turn grey,
        // while the fast transform of a moving picture keeps them black or white.
        QWidget container;
        container.resize(200, 200);
        auto *view = new QWidget(&container);
        view->setGeometry(container.rect());
        view->setAttribute(Qt::WA_OpaquePaintEvent);
        struct Stripes : QObject
        {
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() != QEvent::Paint)
                    return false;
                auto *w = static_cast<QWidget *>(o);
                QPainter p(w);
                for (int x = 0; x < w->width(); ++x)
                    p.fillRect(x, 0, 1, w->height(), x % 2 ? Qt::white : Qt::black);
                return true;
            }
        } stripes;
        view->installEventFilter(&stripes);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));

        Animation::setTransform(view, Animation::Transform::scaled(0.5));
        const auto middleGrey = [&] { return qGray(container.grab().toImage().pixel(100, 100)); };
        QTRY_VERIFY(qAbs(middleGrey() - 128) < 40);
        // Still smooth when painted again at rest.
        container.repaint();
        QVERIFY(qAbs(middleGrey() - 128) < 40);
    }
};

LANYU_TEST(TestViewShadow)
#include "tst_view_shadow.moc"
