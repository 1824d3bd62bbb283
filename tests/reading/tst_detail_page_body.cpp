#include "DetailPageFixture.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/widgets/ScrollView.h"
#include "reading/DetailPageHtml.h"
#include "store/UserInfo.h"
#include "support/Contrast.h"
#include "support/OwnDisplay.h"
#include "support/ServerControl.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

// An article of the sample server with two pictures in its body.
constexpr qint64 kTwoPictures = 3000001002LL;

// Where an element of the body stands on the page, in the scroll view's
// content: the web view's place plus the element's place in it.
QRectF onPage(DetailViewController *page, const QString &id)
{
    const QVariantList r = scriptIn(page->webView(), QStringLiteral("(function(){var r=document.getElementById('%1')"
                                                                    ".getBoundingClientRect();"
                                                                    "return [r.left,r.top,r.width,r.height];})()")
                                                         .arg(id))
                               .toList();
    if (r.size() != 4)
        return {};
    return QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble())
        .translated(page->webView()->pos());
}

// Whether a script on the page answers true before the load's time is up.
bool untilTrue(const OpenPage &open, const QString &script)
{
    return lanyu::test::waitFor([&] { return open.script(script).toBool(); }, kLoadTimeout);
}

// The part of the content the reader sees.
QRectF seen(DetailViewController *page)
{
    return QRectF(page->scrollview()->contentOffset(), page->scrollview()->size());
}

// A body of at least `bytes` in UTF-8, in paragraphs of Chinese text with
// the markup an article has, ending in a paragraph "end".
QString largeBody(qsizetype bytes)
{
    QString body;
    for (qsizetype n = 0, written = 0; written < bytes; ++n) {
        const QString paragraph =
            QStringLiteral("<p>第%1段：澜屿港今日迎来新航线，<b>市民</b>可通过官方渠道了解最新进展，"
                           "相关部门表示将继续做好服务保障工作。</p>")
                .arg(n);
        body += paragraph;
        written += paragraph.toUtf8().size();
    }
    return body + QStringLiteral("<p id='end'>全文完</p>");
}

// What the X server shows of the body's web view where the reader sees it.
QImage shownBody(const OpenPage &open)
{
    WebView *web = open.page->webView();
    ScrollView *scroll = open.page->scrollview();
    const QRect inWindow = QRect(web->mapTo(open.window.get(), QPoint(0, 0)), web->size())
                               .intersected(QRect(scroll->mapTo(open.window.get(), QPoint(0, 0)), scroll->size()));
    return open.window->screen()
        ->grabWindow(open.window->winId(), inWindow.x(), inWindow.y(), inWindow.width(), inWindow.height())
        .toImage();
}

} // namespace

// How the reading page lays out and shows an article's body in the real web
// engine: tall bodies and videos.
class TestDetailPageBody : public QObject
{
    Q_OBJECT
    ServerControl m_control;

private Q_SLOTS:
    void initTestCase() { QVERIFY(startPageTests(m_control)); }
    void init()
    {
        TQSingleton::share()->signInSerialQueue().sync([] {});
        QVERIFY(m_control.reset());
        QFile::remove(UserInfo::archivePath()); // the server forgot its sessions
    }

    // A body far taller than the screen keeps the web view a few screens
    // high: the body scrolls inside it in step with the page, and the reader
    // still reaches every part of it and the area below.
    void tallBodyScrollsInsideABoundedView_data()
    {
        QTest::addColumn<double>("height");
        QTest::newRow("ten screens") << 6e3;
        QTest::newRow("a million points") << 1e6;
        QTest::newRow("thirty million points") << 3e7;
    }
    void tallBodyScrollsInsideABoundedView()
    {
        QFETCH(double, height);
        const qint64 id = 9200 + qint64(std::log10(height));
        const QString half = QString::number(qint64(height / 2));
        storeCompleteRow(id, QStringLiteral("长文"),
                         QStringLiteral("<p id='first'>开头</p><div style='height:%1px'></div><p id='middle'>中段</p>"
                                        "<div style='height:%1px'></div><p id='end'>末尾</p>")
                             .arg(half));
        OpenPage open(record(id));
        QVERIFY(open.waitForLoad());
        DetailViewController *page = open.page;
        ScrollView *scroll = page->scrollview();
        const int screen = Window::mainScreenSize().height();
        const auto bounded = [&] { return page->webView()->height() <= 5 * screen; };
        QVERIFY(bounded());
        QVERIFY(scroll->contentSize().height() > std::min(height, 1.6e7));
        QVERIFY(seen(page).contains(onPage(page, QStringLiteral("first"))));

        // The middle, then the very end of the page.
        const double middle = page->totoalHeight() + height / 2;
        if (middle < scroll->contentSize().height()) {
            scroll->setContentOffset(QPointF(0, middle - screen / 2));
            QTRY_VERIFY(seen(page).contains(onPage(page, QStringLiteral("middle"))));
            QVERIFY(bounded());
        }
        scroll->setContentOffset(scroll->maximumContentOffset());
        QVERIFY(seen(page).intersects(page->relateView()->geometry()));
        if (page->totoalHeight() + height < scroll->contentSize().height())
            QTRY_VERIFY(seen(page).contains(onPage(page, QStringLiteral("end"))));
        // Scrolled back by the reader, the top shows again.
        scroll->setContentOffset(QPointF(0, 0));
        QTRY_VERIFY(seen(page).contains(onPage(page, QStringLiteral("first"))));
        QVERIFY(bounded());
    }

    // An article's pictures arrive and take the text column's width.
    void picturesArriveInTheTextColumn()
    {
        OpenPage open(record(kTwoPictures));
        QVERIFY(open.waitForLoad());
        QVERIFY(untilTrue(open, QStringLiteral("(function(){var p=document.images;if(p.length<2)return false;"
                                               "for(var i=0;i<p.length;i++)if(!p[i].complete||p[i].naturalWidth===0)"
                                               "return false;return true;})()")));
        const QVariantList boxes =
            open.script(QStringLiteral("(function(){var c=document.getElementsByTagName('font')[0]"
                                       ".getBoundingClientRect(),r=[c.left,c.right];for(var i=0;"
                                       "i<document.images.length;i++){var b=document.images[i]"
                                       ".getBoundingClientRect();r.push(b.left,b.right,b.height);}return r;})()"))
                .toList();
        QVERIFY(boxes.size() >= 2 + 2 * 3);
        for (int i = 2; i + 2 < boxes.size(); i += 3) {
            QCOMPARE(qRound(boxes[i].toDouble()), qRound(boxes[0].toDouble()));
            QCOMPARE(qRound(boxes[i + 1].toDouble()), qRound(boxes[1].toDouble()));
            QVERIFY(boxes[i + 2].toDouble() > 0);
        }
    }

    // Videos keep within the text column as pictures do, their poster whole.
    void videoStaysInTheTextColumn()
    {
        OpenPage open(record(kVideoArticle));
        QVERIFY(open.waitForLoad());
        QVERIFY(untilTrue(open, QStringLiteral("(function(){var v=document.querySelector('video');"
                                               "return v!==null&&(v.readyState>=1||v.getBoundingClientRect()"
                                               ".width!==300);})()")));
        const QVariantList boxes =
            open.script(QStringLiteral("(function(){var c=document.getElementsByTagName('font')[0]"
                                       ".getBoundingClientRect(),v=document.querySelector('video')"
                                       ".getBoundingClientRect();return [c.left,c.right,v.left,v.right,v.width];})()"))
                .toList();
        QCOMPARE(boxes.size(), 5);
        const double columnLeft = boxes[0].toDouble(), columnRight = boxes[1].toDouble();
        const double videoLeft = boxes[2].toDouble(), videoRight = boxes[3].toDouble();
        QVERIFY2(videoLeft >= columnLeft && videoRight <= columnRight,
                 qPrintable(QStringLiteral("video %1..%2, column %3..%4")
                                .arg(videoLeft)
                                .arg(videoRight)
                                .arg(columnLeft)
                                .arg(columnRight)));
        QVERIFY(boxes[4].toDouble() > 0);
    }

    // Pictures whose host answers late hold up the engine's finished load,
    // not the page: its text shows once the document is parsed, a picture
    // that arrives meanwhile is measured in, and the load's bound passes
    // without the failure state, the text drawn where the reader looks.
    void latePicturesLeaveTheTextShown()
    {
        LANYU_ON_OWN_DISPLAY();
        // The first picture asked for comes after the test has ended.
        QVERIFY(m_control.fault({{"kind", "delay"}, {"path", "/images/article/"}, {"delayMs", 120000}}));
        lanyu::test::TestTime time; // the bound runs on held time
        OpenPage open(record(kTwoPictures));
        QVERIFY(open.waitForLoad());
        DetailViewController *page = open.page;
        const QPointer<WebView> web = page->webView();
        QVERIFY(web->isLoading());
        QVERIFY(!page->activityIndicator()->isVisible());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("收听"));
        QVERIFY(!open.script(QStringLiteral("document.body.innerText")).toString().trimmed().isEmpty());

        // The other picture arrives, and the area below moves down past it.
        const QString oneArrived = QStringLiteral("Array.prototype.some.call(document.images,"
                                                  "function(p){return p.complete&&p.naturalWidth>0;})");
        const auto measuredIn = [&] {
            if (!open.script(oneArrived).toBool())
                return false;
            const double height = open.script(DetailPageHtml::heightScript()).toDouble();
            return page->relateView()->y() >= int(page->body()->top() + height);
        };
        // (Measured again at the page's next look, whether or not the engine
        // has drawn a frame since.)
        QVERIFY(lanyu::test::waitFor(
            [&] {
                time.advance(qint64(DetailBodyView::kRemeasureInterval * 1000));
                return measuredIn();
            },
            kLoadTimeout));
        QVERIFY(web->isLoading());

        time.advance(qint64(DetailBodyView::kLoadBound * 1000) + 1);
        QVERIFY(lanyu::test::passTurn());
        QVERIFY(!open.showsEmptyState());
        QCOMPARE(page->webView(), web.data());
        QVERIFY(!page->relateView()->isHidden());
        QVERIFY(lanyu::test::waitFor([&] { return lanyu::test::drawnText(shownBody(open)).contrast() > 4.5; }, 10000));
        lanyu::test::grabScreenshot(open.window.get(), QStringLiteral("late-pictures"));
    }

    // A body the engine takes minutes over (300,000 nested blocks: its HTML
    // parser's time grows with the square of the depth) ends in the page's
    // failure state at the load's bound, and its renderer with its view; the
    // next article loads as ever, also after a page left before the bound.
    void deeplyNestedBodyEndsAtTheBound_data()
    {
        QTest::addColumn<bool>("waits");
        QTest::newRow("the reader waits") << true;
        QTest::newRow("the reader leaves") << false;
    }
    void deeplyNestedBodyEndsAtTheBound()
    {
        QFETCH(bool, waits);
        constexpr int kDepth = 300000;
        // The title tells when the engine's parser has reached the blocks.
        storeCompleteRow(9400, QStringLiteral("层层嵌套"),
                         QStringLiteral("<title>begun</title>") + QStringLiteral("<div>").repeated(kDepth) +
                             QStringLiteral("<p>最深处</p>") + QStringLiteral("</div>").repeated(kDepth));
        storeCompleteRow(9401, QStringLiteral("下一篇"), QStringLiteral("<p>下一篇正文。</p>"));
        std::optional<lanyu::test::TestTime> time(std::in_place); // the bound runs on held time
        OpenPage open(record(9400));
        QTRY_COMPARE(open.page->titleTextView()->text(), QStringLiteral("层层嵌套"));
        const QPointer<WebView> busy = open.page->webView();
        QTRY_COMPARE(busy->title(), QStringLiteral("begun"));
        if (waits) {
            time->advance(qint64(DetailBodyView::kLoadBound * 1000) - 1);
            QVERIFY(!open.showsEmptyState());
            QVERIFY(open.page->activityIndicator()->isVisible());
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("did not load within")));
            time->advance(1);
            QVERIFY(open.showsEmptyState());
            QVERIFY(!open.page->activityIndicator()->isVisible());
            QVERIFY(!busy);
            QVERIFY(open.page->webView());
            QCOMPARE(open.page->webView()->delegate(), open.page.data());
            // In the old view's place, for the tap that asks again.
            QVERIFY(!open.page->webView()->isHidden());
            lanyu::test::grabScreenshot(open.window.get(), QStringLiteral("deeply-nested-body"));
        }
        open.nav()->popViewController(false);
        QTRY_VERIFY(!open.page);
        QVERIFY(!busy);
        time.reset(); // the next page looks at itself as it would
        QPointer<DetailViewController> next = pushPage(open.nav(), record(9401));
        QVERIFY(showsFirstParagraph(next, QStringLiteral("下一篇正文。")));
    }

    // (Last of the class: the web engine's renderer may still be laying the
    // page out after it closed, which a page opened next would wait behind.)
    // A body of 2 MB (a long feature; the engine takes a page given as text
    // only up to about 700 KB of Chinese) shows on a real display, stored or
    // just answered by the server, and its end is there.
    void largeBodyShowsOnTheDisplay_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored") << true;
        QTest::newRow("from the server") << false;
    }
    void largeBodyShowsOnTheDisplay()
    {
        LANYU_ON_OWN_DISPLAY();
        QFETCH(bool, stored);
        // The engine lays 2 MB out in seconds, many more on a loaded machine:
        // this page is not the bound's to end.
        DetailBodyView::setLoadBound(600);
        const auto unbound = qScopeGuard([] { DetailBodyView::setLoadBound(0); });
        const QString body = largeBody(2 * 1024 * 1024);
        if (stored) {
            storeCompleteRow(9300, QStringLiteral("长篇"), body);
        } else {
            QVERIFY(answerNextBody(m_control, QStringLiteral("长篇"), QStringLiteral("长篇报道"), body));
        }
        OpenPage open(record(stored ? 9300 : kArticle));
        QVERIFY(open.waitForLoad());
        QVERIFY(!open.showsEmptyState());
        QVERIFY(open.script(QStringLiteral("document.getElementById('end') !== null")).toBool());
        QVERIFY(open.page->scrollview()->contentSize().height() > 100 * Window::mainScreenSize().height());
        // The text is drawn where the reader looks, not an empty page.
        QVERIFY(lanyu::test::waitFor([&] { return lanyu::test::drawnText(shownBody(open)).contrast() > 4.5; }, 10000));
        lanyu::test::grabScreenshot(open.window.get(), QStringLiteral("large-body-%1").arg(QTest::currentDataTag()));
    }
};

LANYU_TEST(TestDetailPageBody)
#include "tst_detail_page_body.moc"
