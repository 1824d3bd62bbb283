/*
 * Exercises the picture and plain news rows, the advert carousel and its bar-style page indicator.
 * Helpers build a default article, read a label's text colour, unpack a theme colour, and create
 * either row kind behind HPNewsContentCell, so the data-driven row slots run every case on both
 * kinds. The carousel cases move it by setting the scroll view's content offset directly. They
 * then check the page number, the three-slot picture index list, the caption and the indices
 * passed to a recording delegate. Most slots build fresh widgets; carouselWrapsBothWays carries
 * one carousel through a sequence of steps, each depending on the page the previous step left.
 */
#include "browsing/carousel/CWCycleScrollView.h"
#include "browsing/carousel/TessioCustomPageControl.h"
#include "browsing/newslist/HPNewsContentCell.h"
#include "platform/widgets/ImageView.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "ui/theme/BSThemeManager.h"

#include <QTest>

#include <memory>

namespace {

// Builds a minimal article with id 1, a fixed source name and the given title; each case then sets
// only the fields it checks.
ArticlesPtr row(const QString &title = QStringLiteral("短标题"))
{
    ArticlesPtr a = Articles::create();
    a->id = 1;
    a->articleId = 1;
    a->title = title;
    a->sourceName = QStringLiteral("澜屿晨报");
    return a;
}

QColor textColor(QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// The theme colour arrives packed as 0xRRGGBB and is split into channels; for example, 0x336699
// becomes QColor(51, 102, 153). Alpha stays opaque.
QColor themeRgb(const QString &key)
{
    const uint rgb = BSThemeManager::getThemeColor(key);
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// Both rows behind one interface, for the cases they share.
std::unique_ptr<HPNewsContentCell> makeCell(bool picture)
{
    if (picture)
        return std::unique_ptr<HPNewsContentCell>(HPNewsContentPicTableViewCell::fromNib());
    return std::unique_ptr<HPNewsContentCell>(HPNewsContentNormalTableViewCell::fromNib());
}

// The two row kinds expose the source label under different accessors. The static_cast relies on
// makeCell producing only these two kinds.
QLabel *sourceLabelOf(HPNewsContentCell *cell)
{
    if (auto *pic = qobject_cast<HPNewsContentPicTableViewCell *>(cell))
        return pic->time();
    return static_cast<HPNewsContentNormalTableViewCell *>(cell)->timeLabel();
}

// Keeps every index reported by a tap, in call order, so a test can check which picture the
// carousel reported.
class RecordingCarouselDelegate : public CWCycleScrollViewDelegate
{
public:
    QList<int> taps;
    void clickadvertisementWithIndex(int index) override { taps << index; }
};

// A 20-pixel-high picture in one colour, so pixel (0, 0) identifies which picture a view shows.
// The width lets staticPicture check that the scroll view takes the picture's width.
QImage solid(const QColor &colour, int w = 40)
{
    QImage image(w, 20, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// The two news rows, the advert carousel and its page indicator.
class TestNewsRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs rowFields once for each row kind.
    void rowFields_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("picture row") << true;
        QTest::newRow("plain row") << false;
    }
    void rowFields()
    {
        QFETCH(bool, picture);
        auto cell = makeCell(picture);
        QLabel *source = sourceLabelOf(cell.get());

        // These values turn on every optional part: hit count 12 shows as "阅读12", type 2 shows
        // "专题", and recommendation 1 shows the mark.
        ArticlesPtr a = row();
        a->hitCount = 12;
        a->type = 2;
        a->isRecommended = 1;
        cell->setNews(a);
        QCOMPARE(cell->news(), a);
        QVERIFY(!cell->hitCountLabel()->isHidden());
        QCOMPARE(cell->hitCountLabel()->text(), QStringLiteral("阅读12"));
        QCOMPARE(source->text(), QStringLiteral("澜屿晨报"));
        // The source label's right edge sits 15 pixels inside the cell's right edge.
        QCOMPARE(source->x() + source->width(), cell->width() - 15);
        QVERIFY(!cell->detailType()->isHidden());
        QCOMPARE(cell->detailType()->text(), QStringLiteral("专题"));
        QCOMPARE(cell->detailType()->x() + cell->detailType()->width(), source->x()); // ends where the name begins
        QVERIFY(!cell->mark()->isHidden());
        QCOMPARE(cell->title()->text(), a->title);

        // The same cell for another row keeps nothing of the first.
        ArticlesPtr b = row();
        b->type = 3;
        b->isRecommended = 2;
        b->sourceName.clear();
        cell->setNews(b);
        QVERIFY(cell->hitCountLabel()->isHidden());
        QCOMPARE(cell->detailType()->text(), QStringLiteral("视频"));
        QVERIFY(cell->mark()->isHidden());
        QCOMPARE(source->text(), QString());
        // Types 0 and 1 have no type label, so it must be hidden for both.
        for (int type : {0, 1}) {
            b->type = type;
            cell->setNews(b);
            QVERIFY(cell->detailType()->isHidden());
        }
    }

    // Only a real read time greys a row: a null time and the epoch both count as unread.
    void readState_data()
    {
        QTest::addColumn<QDateTime>("hasRead");
        QTest::addColumn<bool>("grey");
        QTest::newRow("never read") << QDateTime() << false;
        QTest::newRow("cleared to the epoch") << QDateTime::fromSecsSinceEpoch(0) << false;
        QTest::newRow("read") << QDateTime::fromSecsSinceEpoch(1700000000) << true;
    }
    void readState()
    {
        QFETCH(QDateTime, hasRead);
        QFETCH(bool, grey);
        // Each data row is checked on both row kinds.
        for (bool picture : {true, false}) {
            auto cell = makeCell(picture);
            ArticlesPtr a = row();
            a->hasRead = hasRead;
            cell->setNews(a);
            const QColor title = textColor(cell->title());
            const QColor source = textColor(sourceLabelOf(cell.get()));
            if (grey) {
                // Read rows use a fixed grey (170, 170, 170) instead of the theme colours.
                QCOMPARE(title, QColor(170, 170, 170));
                QCOMPARE(source, QColor(170, 170, 170));
            } else {
                QCOMPARE(title, themeRgb(HomePage_news_title_textColor_nor));
                QCOMPARE(source, themeRgb(HomePage_news_time_textColor_nor));
            }
        }
    }

    // Alternating short and long titles on one cell would expose a divider left at the previous
    // layout's position. A long title puts the single divider at y 84, a short one at y 64. The
    // separate line widget stays hidden throughout.
    void plainRowDividerFollowsTheTitle()
    {
        std::unique_ptr<HPNewsContentNormalTableViewCell> cell(HPNewsContentNormalTableViewCell::fromNib());
        const QString shortTitle = QStringLiteral("短标题");
        const QString longTitle = QStringLiteral("澜屿港区今年第三季度集装箱吞吐量再创新高，航线网络继续向东南亚延伸");
        for (int i = 0; i < 10; ++i) {
            cell->setNews(row(i % 2 ? longTitle : shortTitle));
            const QList<QWidget *> dividers = cell->dividers();
            QCOMPARE(dividers.size(), 1);
            QCOMPARE(dividers.first()->y(), i % 2 ? 84 : 64);
            QCOMPARE(dividers.first()->x(), 15);
            QVERIFY(cell->line()->isHidden());
        }
    }

    // With one picture, all three slots show index 0. Offsets 640 and 0 are the next and previous
    // pages of a 320-wide view. Each one snaps back to 320, the middle slot, and stays on page 1.
    // currentPage counts from 1, while the page control counts from 0.
    void carouselOnePictureStaysOnPageOne()
    {
        CWCycleScrollView carousel(QRect(0, 0, 320, 200));
        carousel.setType(CWCycleScrollView::Images);
        carousel.setCycleWithImageSArray({solid(Qt::red)}, {QStringLiteral("唯一")});
        QCOMPARE(carousel.currentImgesIndexArray(), (QList<int>{0, 0, 0}));
        QCOMPARE(carousel.imageViews().size(), 3);
        for (qreal x : {640.0, 0.0}) {
            carousel.backGroundScrollView()->setContentOffset(QPointF(x, 0));
            QCOMPARE(carousel.currentPage(), 1);
            QCOMPARE(carousel.pageControl()->currentPage(), 0);
            QCOMPARE(carousel.backGroundScrollView()->contentOffset(), QPointF(320, 0));
        }
        QVERIFY(!carousel.titleLabel()->isHidden());
        QCOMPARE(carousel.titleLabel()->text(), QStringLiteral("唯一"));
    }

    void carouselWrapsBothWays()
    {
        CWCycleScrollView carousel(QRect(0, 0, 320, 200));
        carousel.setType(CWCycleScrollView::Images);
        RecordingCarouselDelegate delegate;
        carousel.setDelegate(&delegate);
        carousel.setCycleWithImageSArray({solid(Qt::red), solid(Qt::green), solid(Qt::blue)},
                                         {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
        QCOMPARE(carousel.pageControl()->numberOfPages(), 3);
        // The list holds the previous, current and next picture indices; on the first of three
        // pictures that is 2, 0, 1.
        QCOMPARE(carousel.currentImgesIndexArray(), (QList<int>{2, 0, 1}));
        ScrollView *scroll = carousel.backGroundScrollView();
        scroll->setContentOffset(QPointF(100, 0)); // between the edges: nothing changes
        QCOMPARE(carousel.currentPage(), 1);
        // Two forward steps from page 1 reach page 3.
        scroll->setContentOffset(QPointF(640, 0));
        scroll->setContentOffset(QPointF(640, 0));
        QCOMPARE(carousel.currentPage(), 3);
        QCOMPARE(carousel.titleLabel()->text(), QStringLiteral("三"));
        scroll->setContentOffset(QPointF(640, 0)); // forward from the third: the first
        QCOMPARE(carousel.currentPage(), 1);
        QCOMPARE(carousel.pageControl()->currentPage(), 0);
        QCOMPARE(carousel.titleLabel()->text(), QStringLiteral("一"));
        // After this step the slots hold 1, 2, 0, so the middle view must show the third, blue
        // picture.
        scroll->setContentOffset(QPointF(0, 0)); // back from the first: the third
        QCOMPARE(carousel.currentPage(), 3);
        QCOMPARE(carousel.currentImgesIndexArray(), (QList<int>{1, 2, 0}));
        QCOMPARE(carousel.imageViews().at(1)->image().pixelColor(0, 0), QColor(Qt::blue));
        // A tap on page 3 reports the 0-based index 2.
        carousel.clickImageView();
        QCOMPARE(delegate.taps, QList<int>{2});

        // Restarted, the carousel stays on its page however long it shows.
        lanyu::test::TestTime time;
        carousel.stopAutoCycle();
        carousel.reStartAutoCycle();
        time.advance(10000);
        QCOMPARE(carousel.currentPage(), 3);

        // New content starts again at the first picture.
        carousel.setCycleWithImageSArray({solid(Qt::black), solid(Qt::white)}, {});
        QCOMPARE(carousel.currentPage(), 1);
        QCOMPARE(carousel.titleLabel()->text(), QStringLiteral("三")); // no captions: the bar keeps its state
    }

    // A static picture hides the indicator and the caption and disables scrolling. The scroll view
    // takes the 300-pixel picture width, and a tap reports index 0.
    void staticPicture()
    {
        CWCycleScrollView carousel(QRect(0, 0, 320, 200));
        RecordingCarouselDelegate delegate;
        carousel.setDelegate(&delegate);
        carousel.setType(CWCycleScrollView::StaticImage);
        carousel.setCycleWithImageSArray({solid(Qt::red, 300)}, {});
        QVERIFY(carousel.pageControl()->isHidden());
        QVERIFY(carousel.titleLabel()->isHidden());
        QVERIFY(!carousel.backGroundScrollView()->isScrollEnabled());
        QCOMPARE(carousel.backGroundScrollView()->width(), 300);
        carousel.clickImageView();
        QCOMPARE(delegate.taps, QList<int>{0});
    }

    // With no pictures set, a tap reports nothing and the scroll view ignores the mouse. The
    // indicator sits 12 pixels above the 200-pixel bottom, centred at x 160 of the 320-pixel
    // width.
    void carouselWithoutPicturesReportsNothing()
    {
        CWCycleScrollView carousel(QRect(0, 0, 320, 200));
        RecordingCarouselDelegate delegate;
        carousel.setDelegate(&delegate);
        carousel.clickImageView();
        QVERIFY(delegate.taps.isEmpty());
        QVERIFY(carousel.backGroundScrollView()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(carousel.pageControl()->y(), 200 - 12);
        QCOMPARE(carousel.pageControl()->x() + carousel.pageControl()->width() / 2, 160);
    }

    // Indicators are flat 12×2 bars with no rounding, the same size for any page.
    void pageIndicatorsAreBars()
    {
        TessioCustomPageControl control;
        control.setNumberOfPages(4);
        control.setCurrentPage(2);
        QCOMPARE(control.indicatorSize(), QSizeF(12, 2));
        QCOMPARE(control.indicatorCornerRadius(), 0.0);
        QCOMPARE(control.indicatorRect(1).size(), QSizeF(12, 2));
    }
};

LANYU_TEST(TestNewsRows)
#include "tst_news_rows.moc"
