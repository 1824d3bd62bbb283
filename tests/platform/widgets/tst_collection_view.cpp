/*
 * Tests CollectionView's flow and waterfall layouts, cell reuse while scrolling, item selection,
 * and PageControl stepping by taps. Tiles acts as both data source and delegate: its sizes list
 * drives the layouts, made counts freshly built cells, and selected logs taps. show() places a
 * phone-sized view in the shared window and reloads the data only once the window is exposed.
 */
#include "ScrollTestSupport.h"
#include "platform/widgets/CollectionView.h"
#include "platform/widgets/PageControl.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

class Tiles : public CollectionViewDataSource, public CollectionViewDelegate
{
public:
    QList<QSizeF> sizes;
    // This counter goes up only when dequeueing returns no cell, so it counts distinct cells ever
    // built.
    int made = 0;
    QList<IndexPath> selected;

    int numberOfItemsInSection(CollectionView *, int) override { return int(sizes.size()); }
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *view, const IndexPath &path) override
    {
        CollectionViewCell *cell = view->dequeueReusableCellWithReuseIdentifier(QStringLiteral("tile"));
        if (!cell) {
            ++made;
            cell = new CollectionViewCell(QStringLiteral("tile"));
            cell->setBackgroundColor(QColor(229, 142, 122));
            auto *label = new QLabel(cell->contentView());
            label->setObjectName(QStringLiteral("name"));
            label->setAlignment(Qt::AlignCenter);
            label->resize(80, 30);
        }
        // The text is set on every call, including for reused cells, so a reused cell shows the
        // number of its new item.
        cell->findChild<QLabel *>(QStringLiteral("name"))->setText(QString::number(path.item()));
        return cell;
    }
    QSizeF sizeForItemAtIndexPath(CollectionView *, const IndexPath &path) override { return sizes[path.item()]; }
    void didSelectItemAtIndexPath(CollectionView *, const IndexPath &path) override { selected << path; }
};

} // namespace

class TestCollectionView : public QObject
{
    Q_OBJECT

    QWidget window;

    CollectionView *show(CollectionViewLayout *layout, Tiles &tiles)
    {
        window.resize(375, 667);
        auto *view = new CollectionView(layout, &window);
        view->setGeometry(0, 0, 375, 667);
        view->setBackgroundColor(QColor(252, 252, 252));
        view->setDataSource(&tiles);
        view->setDelegate(&tiles);
        view->show();
        window.show();
        // If the window is not exposed, show() returns null, which the callers check with QVERIFY.
        if (!QTest::qWaitForWindowExposed(&window))
            return nullptr;
        view->reloadData();
        return view;
    }

private Q_SLOTS:
    void flowLayoutFillsLines_data()
    {
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<QList<QRectF>>("frames");
        // Width 375, insets 10 left and right, spacing 10.
        QTest::newRow("a full line spreads its items")
            << QList<QSizeF>{{80, 80}, {80, 80}, {80, 80}, {80, 80}, {80, 80}}
            << QList<QRectF>{
                   {10, 10, 80, 80}, {101.67, 10, 80, 80}, {193.33, 10, 80, 80}, {285, 10, 80, 80}, {10, 100, 80, 80}};
        QTest::newRow("items of a line are centred on it")
            << QList<QSizeF>{{100, 40}, {100, 80}} << QList<QRectF>{{10, 30, 100, 40}, {120, 10, 100, 80}};
        QTest::newRow("an item wider than the line stands alone")
            << QList<QSizeF>{{400, 50}, {50, 50}} << QList<QRectF>{{10, 10, 400, 50}, {10, 70, 50, 50}};
    }
    void flowLayoutFillsLines()
    {
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(QList<QRectF>, frames);
        auto *layout = new CollectionViewFlowLayout;
        layout->setSectionInset({10, 10, 10, 10});
        Tiles tiles;
        tiles.sizes = sizes;
        CollectionView *view = show(layout, tiles);
        QVERIFY(view);
        for (int i = 0; i < frames.size(); ++i) {
            const QRectF f = layout->frameForItem({0, i});
            // x is compared with a tolerance of 0.01 because the spread positions are fractional
            // thirds.
            QVERIFY2(std::abs(f.x() - frames[i].x()) < 0.01 && f.y() == frames[i].y() && f.size() == frames[i].size(),
                     qPrintable(QString("item %1 at %2,%3").arg(i).arg(f.x()).arg(f.y())));
        }
        delete view;
    }

    void waterfallFillsTheShortestColumn()
    {
        auto *layout = new CollectionViewWaterfallLayout;
        layout->setColumnCount(3);
        layout->setSectionInset({5, 5, 5, 5});
        Tiles tiles;
        // Here is the trace. Items 0 to 2 start the three columns at y = 5, ending at 105, 55 and
        // 85. Item 3 goes to the shortest column, column 1, at 55 + 10 = 65 and ends at 95. Item 4
        // goes to column 2 at 95. Item 5 goes to column 1 at 105. The width of 1 is ignored; every
        // item takes the column width.
        tiles.sizes = {{1, 100}, {1, 50}, {1, 80}, {1, 30}, {1, 40}, {1, 10}};
        CollectionView *view = show(layout, tiles);
        QVERIFY(view);
        // Columns (375 - 10 - 20) / 3 = 115 wide at x 5, 130, 255.
        QCOMPARE(layout->itemWidth(), 115.0);
        QCOMPARE(layout->frameForItem({0, 3}), QRectF(130, 65, 115, 30));  // under the 50
        QCOMPARE(layout->frameForItem({0, 4}), QRectF(255, 95, 115, 40));  // under the 80
        QCOMPARE(layout->frameForItem({0, 5}), QRectF(130, 105, 115, 10)); // column 2 ends at 95+10
        // The tallest column ends at 135, and the bottom inset of 5 is added to it.
        QCOMPARE(view->contentSize().height(), 95 + 40 + 5.0);             // the tallest column
        QTest::mouseClick(view->cellForItemAtIndexPath({0, 4}), Qt::LeftButton);
        QCOMPARE(tiles.selected, QList<IndexPath>{(IndexPath{0, 4})});
        QCOMPARE(view->indexPathForSelectedItem(), (IndexPath{0, 4}));
        lanyu::test::grabScreenshot(&window, QStringLiteral("collection_view_waterfall"));
        delete view;
    }

    void scrollingManyItemsReusesCells()
    {
        auto *layout = new CollectionViewFlowLayout;
        layout->setSectionInset({10, 10, 10, 10});
        Tiles tiles;
        for (int i = 0; i < 2000; ++i)
            tiles.sizes << QSizeF(80, 80);
        CollectionView *view = show(layout, tiles);
        QVERIFY(view);
        const int onScreen = int(view->visibleCells().size());
        QCOMPARE(onScreen, 4 * 8); // 8 lines of 4 start above 667
        lanyu::test::grabScreenshot(&window, QStringLiteral("collection_view_flow"));
        int most = 0;
        // Each 53-point step does not divide the 90-point line pitch evenly, so the offsets land
        // at varied positions as the peak number of live cells is tracked.
        for (qreal y = 0; y < view->maximumContentOffset().y(); y += 53) {
            view->setContentOffset({0, y});
            most = std::max(most, view->cellsAlive());
        }
        QVERIFY2(most <= onScreen + 8, qPrintable(QString::number(most)));
        // Since the number of cells ever built equals the peak number alive, cells are reused
        // rather than built anew.
        QCOMPARE(tiles.made, most);
        const IndexPath last = view->indexPathsForVisibleItems().last();
        QCOMPARE(last.item(), 1999);
        QCOMPARE(view->cellForItemAtIndexPath(last)->findChild<QLabel *>("name")->text(), QStringLiteral("1999"));
        delete view;
    }

    void pageControlStepsByTaps()
    {
        PageControl control(&window);
        control.setGeometry(0, 600, 375, 20);
        control.setNumberOfPages(3);
        control.setIndicatorSize({12, 2});
        control.setIndicatorCornerRadius(0);
        control.show();
        QSignalSpy changed(&control, &PageControl::valueChanged);
        // Three 12-point bars 9 apart, centred: they start at (375 - 54) / 2.
        QCOMPARE(control.indicatorRect(0), QRectF(160.5, 9, 12, 2));
        // A tap right of the centre advances one page. The third tap finds the control already on
        // the last page, so only two changes are signalled.
        QTest::mouseClick(&control, Qt::LeftButton, {}, {300, 10});
        QTest::mouseClick(&control, Qt::LeftButton, {}, {300, 10});
        QTest::mouseClick(&control, Qt::LeftButton, {}, {300, 10}); // no page after the last
        QCOMPARE(control.currentPage(), 2);
        QCOMPARE(changed.size(), 2);
        // A tap left of the centre steps back one page.
        QTest::mouseClick(&control, Qt::LeftButton, {}, {20, 10});
        QCOMPARE(control.currentPage(), 1);
        control.setEnabled(false);
        QTest::mouseClick(&control, Qt::LeftButton, {}, {20, 10});
        QCOMPARE(control.currentPage(), 1);
        // Reducing the control to one page pulls the current page back to 0.
        control.setNumberOfPages(1);
        QCOMPARE(control.currentPage(), 0);
    }
};

LANYU_TEST(TestCollectionView)
#include "tst_collection_view.moc"
