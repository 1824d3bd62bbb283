/*
 * Exercises the tag cloud through a small harness: a PressCounter parent holds the CloudView, a
 * TapRecorder delegate logs taps, and a test-owned clock feeds the cloud's media clock.
 * Fixture::at moves that clock and calls updatePresentation, so each rise is stepped frame by
 * frame instead of waited on. Many tests delete the bubbles that reloadData made and then call
 * bubbleUp, so that one known wave is the only thing checked. The timer tests rely on the real
 * clock and wait with QTRY for the wave timer to fire.
 */
#include "browsing/cloud/CloudView.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace lanyu::test;

namespace {

// Appends every bubble handed to touchUpInsideBubbleV, in order and with repeats, so a test can
// compare the whole tap history with one list.
struct TapRecorder : CloudViewDelegate
{
    QList<BubbleV *> tapped;
    void touchUpInsideBubbleV(BubbleV *bubble) override { tapped.append(bubble); }
};

// A parent that counts the presses reaching it.
class PressCounter : public QWidget
{
public:
    // Stays 0 when the cloud keeps a press for itself and reaches 1 when the cloud passes a press
    // on to its parent.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// A cloud on a parent, with a clock the test moves.
struct Fixture
{
    PressCounter parent;
    // Constructed after `parent`, as member order requires, and deleted with it as a QObject
    // child.
    CloudView *cloud = new CloudView(&parent);
    TapRecorder recorder;
    // at() counts seconds from this starting value, so the tests read times relative to the start.
    double now = 100;

    explicit Fixture(QSize size = QSize(320, 400))
    {
        parent.resize(size);
        cloud->setGeometry(QRect(QPoint(), size));
        // The lambda captures `this`, so the cloud reads whatever `now` at() last set on this
        // Fixture.
        cloud->setMediaClock([this] { return now; });
        cloud->setDelegate(&recorder);
        parent.show();
    }
    // Moves the clock to `seconds` after the start and lets the bubbles follow.
    void at(double seconds)
    {
        now = 100 + seconds;
        // Re-evaluates every bubble against the moved clock right away, so the test never waits
        // for the frame timer.
        cloud->updatePresentation();
    }
};

// The timer that adds a wave of bubbles (the other one steps the frames).
QTimer *waveTimer(CloudView *cloud)
{
    // The wave timer is told apart only by its interval, with WaveInterval in seconds converted to
    // milliseconds (2 s gives 2000, as aWaveEveryTwoSeconds checks); the first child timer that
    // matches is returned.
    for (QTimer *timer : cloud->findChildren<QTimer *>())
        if (timer->interval() == int(CloudView::WaveInterval * 1000))
            return timer;
    // Callers QVERIFY the result, so a missing wave timer fails the test instead of crashing it.
    return nullptr;
}

QStringList textsOf(const QList<BubbleV *> &bubbles)
{
    QStringList texts;
    for (BubbleV *bubble : bubbles)
        texts.append(bubble->text());
    return texts;
}

// The checks at the top of wavesTakeWhatFits show that this text is under 280 wide on its own but
// over 280 with one short text, so it fills a wave by itself.
const QString LongText = QStringLiteral("澜屿港口新航线今日正式开通首航班次");

} // namespace

// The tag cloud: which texts rise together, where the bubbles start and how
// they rise, holding and letting go of a bubble, taps, and the wave timer.
class TestTagCloud : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A wave takes up to three texts and keeps cycling through the list across waves: five texts
    // give 0,1,2 then 3,4,0 then 1,2,3, and a long text goes alone before and after the two short
    // ones.
    void wavesTakeWhatFits_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<QStringList>>("waves");
        const QStringList five{QStringLiteral("要闻"), QStringLiteral("本地"), QStringLiteral("民生"),
                               QStringLiteral("财经"), QStringLiteral("文体")};
        QTest::newRow("three short ones together")
            << QStringList{QStringLiteral("港口"), QStringLiteral("海风"), QStringLiteral("晨报")}
            << QList<QStringList>{{QStringLiteral("港口"), QStringLiteral("海风"), QStringLiteral("晨报")}};
        QTest::newRow("five wrap around")
            << five
            << QList<QStringList>{
                   {five[0], five[1], five[2]}, {five[3], five[4], five[0]}, {five[1], five[2], five[3]}};
        const QStringList withLong{LongText, QStringLiteral("港口"), QStringLiteral("民生")};
        QTest::newRow("a long first one alone, then two")
            << withLong << QList<QStringList>{{LongText}, {QStringLiteral("港口"), QStringLiteral("民生")}, {LongText}};
    }
    void wavesTakeWhatFits()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<QStringList>, waves);
        QVERIFY(CloudView::textWidth(LongText) + CloudView::textWidth(QStringLiteral("港口")) > 280);
        QVERIFY(CloudView::textWidth(LongText) < 280);
        // A fresh cloud's first waves, in the order they were made.
        CloudView ordered;
        ordered.resize(320, 400);
        ordered.reloadData(texts);
        // Compares consecutive slices of bubbles() with the expected waves, moving `at` by each
        // wave's size; any bubbles after those waves are not checked.
        QList<BubbleV *> all = ordered.bubbles();
        qsizetype at = 0;
        for (const QStringList &wave : waves) {
            QCOMPARE(textsOf(all.mid(at, wave.size())), wave);
            at += wave.size();
        }
    }

    // Rows give how many texts the first wave takes: three short ones; a nine-character prefix
    // plus a short text, but not the full long one; or a single long text.
    void bubblesStartSideBySide_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("count");
        QTest::newRow("three") << QStringList{QStringLiteral("港口"), QStringLiteral("海风晨报"), QStringLiteral("渔")}
                               << 3;
        QTest::newRow("two") << QStringList{LongText.left(9), QStringLiteral("海风晨报"), LongText} << 2;
        QTest::newRow("one") << QStringList{LongText, LongText} << 1;
    }
    void bubblesStartSideBySide()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, count);
        Fixture f;
        f.cloud->reloadData(texts);
        // Removes the bubbles made by the reload, so the wave from bubbleUp stands alone.
        for (BubbleV *b : f.cloud->bubbles())
            delete b;
        const double W = 320;
        const double H = 400;
        const QList<BubbleV *> wave = f.cloud->bubbleUp();
        QVERIFY(!wave.isEmpty());
        const qsizetype n = wave.size();
        QCOMPARE(int(n), count);
        const double w0 = CloudView::textWidth(wave[0]->text());
        for (qsizetype i = 0; i < n; ++i) {
            BubbleV *bubble = wave[i];
            const double w = CloudView::textWidth(bubble->text());
            QCOMPARE(bubble->modelWidth(), w);
            // Expected top-left, with a bubble 34 tall so its center is y+17. A lone bubble is
            // centered with its top at H-35: w=100 gives x=110, y=365, center (160,382). A pair
            // sits at the quarter points, 17 higher. In a three, the second overlaps the first's
            // left edge by 35 and the third overlaps its right edge by 35, both 25 higher: w0=60
            // and w=80 put the second at x=160-30-45=85.
            double x = W / 2 - w / 2;
            double y = H - 35;
            if (n == 2) {
                x = i == 0 ? W / 4 - w / 2 : 3 * W / 4 - w / 2;
                y -= 17;
            } else if (i == 1) {
                x = W / 2 - w0 / 2 - (w - 35);
                y -= 25;
            } else if (i == 2) {
                x = W / 2 + w0 / 2 - 35;
                y -= 25;
            }
            QCOMPARE(bubble->presentationCenter(), QPointF(x + w / 2, y + 17));
            QCOMPARE(bubble->presentationScale(), 0.65);
            QCOMPARE(bubble->presentationOpacity(), 0.3);
        }
        // Halfway up: the middle one rises straight, the left one bows to the
        // left and the right one to the right.
        QList<QPointF> starts;
        for (BubbleV *bubble : wave)
            starts.append(bubble->presentationCenter());
        // Eight seconds is halfway through the sixteen-second rise that riseGrowsBrightensAndEnds
        // checks.
        f.at(0);
        f.at(8);
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF c = wave[i]->presentationCenter();
            QVERIFY(c.y() < starts[i].y() - 100);
            // In a three, index 1 bows left and index 2 bows right; in a pair, index 0 bows left
            // and index 1 bows right; a lone bubble or the middle of a three keeps its x.
            const bool left = (n == 3 && i == 1) || (n == 2 && i == 0);
            const bool right = (n == 3 && i == 2) || (n == 2 && i == 1);
            if (left)
                QVERIFY(c.x() < starts[i].x() - 10);
            else if (right)
                QVERIFY(c.x() > starts[i].x() + 10);
            else
                QCOMPARE(c.x(), starts[i].x());
        }
    }

    void riseGrowsBrightensAndEnds()
    {
        Fixture f;
        f.cloud->reloadData({});
        // value(0) gives null for an empty wave, and the QPointer turns null once the bubble is
        // deleted, which is how the end of a rise is detected.
        QPointer<BubbleV> bubble = f.cloud->bubbleUp().value(0);
        QVERIFY(!bubble); // no texts, no bubbles
        CloudView &cloud = *f.cloud;
        // Two long texts put one bubble in each wave.
        f.cloud->reloadData({LongText, LongText});
        for (BubbleV *b : cloud.bubbles())
            delete b;
        bubble = cloud.bubbleUp().value(0);
        QVERIFY(bubble);
        const double startY = bubble->presentationCenter().y();
        f.at(0);
        QCOMPARE(bubble->presentationScale(), 0.65);
        QCOMPARE(bubble->presentationOpacity(), 0.3);
        f.at(8);
        QCOMPARE(bubble->presentationScale(), 1.0);
        QCOMPARE(bubble->presentationOpacity(), 1.0);
        // At eight seconds scale and opacity peak at 1 and shrink again afterwards; the center is
        // midway between the start and a final center y of 17.
        QVERIFY(qAbs(bubble->presentationCenter().y() - (startY + 17) / 2) < 0.5); // eased: halfway at half time
        f.at(12);
        QVERIFY(bubble->presentationScale() > 0.65 && bubble->presentationScale() < 1.0);
        f.at(15.9);
        QVERIFY(bubble);
        QVERIFY(bubble->presentationCenter().y() < 18);
        f.at(16);
        QVERIFY(!bubble); // gone once its rise is over
    }

    // Each of the eight waves of three is marked with a timeoffset of 2, 4, …, 16 seconds on its
    // first bubble, giving 24 bubbles.
    void reloadFillsEightWavesAlreadyRising()
    {
        Fixture f;
        const QStringList three{QStringLiteral("港口"), QStringLiteral("海风"), QStringLiteral("晨报")};
        f.cloud->reloadData(three);
        QList<BubbleV *> bubbles = f.cloud->bubbles();
        QCOMPARE(bubbles.size(), 24);
        for (int k = 0; k < 8; ++k)
            QCOMPARE(bubbles[k * 3]->property("timeoffset").toFloat(), float(2 * k + 2));
        // Each wave left is further along its rise than the one before, so its first bubble sits
        // higher (smaller y).
        f.at(0);
        // The eighth wave starts sixteen seconds up: its rise is over at once.
        bubbles = f.cloud->bubbles();
        QCOMPARE(bubbles.size(), 21);
        for (int k = 1; k < 7; ++k)
            QVERIFY(bubbles[k * 3]->presentationCenter().y() < bubbles[(k - 1) * 3]->presentationCenter().y());
    }

    // Held at 3 s with 13 s of rise left, then paused for six seconds (3 to 9), so the rise now
    // ends at 16 + 6 = 22.
    void heldBubbleStopsAndGoesOnFromThere()
    {
        Fixture f;
        f.cloud->reloadData({LongText, LongText});
        for (BubbleV *b : f.cloud->bubbles())
            delete b;
        QPointer<BubbleV> bubble = f.cloud->bubbleUp().value(0);
        f.at(0);
        f.at(3);
        const QPointF held = bubble->presentationCenter();
        QCOMPARE(f.cloud->hitTest(held), bubble.data());
        QTest::mousePress(f.cloud, Qt::LeftButton, {}, held.toPoint());
        QVERIFY(bubble->isPaused());
        f.at(9);
        QCOMPARE(bubble->presentationCenter(), held);
        // A release away from the bubble resumes it without calling the delegate.
        QTest::mouseRelease(f.cloud, Qt::LeftButton, {}, QPoint(2, 2)); // let go outside
        QVERIFY(!bubble->isPaused());
        QVERIFY(f.recorder.tapped.isEmpty());
        f.at(9);
        // Reading again at the same time shows no jump when it resumes: the paused time is left
        // out of its rise.
        QVERIFY(qAbs(bubble->presentationCenter().y() - held.y()) < 0.01);
        f.at(10);
        QVERIFY(bubble->presentationCenter().y() < held.y() - 1);
        // It still has its thirteen seconds to go.
        f.at(21.9);
        QVERIFY(bubble);
        f.at(22);
        QVERIFY(!bubble);
    }

    // A click on a bubble calls the delegate once with that bubble, leaves the bubble paused, and
    // keeps the press from the parent.
    void letGoOnABubbleTellsTheDelegate()
    {
        Fixture f;
        f.cloud->reloadData({LongText, LongText});
        for (BubbleV *b : f.cloud->bubbles())
            delete b;
        BubbleV *bubble = f.cloud->bubbleUp().value(0);
        f.at(0);
        f.at(4);
        const QPoint at = bubble->presentationCenter().toPoint();
        QTest::mouseClick(f.cloud, Qt::LeftButton, {}, at);
        QCOMPARE(f.recorder.tapped, QList<BubbleV *>{bubble});
        QVERIFY(bubble->isPaused()); // held where it was tapped
        QCOMPARE(f.parent.presses, 0);
    }

    void pressesBesideBubblesGoToTheParent()
    {
        Fixture f;
        f.cloud->reloadData({LongText});
        f.at(0);
        // Confirms the press point is empty, so the click must be passed on to the parent.
        QVERIFY(!f.cloud->hitTest(QPointF(3, 3)));
        QTest::mouseClick(f.cloud, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(f.parent.presses, 1);
        QVERIFY(f.recorder.tapped.isEmpty());
    }

    void noTextsNoBubbles()
    {
        Fixture f;
        f.cloud->reloadData({});
        QVERIFY(f.cloud->bubbles().isEmpty());
        // The wave timer runs on the real clock: once it has fired, still nothing.
        QTimer *wave = waveTimer(f.cloud);
        QVERIFY(wave);
        QSignalSpy fired(wave, &QTimer::timeout);
        // Waits up to ten seconds of real time for the wave timer to fire at least once.
        QTRY_VERIFY_WITH_TIMEOUT(!fired.isEmpty(), 10000);
        QVERIFY(f.cloud->bubbles().isEmpty());
    }

    void aWaveEveryTwoSeconds()
    {
        Fixture f;
        f.cloud->setMediaClock({});
        f.cloud->reloadData({QStringLiteral("港口")});
        // Counts bubbles without a timeoffset property, which marks the ones reloadData made, so
        // only bubbles added by waves are counted.
        const auto added = [&f] {
            int count = 0;
            for (BubbleV *bubble : f.cloud->bubbles())
                count += bubble->property("timeoffset").isValid() ? 0 : 1;
            return count;
        };
        QCOMPARE(added(), 0);
        // A wave of three, two seconds after the reload: the wave timer (on the
        // real clock) goes off every two seconds, and when it first does, the
        // three are the only bubbles added since the reload.
        QTimer *wave = waveTimer(f.cloud);
        QVERIFY(wave);
        QCOMPARE(wave->interval(), 2000);
        QVERIFY(!wave->isSingleShot());
        QList<int> addedAtWave;
        // Qt calls slots in the order they were connected, so this runs after any slot already
        // connected to the timeout.
        connect(wave, &QTimer::timeout, f.cloud, [&] { addedAtWave << added(); });
        QTRY_VERIFY_WITH_TIMEOUT(!addedAtWave.isEmpty(), 10000);
        // One text still gives a wave of three, because the text repeats as the wave cycles
        // through the list.
        QCOMPARE(addedAtWave.first(), 3);
    }

    void screenshot()
    {
        // Uses a 375×667 parent with a filled background so the grabbed image shows the bubbles
        // one second into their rise.
        Fixture f(QSize(375, 667));
        f.parent.setAutoFillBackground(true);
        QPalette pal = f.parent.palette();
        pal.setColor(QPalette::Window, QColor(0x0b, 0x4f, 0x8a));
        f.parent.setPalette(pal);
        f.cloud->reloadData({QStringLiteral("港口"), QStringLiteral("新航线"), QStringLiteral("海风"),
                             QStringLiteral("澜屿晨报"), QStringLiteral("民生"), QStringLiteral("本地要闻"),
                             QStringLiteral("财经"), QStringLiteral("文体"), QStringLiteral("渔港夜市")});
        f.at(0);
        f.at(1);
        QVERIFY(!grabScreenshot(&f.parent, QStringLiteral("tag_cloud")).isEmpty());
    }
};

LANYU_TEST(TestTagCloud)
#include "tst_tag_cloud.moc"
