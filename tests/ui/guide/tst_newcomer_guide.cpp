/*
 * Tests the first-use overlay: its frame fills the main screen, rectangles round-trip through
 * their text form, pixels under it are dimmed except inside its holes, and a click removes it
 * without reaching what lies beneath. init puts a white page on a new window, with a flat button
 * that counts clicks at the same rectangle the hole tests use. A click at the hole's centre would
 * therefore land on the button if the overlay let it through. Shots compares grabs taken before
 * and after the overlay.
 */
#include "platform/widgets/Window.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "ui/guide/NGNewcomerGuide.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

struct RecordingDelegate : QObject, NGNewcomerGuideProtocol
{
    // Guides in the order the delegate was told of their removal.
    QList<NGNewcomerGuide *> removed;
    void whenGuideViewRemoveFromSuperViewWithView(NGNewcomerGuide *view) override
    {
        QVERIFY(view->parentWidget()); // still on screen when told
        removed.append(view);
    }
};

// Compared with the screen without the overlay: the veil (black at 0.7)
// leaves 30 % of each channel; a hole leaves the pixel as it was.
struct Shots
{
    QImage before, after;
    bool veiled(int x, int y) const
    {
        // A veiled pixel is 30 % of the plain one within 2 per channel: white 255 gives 76.5, so
        // values from 75 to 78 pass.
        const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
        return qAbs(qRed(b) - qRed(a) * 0.3) <= 2 && qAbs(qGreen(b) - qGreen(a) * 0.3) <= 2 &&
               qAbs(qBlue(b) - qBlue(a) * 0.3) <= 2;
    }
    // A clear pixel must be exactly unchanged.
    bool clear(int x, int y) const { return before.pixel(x, y) == after.pixel(x, y); }
};

} // namespace

// The first-use overlay: a veil with clear holes that goes at the first touch.
class TestNewcomerGuide : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<Window>();
        m_page = new QWidget(m_window.get());
        m_page->setGeometry(m_window->rect());
        m_page->setAutoFillBackground(true);
        QPalette palette = m_page->palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_page->setPalette(palette);
        m_button = new QPushButton(QStringLiteral("频道"), m_page);
        m_button->setFlat(true);
        m_button->setGeometry(20, 100, 80, 40);
        m_window->makeKeyAndVisible();
        m_clicks = 0;
        connect(m_button, &QPushButton::clicked, this, [this] { ++m_clicks; });
    }
    void cleanup() { m_window.reset(); }

    void coversTheScreenWhateverFrame()
    {
        NGNewcomerGuide guide(QRect(10, 10, 50, 50));
        QCOMPARE(guide.geometry(), QRect(QPoint(0, 0), Window::mainScreenSize()));
    }

    void rectangleTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("whole numbers") << "{{20, 100}, {80, 40}}" << QRectF(20, 100, 80, 40);
        QTest::newRow("fractions") << "{{12.5, 64}, {44.25, 44}}" << QRectF(12.5, 64, 44.25, 44);
        QTest::newRow("negative origin") << "{{-10, -2}, {30, 20}}" << QRectF(-10, -2, 30, 20);
        // A single pair of numbers cannot be read and gives a null rectangle.
        QTest::newRow("unreadable") << "{{1, 2}}" << QRectF();
    }

    void rectangleTexts()
    {
        QFETCH(QString, text);
        QFETCH(QRectF, rect);
        QCOMPARE(NGNewcomerGuide::rectFromString(text), rect);
        // Null results skip the reverse check, as no text is expected back from them.
        if (!rect.isNull())
            QCOMPARE(NGNewcomerGuide::stringFromRect(rect), text);
    }

    void veilWithClearHoles()
    {
        Shots shots{m_window->grab().toImage(), {}};
        auto *guide = new NGNewcomerGuide(QRect(), m_window.get());
        guide->show();
        shots.after = m_window->grab().toImage();
        QVERIFY(shots.veiled(60, 120)); // a plain veil at first
        QVERIFY(shots.veiled(200, 400));

        guide->setClearBoundsArray({NGNewcomerGuide::stringFromRect(QRectF(20, 100, 80, 40))});
        shots.after = m_window->grab().toImage();
        // The hole spans x 20 to 100 and y 100 to 140, so 21,101 and 99,139 are just inside and
        // clear, while 19 and 100 on the edges stay veiled.
        QVERIFY(shots.clear(21, 101));
        QVERIFY(shots.clear(60, 120));
        QVERIFY(shots.clear(99, 139));
        QVERIFY(shots.veiled(200, 400));
        QVERIFY(shots.veiled(19, 120));
        QVERIFY(shots.veiled(100, 120));
        lanyu::test::grabScreenshot(m_window.get(), "newcomer-guide-one-hole");

        // New rectangles redraw with the new holes.
        guide->setClearBoundsArray({"{{200, 300}, {100, 50}}", "{{0, 600}, {375, 67}}"});
        shots.after = m_window->grab().toImage();
        QVERIFY(shots.veiled(60, 120));
        QVERIFY(shots.clear(250, 320));
        QVERIFY(shots.clear(5, 650));
    }

    void touchInAHoleRemovesItAndNeverReachesTheControl()
    {
        RecordingDelegate delegate;
        QPointer<NGNewcomerGuide> guide = new NGNewcomerGuide(QRect(), m_window.get());
        guide->setDelegate(&delegate);
        guide->setClearBoundsArray({"{{20, 100}, {80, 40}}"});
        guide->show();
        // Kept as a bare address because the guide is deleted later and only its identity is
        // compared.
        const void *shown = guide.data();
        // The click hits the centre of the hole, which is also the button's centre.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(60, 120));
        QCOMPARE(delegate.removed.size(), 1);
        QCOMPARE(static_cast<const void *>(delegate.removed.first()), shown);
        // Deletion comes after the click returns, so the pointer is polled until it clears.
        QTRY_VERIFY(!guide);
        QCOMPARE(m_clicks, 0);
        // With the overlay gone the control takes touches again.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(60, 120));
        QCOMPARE(m_clicks, 1);
    }

    void withoutADelegateItJustGoes()
    {
        QPointer<NGNewcomerGuide> guide = new NGNewcomerGuide(QRect(), m_window.get());
        guide->show();
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(300, 500));
        QTRY_VERIFY(!guide);
    }

    void aDelegateThatWentIsNotCalled()
    {
        auto delegate = std::make_unique<RecordingDelegate>();
        QPointer<NGNewcomerGuide> guide = new NGNewcomerGuide(QRect(), m_window.get());
        guide->setDelegate(delegate.get());
        guide->show();
        delegate.reset();
        // Destroying the delegate clears the guide's reference to it, so the click below has
        // nothing to call.
        QVERIFY(!guide->delegate());
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(300, 500));
        QTRY_VERIFY(!guide);
    }

private:
    std::unique_ptr<Window> m_window;
    QWidget *m_page = nullptr;
    QPushButton *m_button = nullptr;
    int m_clicks = 0;
};

LANYU_TEST(TestNewcomerGuide)
#include "tst_newcomer_guide.moc"
