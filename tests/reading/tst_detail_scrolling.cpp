#include "DetailActionsFixture.h"
#include "platform/services/SpeechSynthesizer.h"
#include "platform/widgets/ScrollView.h"
#include "reading/detail/DetailTitleBlock.h"
#include "support/ScrollKeyCases.h"
#include "support/TestRegistry.h"
#include "support/Wheel.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

// A body several screens long, of plain paragraphs.
QString longBody()
{
    QString html;
    for (int i = 1; i <= 40; ++i)
        html +=
            QStringLiteral("<p>第%1段：澜屿港务集团今年在渔人码头推进民生实事，工作人员在现场有序引导。</p>").arg(i);
    return html;
}

// The reading page of a long article, loaded, on a phone window of `screen`.
struct LongPage : OpenPage
{
    explicit LongPage(QSize screen = Window::defaultScreenSize())
        : OpenPage((storeCompleteRow(kArticle, QStringLiteral("长文"), longBody()), record(kArticle)), screen)
        , loaded(openLoaded(*this) &&
                 lanyu::test::waitFor([this] { return scrollview()->maximumContentOffset().y() > 3 * screenHeight(); }))
    {}
    ScrollView *scrollview() const { return page->scrollview(); }
    qreal offset() const { return scrollview()->contentOffset().y(); }
    qreal screenHeight() const { return scrollview()->height(); }
    // A point of the window over the body's text, near the top of the part
    // on show.
    QPoint overText() const
    {
        WebView *body = page->webView();
        const QPoint top = body->mapTo(window.get(), QPoint(body->width() / 2, 0));
        return {top.x(), std::max(top.y(), scrollview()->mapTo(window.get(), QPoint(0, 0)).y()) + 60};
    }
    QPoint overTitle() const
    {
        QWidget *title = page->titleBlock();
        return title->mapTo(window.get(), QPoint(title->width() / 2, 30));
    }
    bool loaded;
};

} // namespace

// The reading page moves with the mouse wheel and the keys a desktop reader
// uses, over the article's text as over its title.
class TestDetailScrolling : public QObject
{
    Q_OBJECT
    ServerControl m_control;
    QPointer<RecordingSpeechSynthesizer> m_speech;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startPageServer(m_control));
        SpeechSynthesizer::setFactory([this](QObject *parent) {
            m_speech = new RecordingSpeechSynthesizer(parent);
            return m_speech.data();
        });
    }
    void cleanupTestCase() { SpeechSynthesizer::setFactory({}); }
    void init() { QVERIFY(resetPageCase(m_control)); }

    // A notch moves the page 60 points wherever the pointer is, over the
    // web view of the text too; turned up past the top it pulls the page
    // down as a finger would, and the page springs back.
    void wheelMovesThePageOverTitleAndText_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("overText");
        QTest::newRow("title") << Window::defaultScreenSize() << false;
        QTest::newRow("text") << Window::defaultScreenSize() << true;
        QTest::newRow("text, 320x480") << QSize(320, 480) << true;
    }
    void wheelMovesThePageOverTitleAndText()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, overText);
        LongPage open(screen);
        QVERIFY(open.loaded);
        QCOMPARE(open.offset(), 0.0);
        const QPoint at = overText ? open.overText() : open.overTitle();
        turnWheel(open.window.get(), at, 1);
        QCOMPARE(open.offset(), 60.0);
        turnWheel(open.window.get(), at, 2);
        QCOMPARE(open.offset(), 180.0);

        turnWheel(open.window.get(), at, -4);
        QVERIFY2(open.offset() < 0, "a wheel pull past the top stretches");
        QTRY_COMPARE_WITH_TIMEOUT(open.offset(), 0.0, 10000);
    }

    // After a click into the article's text, which gives its web view the
    // focus, the keys the page leaves unused move the reading page: a line,
    // a screen less a line (between the insets), the ends; never past them.
    void keysMoveThePageAfterAClickIntoTheText_data() { lanyu::test::addScrollKeyRows(); }
    void keysMoveThePageAfterAClickIntoTheText()
    {
        QFETCH(QString, from);
        QFETCH(QList<int>, keys);
        QFETCH(QString, to);
        LongPage open;
        QVERIFY(open.loaded);
        ScrollView *view = open.scrollview();
        Finger(open.window.get()).tap(open.overText());
        QTRY_VERIFY_WITH_TIMEOUT(open.page->webView()->surface()->hasFocus(), 20000);

        view->setContentOffset({0, lanyu::test::scrollKeyPlace(view, from)});
        lanyu::test::pressKeys(open.window.get(), keys);
        // The page hands the keys it leaves unused back from its renderer.
        QTRY_COMPARE_WITH_TIMEOUT(open.offset(), lanyu::test::scrollKeyPlace(view, to), 20000);
    }

    // A click on the listen control leaves it no keyboard focus: Space then
    // moves the page, and neither pauses the reading nor starts another.
    void spaceAfterListeningStartedMovesThePage()
    {
        LongPage open;
        QVERIFY(open.loaded);
        QPushButton *listen = open.page->speakButton();
        tapOn(open, listen);
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("暂停"));
        QVERIFY(!listen->hasFocus());
        QVERIFY(m_speech);

        lanyu::test::pressKeys(open.window.get(), {Qt::Key_Space});
        QTRY_COMPARE_WITH_TIMEOUT(open.offset(), lanyu::test::scrollKeyPlace(open.scrollview(), "top+page"), 20000);
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("暂停"));
        QCOMPARE(m_speech->calls, QStringList{"speak"});
    }
};

LANYU_TEST(TestDetailScrolling)
#include "tst_detail_scrolling.moc"
