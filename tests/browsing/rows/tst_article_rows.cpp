/*
 * Tests the home page's article rows as widgets: the article cell with its three layouts, the
 * headline slider cell and the plain list rows. Each test builds a widget, feeds it records from
 * article() or slides from sliderItems(), and compares visibility, text and geometry. The only
 * state tests share is the theme: gallery switches it for each data row and cleanupTestCase sets
 * it back to "0". doubleTapReachesTheDelegate sends real taps through a Finger and waits on the
 * real clock. gallery lays every kind of row on one board and grabs one screenshot per theme.
 */
#include "browsing/rows/HPContentTableViewCell.h"
#include "browsing/rows/NewsSliderCell.h"
#include "browsing/rows/PlainArticleRows.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/Window.h"
#include "support/Finger.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "util/TimeAgo.h"

#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

// A bundled resource picture, so loading an image needs no network; image views' URLs are compared
// against it.
const QString kPicture = QStringLiteral("qrc:/images/HomePage_default_big@2x.png");

// Builds a record whose id and articleId are both id and whose title carries the id, so rows
// differ. An empty or absent smallImage yields layout 0 in layoutFromTheRecord, and a set one
// yields layout 1.
ArticlesPtr article(qint64 id, const QString &smallImage = {}, const QString &thumbnail = {})
{
    ArticlesPtr a = Articles::create();
    a->id = id;
    a->articleId = id;
    a->title = QStringLiteral("澜屿港区集装箱吞吐量创新高 %1").arg(id);
    a->summary = QStringLiteral("第三季度航线网络继续向东南亚延伸，新开通两条直航线路。");
    // Three hours before now. The expected time label is derived from this same value through
    // timeAgoSinceNow, so no fixed text has to match.
    a->publish = QDateTime::currentDateTime().addSecs(-3 * 3600);
    a->smallImage = smallImage;
    a->thumbnail = thumbnail;
    return a;
}

// Makes count slides that all show kPicture, titled from "头条 1" upward; sliderFollowsItsPages maps
// a page index back to its title with page + 1.
QList<Advertisement> sliderItems(int count)
{
    QList<Advertisement> items;
    for (int i = 0; i < count; ++i) {
        Advertisement ad;
        ad.imageUrl = kPicture;
        ad.title = QStringLiteral("头条 %1").arg(i + 1);
        items << ad;
    }
    return items;
}

// Delegate stub that counts doubleClickBack calls, so a test can tell whether a double tap reached
// the delegate.
class DoubleTapCounter : public HPContentTableViewCellDelegate
{
public:
    int count = 0;
    void doubleClickBack() override { ++count; }
};

} // namespace

// The article row of three layouts, the headline slider and the plain rows.
class TestArticleRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once after all tests, because gallery leaves its last data row's theme switched on.
    void cleanupTestCase() { QVERIFY(switchTheme(QStringLiteral("0"))); }

    // A null path and an empty path both expect layout 0, while a set path expects 1. Layout 2 is
    // reached only through showBigPic, which bigPictureLayout covers.
    void layoutFromTheRecord_data()
    {
        QTest::addColumn<QString>("smallImage");
        QTest::addColumn<int>("layout");
        QTest::newRow("no small picture") << QString() << 0;
        QTest::newRow("empty small picture") << QStringLiteral("") << 0;
        QTest::newRow("small picture") << kPicture << 1;
    }
    void layoutFromTheRecord()
    {
        QFETCH(QString, smallImage);
        QFETCH(int, layout);
        const int screenWidth = Window::mainScreenSize().width();
        // A fresh cell whose state is first forced into the big-picture layout by the next line.
        HPContentTableViewCell cell;
        cell.showBigPic(); // whatever showed before, setArticle decides afresh
        ArticlesPtr a = article(7, smallImage);
        // The static classifier, given only the record, must name the same layout that setArticle
        // then applies to the cell.
        QCOMPARE(HPContentTableViewCell::getArticleTypeWithArticle(*a), layout);
        cell.setArticle(a);
        QCOMPARE(int(cell.layout()), layout);
        QCOMPARE(cell.article(), a);
        QVERIFY(!cell.titleLabel()->isHidden());
        QVERIFY(!cell.detailLabel()->isHidden());
        QVERIFY(!cell.timeLabel()->isHidden());
        // The big-picture views are hidden in both small layouts, even though the cell was showing
        // them just before setArticle.
        QVERIFY(cell.bigImaegView()->isHidden());
        QVERIFY(cell.bigImageTitile()->isHidden());
        QCOMPARE(cell.smallPic()->isHidden(), layout == 0);
        QCOMPARE(cell.titleLabel()->text(), a->title);
        QCOMPARE(cell.detailLabel()->text(), a->summary);
        QCOMPARE(cell.timeLabel()->text(), timeAgoSinceNow(a->publish));
        // The text column starts at x 113 beside the small picture, or at 10 without it, and keeps
        // a 10-point right margin. For example, a 375-wide screen in layout 1 gives a width of 375
        // − 113 − 10 = 252.
        const int detailX = layout == 1 ? 113 : 10;
        QCOMPARE(cell.detailLabel()->x(), detailX);
        QCOMPARE(cell.detailLabel()->width(), screenWidth - detailX - 10);
        // Only layout 1 shows the small picture, so only then is its URL checked.
        if (layout == 1)
            QCOMPARE(cell.smallPic()->imageURL(), QUrl(smallImage));
    }

    // Calling showBigPic after setArticle switches to layout 2: every text label and the small
    // picture hide, and only the big image and its title remain.
    void bigPictureLayout()
    {
        HPContentTableViewCell cell;
        // kPicture is passed as both the small image and the thumbnail, so the big image's URL
        // equals it whichever of the two the cell uses.
        ArticlesPtr a = article(8, kPicture, kPicture);
        cell.setArticle(a);
        cell.showBigPic();
        QCOMPARE(int(cell.layout()), 2);
        QVERIFY(cell.titleLabel()->isHidden());
        QVERIFY(cell.smallPic()->isHidden());
        QVERIFY(cell.detailLabel()->isHidden());
        QVERIFY(cell.timeLabel()->isHidden());
        QVERIFY(!cell.bigImaegView()->isHidden());
        // The big-picture title is the article's title with one leading space.
        QCOMPARE(cell.bigImageTitile()->text(), QLatin1Char(' ') + a->title);
        QCOMPARE(cell.bigImaegView()->imageURL(), QUrl(kPicture));
    }

    // The rule these rows encode is as follows. For a row before the last, setRow shows the
    // separator under a small-picture row and hides it under a big-picture row. For the last row,
    // index 2 of the three records, setRow leaves the separator as setHideLine left it.
    void separator_data()
    {
        QTest::addColumn<bool>("bigPicture");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("hiddenBefore");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("small picture before another row") << false << 0 << true << false;
        QTest::newRow("big picture before another row") << true << 1 << false << true;
        QTest::newRow("last row keeps a shown separator") << true << 2 << false << false;
        QTest::newRow("last row keeps a hidden separator") << false << 2 << true << true;
    }
    void separator()
    {
        QFETCH(bool, bigPicture);
        QFETCH(int, row);
        QFETCH(bool, hiddenBefore);
        QFETCH(bool, hidden);
        const ArticlesList list = {article(1, kPicture), article(2), article(3, kPicture)};
        HPContentTableViewCell cell;
        // The data array tells the cell how many rows there are, so setRow can recognise index 2
        // as the last.
        cell.setDataArray(list);
        cell.setArticle(list.at(row));
        if (bigPicture)
            cell.showBigPic();
        // The separator's prior state is set before setRow, so the last-row cases can show that
        // setRow leaves it unchanged.
        cell.setHideLine(hiddenBefore);
        QCOMPARE(cell.hideLine(), hiddenBefore);
        cell.setRow(row);
        QCOMPARE(cell.row(), row);
        QCOMPARE(cell.line()->isHidden(), hidden);
        // A half-point line at 119.5: the lower half of the point at 119.
        QCOMPARE(cell.line()->y(), 119);
        QCOMPARE(cell.line()->height(), 1);
        QCOMPARE(cell.selectionStyle(), TableViewCellSelectionStyle::None);
    }

    void doubleTapReachesTheDelegate()
    {
        // The cell is a top-level widget and must be shown and exposed before it can receive taps.
        auto cell = std::make_unique<HPContentTableViewCell>();
        DoubleTapCounter counter;
        cell->setDelegate(&counter);
        cell->setArticle(article(9));
        cell->addGesture();
        cell->show();
        QVERIFY(QTest::qWaitForWindowExposed(cell.get()));
        TapGestureRecognizer *single = nullptr;
        TapGestureRecognizer *twice = nullptr;
        for (TapGestureRecognizer *r : cell->findChildren<TapGestureRecognizer *>())
            (r->numberOfTapsRequired() == 2 ? twice : single) = r;
        QVERIFY(single && twice);
        QList<GestureRecognizer::State> singleStates;
        QList<GestureRecognizer::State> doubleStates;
        // Every state change is logged, and the recogniser itself is the connection's context, so
        // the lambda dies with it.
        connect(single, &GestureRecognizer::stateChanged, single, [&](auto state) { singleStates << state; });
        connect(twice, &GestureRecognizer::stateChanged, twice, [&](auto state) { doubleStates << state; });
        Finger finger(cell.get());
        // One tap: the single tap wins once the real-clock tap interval of the double tap runs out.
        finger.tap({100, 60});
        QTRY_VERIFY(singleStates.contains(GestureRecognizer::State::Ended));
        QVERIFY(doubleStates.contains(GestureRecognizer::State::Failed));
        QCOMPARE(counter.count, 0);
        // Two taps in quick succession form one double tap, which calls doubleClickBack exactly
        // once.
        finger.tap({100, 60});
        finger.tap({100, 60});
        QTRY_COMPARE(counter.count, 1);
        // Without a delegate a double tap does nothing.
        cell->setDelegate(nullptr);
        // Clears the log, so the wait below can only be satisfied by the next double tap.
        doubleStates.clear();
        finger.tap({100, 60});
        finger.tap({100, 60});
        QTRY_VERIFY(doubleStates.contains(GestureRecognizer::State::Ended));
        // The gesture ended, yet the count stays at 1 because no delegate was there to hear it.
        QCOMPARE(counter.count, 1);
    }

    // The slider is laid out for a 320-wide page: the scroll view is 320 by 187, and the title and
    // page control share the bottom 20 points, starting at y 167.
    void sliderFollowsItsPages()
    {
        NewsSliderCell cell;
        QVERIFY(cell.newsSliderScroll()->isPagingEnabled());
        QVERIFY(!cell.newsSliderScroll()->bounces());
        QCOMPARE(cell.newsSliderScroll()->geometry(), QRect(0, 0, 320, 187));
        QCOMPARE(cell.titleLabel()->geometry(), QRect(0, 167, 210, 20));
        QCOMPARE(cell.pageControl()->geometry(), QRect(240, 167, 80, 20));

        // An empty slider ignores scrolling.
        cell.newsSliderScroll()->setContentOffset(QPointF(320, 0));
        QCOMPARE(cell.titleLabel()->text(), QString());

        // Three slides give a content width of 3 × 320 = 960, one page per slide, with the first
        // slide's title shown.
        cell.setSliderArray(sliderItems(3));
        QCOMPARE(cell.newsSliderScroll()->contentSize(), QSizeF(960, 187));
        QCOMPARE(cell.pageControl()->numberOfPages(), 3);
        QCOMPARE(cell.titleLabel()->text(), QStringLiteral("头条 1"));
        for (int i = 0; i < 3; ++i) {
            // The image views are tagged 100 + index, each one page width further along.
            ImageView *view = cell.imageViewWithTag(100 + i);
            QVERIFY(view);
            QCOMPARE(view->geometry(), QRect(320 * i, 0, 320, 187));
        }
        // The picture arrives made to fill the page.
        QTRY_COMPARE(cell.imageViewWithTag(102)->image().size(), QSize(320, 187));

        // The page is the offset divided by the page width, rounded down: 640 gives page 2 and 330
        // gives page 1. The offsets −40 and 2000 lie outside the three pages, and the test expects
        // page 0 for both.
        const QList<QPair<qreal, int>> offsets = {{640, 2}, {330, 1}, {0, 0}, {-40, 0}, {2000, 0}};
        for (const auto &[x, page] : offsets) {
            cell.newsSliderScroll()->setContentOffset(QPointF(x, 0));
            QCOMPARE(cell.pageControl()->currentPage(), page);
            QCOMPARE(cell.titleLabel()->text(), QStringLiteral("头条 %1").arg(page + 1));
        }

        // One item later: one page; the views made for more stay beyond it.
        cell.setSliderArray(sliderItems(1));
        // The content shrinks to one 320-wide page, while views 101 and 102 stay beyond it.
        QCOMPARE(cell.newsSliderScroll()->contentSize(), QSizeF(320, 187));
        QCOMPARE(cell.pageControl()->numberOfPages(), 1);
        QVERIFY(cell.imageViewWithTag(101));
        QVERIFY(cell.imageViewWithTag(102));
        // An offset two pages along now lies past the only page, so the first title remains.
        cell.newsSliderScroll()->setContentOffset(QPointF(640, 0));
        QCOMPARE(cell.titleLabel()->text(), QStringLiteral("头条 1"));
    }

    // Checks that the id setters round-trip and that each row's labels exist. ListTableViewCell
    // starts white and turns transparent only once customInit runs.
    void plainRowsAndSearchHolder()
    {
        FansArticleTableViewCell fans;
        fans.setArticlesId(11);
        QCOMPARE(fans.articlesId(), 11);
        QVERIFY(fans.titleTextView() && fans.sourceLabel() && fans.dateLablel());
        ListTableViewCell list;
        list.setArticleId(12);
        QCOMPARE(list.articleId(), 12);
        QVERIFY(list.titleTextView() && list.sourceLable() && list.dateLabel());
        QCOMPARE(list.backgroundColor(), QColor(Qt::white));
        list.customInit();
        QCOMPARE(list.backgroundColor(), QColor(Qt::transparent));
        InfluenceTableViewCell influence;
        influence.setArticlesId(13);
        QCOMPARE(influence.articlesId(), 13);
        QVERIFY(influence.titleTextView() && influence.sourceNameLabel() && influence.dateLabel());
        SearchListTableView holder;
        QVERIFY(holder.tableView());
    }

    // addThemeRows gives one data row per theme; themeSuffix tells their screenshots apart.
    void gallery_data() { addThemeRows(); }
    void gallery()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        const QString suffix = themeSuffix(theme);
        const int w = Window::mainScreenSize().width();
        QWidget board;
        // Three 120-point article rows, the 187-point slider and an 80-point plain row: 360 + 187
        // + 80 = 627.
        board.resize(w, 3 * 120 + 187 + 80);
        int y = 0;
        for (int layout = 0; layout < 3; ++layout) {
            auto *cell = new HPContentTableViewCell(TableViewCellStyle::Default,
                                                    QLatin1String(HPContentTableViewCell::kIdentifier), &board);
            cell->move(0, y);
            // Only layout 1 gets a small picture. Every row gets kPicture as its thumbnail, which
            // layout 2 then shows once showBigPic is called.
            cell->setArticle(article(layout + 1, layout == 1 ? kPicture : QString(), kPicture));
            if (layout == 2)
                cell->showBigPic();
            y += 120;
        }
        auto *slider = new NewsSliderCell(TableViewCellStyle::Default, QStringLiteral("NewsSliderCell"), &board);
        slider->move(0, y);
        slider->setSliderArray(sliderItems(3));
        y += 187;
        auto *plain = new ListTableViewCell(TableViewCellStyle::Default, QStringLiteral("ListTableViewCell"), &board);
        plain->move(0, y);
        plain->titleTextView()->setText(QStringLiteral("骑楼老街修缮完工，周末起恢复夜市"));
        plain->sourceLable()->setText(QStringLiteral("澜屿晨报"));
        plain->dateLabel()->setText(QStringLiteral("2026-12-14"));
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        // Waits until the slider's first picture has been scaled to fill its page, so the
        // screenshot contains it.
        QTRY_COMPARE(slider->imageViewWithTag(100)->image().size(), QSize(320, 187));
        QVERIFY(!grabScreenshot(&board, QStringLiteral("article_rows") + suffix).isEmpty());
    }
};

LANYU_TEST(TestArticleRows)
#include "tst_article_rows.moc"
