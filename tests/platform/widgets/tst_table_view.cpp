/*
 * Tests TableView against a Rows object that is both its data source and its delegate. Rows counts
 * the cells it constructs and records the index paths it was asked for, selected and committed.
 * show() puts a fresh table over a 375x667 window and reloads it. The checks cover cell reuse
 * while scrolling, the geometry of rows, sections, headers and footers, plain headers that stick
 * and get pushed off, tap selection, swipe to delete, partial reloads, animated inserts and
 * deletes, and scrolling to a row. Many expected numbers rely on every third row being 25 taller
 * than rowHeight.
 */
#include "ScreenFixtures.h"
#include "ScrollTestSupport.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/TableView.h"
#include "support/Finger.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Rows "s.r" in sections of given sizes; a cell identifier per section
// parity, so that reuse across identifiers is exercised too.
class Rows : public TableViewDataSource, public TableViewDelegate
{
public:
    // Row texts per section; tests edit this list before telling the table what changed, so the
    // table's follow-up queries see the new data.
    QList<QStringList> sections;
    qreal rowHeight = 60;
    // Header and footer heights default to automaticDimension, which leaves the size to the table;
    // tests set plain numbers when they need exact geometry.
    qreal headerHeight = TableViewDelegate::automaticDimension;
    qreal footerHeight = TableViewDelegate::automaticDimension;
    bool headerViews = false;
    QString footerTitle;
    bool editable = false;
    bool withButton = false;
    // Counts constructed cells only, not dequeued ones, so comparing it with cellsAlive shows
    // whether cells are reused.
    int cellsMade = 0;
    // Every index path cellForRowAtIndexPath was called for, in order; reload tests clear it and
    // then check that only changed rows were asked for.
    QList<IndexPath> asked;
    QList<IndexPath> selected;
    QList<IndexPath> committed;
    QString deleteTitle = QStringLiteral("取消收藏");

    explicit Rows(QList<int> sizes)
    {
        for (int s = 0; s < sizes.size(); ++s) {
            QStringList rows;
            for (int r = 0; r < sizes[s]; ++r)
                rows << QStringLiteral("%1.%2").arg(s).arg(r);
            sections << rows;
        }
    }

    int numberOfSectionsInTableView(TableView *) override { return int(sections.size()); }
    int numberOfRowsInSection(TableView *, int section) override { return int(sections[section].size()); }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        asked << path;
        // Sections alternate between the "even" and "odd" identifiers, so a cell queued under one
        // identifier must never come back for the other.
        const QString id = path.section % 2 ? QStringLiteral("odd") : QStringLiteral("even");
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(id);
        if (!cell) {
            ++cellsMade;
            cell = new TableViewCell(TableViewCellStyle::Default, id);
            // The button is added only when a cell is constructed, so a reused cell keeps exactly
            // one.
            if (withButton) {
                auto *button = new QPushButton(QStringLiteral("赞"), cell->contentView());
                button->setObjectName(QStringLiteral("rowButton"));
                button->setGeometry(250, 10, 60, 30);
            }
        }
        // Set on every call, fresh or reused, because a dequeued cell still shows its previous
        // row.
        cell->textLabel()->setText(sections[path.section][path.row]);
        return cell;
    }
    QString titleForHeaderInSection(TableView *, int section) override
    {
        return QStringLiteral("第%1组").arg(section + 1);
    }
    QString titleForFooterInSection(TableView *, int section) override
    {
        // Only section 0 can get a footer note; every other section gets an empty title.
        return section == 0 ? footerTitle : QString();
    }
    bool canEditRowAtIndexPath(TableView *, const IndexPath &) override { return editable; }
    // Removes the row from the data before telling the table, so the counts the table asks for
    // next already match. A failing QCOMPARE returns from this method before anything is removed.
    void commitEditingStyle(TableView *table, TableViewCellEditingStyle style, const IndexPath &path) override
    {
        QCOMPARE(style, TableViewCellEditingStyle::Delete);
        committed << path;
        sections[path.section].removeAt(path.row);
        table->deleteRowsAtIndexPaths({path}, TableViewRowAnimation::Automatic);
    }
    qreal heightForRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        // Rows 2, 5, 8 and so on are 25 taller; with rowHeight 60, rows 0 to 2 take 60 + 60 + 85 =
        // 205.
        return path.row % 3 == 2 ? rowHeight + 25 : rowHeight;
    }
    qreal heightForHeaderInSection(TableView *, int) override { return headerHeight; }
    qreal heightForFooterInSection(TableView *, int) override { return footerHeight; }
    // With headerViews off, the null return leaves the header to the table, and the tests then
    // expect its own view named sectionHeader.
    QWidget *viewForHeaderInSection(TableView *, int section) override
    {
        if (!headerViews)
            return nullptr;
        auto *view = new QLabel(QStringLiteral("栏目 %1").arg(section + 1));
        view->setObjectName(QStringLiteral("headerView"));
        view->setAutoFillBackground(true);
        return view;
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &path) override { selected << path; }
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView *, const IndexPath &) override
    {
        return deleteTitle;
    }
};

// A screen whose view is a plain table fed by `rows`.
class TableScreen : public ViewController
{
public:
    // The Rows is not owned and must outlive the screen.
    explicit TableScreen(Rows *rows)
        : m_rows(rows)
    {
        setTitle(QStringLiteral("栏目"));
    }
    // The cast holds only because loadView installs a TableView as the view.
    TableView *table() { return static_cast<TableView *>(view()); }

protected:
    void loadView() override
    {
        auto *table = new TableView(TableViewStyle::Plain);
        table->setObjectName(QStringLiteral("table"));
        table->setDataSource(m_rows);
        table->setDelegate(m_rows);
        setView(table);
    }

private:
    Rows *m_rows;
};

// A missing cell yields an empty string, so a text comparison fails instead of dereferencing null.
QString textOf(TableViewCell *cell)
{
    return cell ? cell->textLabel()->text() : QString();
}

} // namespace

class TestTableView : public QObject
{
    Q_OBJECT

    QWidget window;
    // Managed by hand: show deletes any earlier table, and cleanup deletes it after each test.
    TableView *table = nullptr;

    // Reloads only after the window is exposed, so layout uses the real size. Returns null when
    // exposure fails, and callers wrap the call in QVERIFY.
    TableView *show(Rows &rows, TableViewStyle style = TableViewStyle::Plain)
    {
        delete table;
        window.resize(375, 667);
        table = new TableView(style, &window);
        table->setObjectName(QStringLiteral("table"));
        table->setGeometry(0, 0, 375, 667);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->show();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return nullptr;
        table->reloadData();
        return table;
    }

    // Only the cells of rows on screen show, none of them half faded.
    static bool onlyRowCellsShow(TableView *table)
    {
        int shown = 0;
        // Only TableViewCell direct children of the content view count. A shown cell fails the
        // check if it still has a graphics effect (it is mid-fade) or if it maps to no index path
        // (it belongs to no row).
        for (auto *cell : table->contentView()->findChildren<TableViewCell *>(Qt::FindDirectChildrenOnly)) {
            if (!cell->isHidden()) {
                ++shown;
                if (cell->graphicsEffect() || !table->indexPathForCell(cell))
                    return false;
            }
        }
        // The number of shown cells must equal visibleCells, so no extra row cell is left visible.
        return shown == table->visibleCells().size();
    }

    // Every cell on screen shows its own row and sits where its row is.
    static bool cellsMatchRows(TableView *table, const Rows &rows)
    {
        for (const IndexPath &p : table->indexPathsForVisibleRows()) {
            TableViewCell *cell = table->cellForRowAtIndexPath(p);
            // A missing cell gives empty text, which fails before isHidden is called. The y check
            // against the rounded row rect catches cells left at an old place after an animation.
            if (textOf(cell) != rows.sections[p.section][p.row] || cell->isHidden() ||
                cell->geometry().y() != int(std::round(table->rectForRowAtIndexPath(p).y())))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void cleanup()
    {
        delete table;
        table = nullptr;
    }

    void scrollingAThousandRowsReusesTheVisibleCells()
    {
        Rows rows({1000});
        rows.headerHeight = 0;
        QVERIFY(show(rows));
        const int onScreen = int(table->visibleCells().size());
        // Rows are 60 to 85 high, so 667 points hold at least 667 / 85 = 7 and at most 667 / 60 +
        // 2 = 13 cells.
        QVERIFY(onScreen >= 667 / 85 && onScreen <= 667 / 60 + 2);
        int most = 0;
        // A step of 37 does not divide the row heights, so offsets land at many points within
        // rows.
        for (qreal y = 0; y <= table->maximumContentOffset().y(); y += 37) {
            table->setContentOffset({0, y});
            most = std::max(most, table->cellsAlive());
            QVERIFY(cellsMatchRows(table, rows));
        }
        // Reuse must keep at most three cells alive beyond those on screen.
        QVERIFY2(most <= onScreen + 3, qPrintable(QString::number(most)));
        // Every cell ever constructed was alive at one moment, so none was made while a spare one
        // could be dequeued.
        QCOMPARE(rows.cellsMade, most);
        QCOMPARE(table->indexPathsForVisibleRows().last(), (IndexPath{0, 999}));
        // Rows 2, 5, ..., 998 are the 333 taller rows: 60000 + 8325 = 68325.
        QCOMPARE(table->contentSize().height(), 1000 * 60 + 333 * 25);
    }

    void sectionsHeadersAndTableViewsStack()
    {
        Rows rows({3, 0, 2});
        rows.headerHeight = 30;
        QVERIFY(show(rows, TableViewStyle::Grouped));
        auto *header = new QLabel(QStringLiteral("表头"));
        header->resize(375, 100);
        table->setTableHeaderView(header);
        auto *footer = new QLabel(QStringLiteral("表尾"));
        footer->resize(375, 50);
        table->setTableFooterView(footer);

        // header 100, then per section: header 30, rows, footer 10 (grouped).
        QCOMPARE(table->rectForRowAtIndexPath({0, 0}), QRectF(0, 130, 375, 60));
        // Row 2 is a tall row and starts at 130 + 60 + 60 = 250, with height 85.
        QCOMPARE(table->rectForRowAtIndexPath({0, 2}), QRectF(0, 250, 375, 85));
        // Section 0 ends at 130 + 205 + 10 = 345; the empty section 1 has only its 30 header and
        // 10 footer.
        QCOMPARE(table->rectForSection(1), QRectF(0, 345, 375, 40));
        // Section 2 starts at 385, its rows at 415, so row 1 starts at 415 + 60 = 475.
        QCOMPARE(table->rectForRowAtIndexPath({2, 1}), QRectF(0, 475, 375, 60));
        // Section 2 ends at 475 + 60 + 10 = 545, and the table footer adds 50 below it.
        QCOMPARE(table->contentSize().height(), 545 + 50);
        QCOMPARE(footer->y(), 545);
        QCOMPARE(table->indexPathForRowAtPoint({10, 479}), (IndexPath{2, 1}));
        // y 350 lies in section 1's header, which holds no row.
        QVERIFY(!table->indexPathForRowAtPoint({10, 350}));

        // A table header that grows moves every row.
        header->resize(375, 140);
        // Row 0 moves from 130 to 140 + 30 = 170 without another reload.
        QCOMPARE(table->cellForRowAtIndexPath({0, 0})->y(), 170);
        QVERIFY(cellsMatchRows(table, rows));
        QVERIFY(table->headerViewForSection(2));
        QCOMPARE(qobject_cast<QLabel *>(table->headerViewForSection(2))->text(), QStringLiteral("第3组"));
        lanyu::test::grabScreenshot(&window, QStringLiteral("table_view_grouped"));
    }

    // A grouped footer note wraps under its group and gets room for all of
    // its lines; groups without a note keep the small gap.
    void groupedFooterNotesGetRoomForTheirLines()
    {
        Rows rows({2, 2});
        rows.headerHeight = 30;
        rows.footerTitle = QStringLiteral("离线下载只在无线网络下进行，下载的文章保存在本机，可在没有网络时阅读，"
                                          "清除缓存会一并删除它们。");
        QVERIFY(show(rows, TableViewStyle::Grouped));
        auto *note = qobject_cast<QLabel *>(table->footerViewForSection(0));
        QVERIFY(note && note->wordWrap());
        // The note fills exactly the footer rect, and heightForWidth shows that rect is tall
        // enough for all of the note's wrapped lines.
        QCOMPARE(note->height(), int(table->rectForFooterInSection(0).height()));
        QVERIFY2(note->heightForWidth(note->width()) <= note->height(), qPrintable(QString::number(note->height())));
        QVERIFY(note->height() > 2 * note->fontMetrics().height());
        // Section 1 has no note and keeps the grouped 10-point gap.
        QCOMPARE(table->rectForFooterInSection(1).height(), 10.0);
        lanyu::test::grabScreenshot(&window, QStringLiteral("table_view_grouped_footer"));
    }

    // Scrolled point by point through every section boundary, a plain
    // table shows one header at the top edge: the header of the section
    // under the edge sits there until the end of its section pushes it up
    // and away, and headers never overlap.
    void plainHeadersArePushedOffByTheNext_data()
    {
        QTest::addColumn<bool>("headerViews");
        QTest::addColumn<qreal>("headerHeight");
        QTest::addColumn<qreal>("footerHeight");
        QTest::addColumn<qreal>("inset");
        QTest::newRow("titles") << false << qreal(TableViewDelegate::automaticDimension) << 0.0 << 0.0;
        // An inset of 64 puts the visible top edge 64 points below the widget's top, as under a
        // bar.
        QTest::newRow("titles under a bar") << false << 30.0 << 0.0 << 64.0;
        QTest::newRow("delegate views") << true << 40.0 << 0.0 << 64.0;
        QTest::newRow("with footers") << false << 30.0 << 12.0 << 64.0;
    }
    void plainHeadersArePushedOffByTheNext()
    {
        QFETCH(bool, headerViews);
        QFETCH(qreal, headerHeight);
        QFETCH(qreal, footerHeight);
        QFETCH(qreal, inset);
        Rows rows({4, 1, 0, 5, 3});
        rows.headerViews = headerViews;
        rows.headerHeight = headerHeight;
        rows.footerHeight = footerHeight;
        QVERIFY(show(rows));
        table->setContentInset({inset, 0, 0, 0});
        // Starts at -inset, where content top sits right under the inset, and steps one point at a
        // time to the last offset.
        for (qreal y = -inset; y <= table->maximumContentOffset().y(); y += 1) {
            table->setContentOffset({0, y});
            // The top edge of the visible area in content coordinates, just below the inset.
            const qreal edge = y + inset;
            QWidget *previous = nullptr;
            int atEdge = 0;
            for (int s = 0; s < table->numberOfSections(); ++s) {
                const QRectF section = table->rectForSection(s);
                const QRectF natural = table->rectForHeaderInSection(s);
                QWidget *header = table->headerViewForSection(s);
                // Sections entirely above or below the view must not show a header.
                if (section.bottom() <= y || section.top() >= y + table->height()) {
                    QVERIFY(!header || header->isHidden());
                    continue;
                }
                QVERIFY2(header && header->isVisible(), qPrintable(QStringLiteral("%1 at %2").arg(s).arg(y)));
                QCOMPARE(header->objectName(),
                         headerViews ? QStringLiteral("headerView") : QStringLiteral("sectionHeader"));
                QCOMPARE(header->height(), int(natural.height()));
                // The lowest y at which the header stays inside its section, above any footer. For
                // example, in "with footers" section 0 holds 30 + 265 + 12 = 307 points; if it
                // starts at 0, pushedTo is 307 - 12 - 30 = 265.
                const qreal pushedTo = section.bottom() - (footerHeight > 0 ? footerHeight : 0) - natural.height();
                // The header stays at its natural place until the edge passes it, then follows the
                // edge, but goes no lower than pushedTo.
                const qreal expected = edge > natural.top() ? std::min(edge, pushedTo) : natural.top();
                QCOMPARE(header->y(), int(std::round(expected)));
                if (previous)
                    QVERIFY2(previous->geometry().bottom() < header->y(), qPrintable(QString::number(y)));
                if (header->y() < edge && header->geometry().bottom() >= edge)
                    ++atEdge;
                previous = header;
            }
            // At most one header may straddle the top edge at any offset.
            QVERIFY2(atEdge <= 1, qPrintable(QString::number(y)));
        }
    }

    // What a reader sees at a section boundary under a translucent bar: the
    // next header pushing the previous one up behind the bar.
    void plainTableUnderABarScreenshot()
    {
        Rows rows({10, 10});
        rows.headerHeight = 30;
        auto *screen = new TableScreen(&rows);
        auto *nav = new NavigationController(screen);
        auto window = showWindow(nav);
        TableView *list = screen->table();
        // QTRY waits for the view to load and fill after the window shows.
        QTRY_COMPARE(list->numberOfSections(), 2);
        list->setContentInset({64, 0, 0, 0});
        const qreal boundary = list->rectForSection(1).y();
        // Places the edge 12 points above section 1, so section 0's header must be pushed up to
        // end exactly at the boundary.
        list->setContentOffset({0, boundary - 64 - 12});
        QCOMPARE(list->headerViewForSection(1)->y(), int(boundary));
        // The +1 is needed because QRect bottom is the last pixel row inside the rectangle.
        QCOMPARE(list->headerViewForSection(0)->geometry().bottom() + 1, int(boundary));
        lanyu::test::grabScreenshot(window.get(), QStringLiteral("table_view_plain"));
    }

    void tapSelectsRowsButNotThroughButtons()
    {
        Rows rows({20});
        rows.withButton = true;
        QVERIFY(show(rows));
        TableViewCell *cell = table->cellForRowAtIndexPath({0, 1});
        // x 50 is left of the button at x 250, so this press lands on the row itself.
        QTest::mouseClick(cell, Qt::LeftButton, {}, {50, 30});
        QCOMPARE(rows.selected, QList<IndexPath>{(IndexPath{0, 1})});
        QVERIFY(cell->isSelected());
        QCOMPARE(table->indexPathForSelectedRow(), (IndexPath{0, 1}));

        auto *button = cell->findChild<QPushButton *>(QStringLiteral("rowButton"));
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        // The button click must not add a selection.
        QCOMPARE(rows.selected.size(), 1);

        table->deselectRowAtIndexPath({0, 1}, true);
        QVERIFY(!cell->isSelected());
        QVERIFY(!table->indexPathForSelectedRow());
        // A drag across a row selects nothing.
        scrolltest::slowDrag(table, {50, 400}, {50, 200});
        QCOMPARE(rows.selected.size(), 1);
        // The row may not exist after the drag, so it is only checked when it does.
        QVERIFY(!table->cellForRowAtIndexPath({0, 6}) || !table->cellForRowAtIndexPath({0, 6})->isHighlighted());
    }

    // The rows reload while a finger rests on one (a page arriving from the
    // server): the tap still selects the row under the finger, though the
    // pressed cell may now show another row.
    void tapDuringAReloadSelectsTheRowUnderTheFinger()
    {
        Rows rows({20});
        QVERIFY(show(rows));
        const QList<IndexPath> shown = table->indexPathsForVisibleRows();
        QVERIFY(shown.size() >= 8);
        Finger finger(&window);
        for (const IndexPath &path : shown) {
            const QRectF frame = table->rectForRowAtIndexPath(path);
            const QPoint inTable = table->contentView()->mapTo(table, frame.center().toPoint());
            // Rows whose centre lies outside the table, such as a partly shown bottom row, are
            // skipped.
            if (!table->rect().contains(inTable))
                continue;
            finger.press(table->mapTo(&window, inTable));
            table->reloadData();
            finger.release();
            // value() returns a default IndexPath on an empty list, so a missing selection fails
            // the comparison instead of crashing.
            QCOMPARE(rows.selected.value(rows.selected.size() - 1), path);
        }
    }

    void swipeShowsDeleteAndCommits()
    {
        Rows rows({20});
        rows.editable = true;
        QVERIFY(show(rows));
        TableViewCell *cell = table->cellForRowAtIndexPath({0, 2});
        // Row 2 is 85 high, so 30 points down lands inside it.
        const int y = cell->y() + 30;
        scrolltest::slowDrag(table, {300, y}, {150, y});
        QTRY_COMPARE(table->swipedRow(), (IndexPath{0, 2}));
        QPushButton *button = table->deleteButton();
        // The cell must slide left by exactly the button's width to reveal it.
        QTRY_VERIFY(button->isVisible() && cell->x() == -button->width());
        QCOMPARE(button->text(), QStringLiteral("取消收藏"));
        // A horizontal swipe must not scroll the table.
        QCOMPARE(table->contentOffset().y(), 0.0);

        // A tap on another row closes the open one and selects nothing.
        QTest::mouseClick(table->cellForRowAtIndexPath({0, 5}), Qt::LeftButton);
        QTRY_VERIFY(!table->swipedRow());
        QCOMPARE(cell->x(), 0);
        QVERIFY(rows.selected.isEmpty());

        scrolltest::slowDrag(table, {300, y}, {150, y});
        QTRY_VERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(rows.committed, QList<IndexPath>{(IndexPath{0, 2})});
        QCOMPARE(table->numberOfRowsInSection(0), 19);
        QTRY_VERIFY(cellsMatchRows(table, rows));
        // With "0.2" committed and removed, row 2 now shows "0.3".
        QCOMPARE(textOf(table->cellForRowAtIndexPath({0, 2})), QStringLiteral("0.3"));
        QVERIFY(!button->isVisible());

        // A short swipe falls back closed; rows that cannot be edited do not swipe.
        scrolltest::slowDrag(table, {300, y}, {280, y});
        QTRY_VERIFY(!table->swipedRow());
        rows.editable = false;
        scrolltest::slowDrag(table, {300, y}, {100, y});
        QVERIFY(!table->swipedRow());
        QCOMPARE(rows.committed.size(), 1);
    }

    void reloadsAskOnlyForWhatChanged()
    {
        Rows rows({3, 3, 3});
        rows.headerHeight = 0;
        QVERIFY(show(rows));
        // Kept to show that cells of untouched rows are neither asked for again nor replaced.
        TableViewCell *kept = table->cellForRowAtIndexPath({0, 1});

        rows.asked.clear();
        rows.sections[1] = QStringList{"x", "y"};
        table->reloadSections({1}, TableViewRowAnimation::Fade);
        // Only the two new rows of section 1 are asked for.
        QCOMPARE(rows.asked, (QList<IndexPath>{{1, 0}, {1, 1}}));
        // Fade starts with an opacity effect on the new cell; the effect goes away once the fade
        // ends.
        QVERIFY(table->cellForRowAtIndexPath({1, 0})->graphicsEffect()); // fading in
        QTRY_VERIFY(!table->cellForRowAtIndexPath({1, 0})->graphicsEffect());
        QCOMPARE(table->cellForRowAtIndexPath({0, 1}), kept);
        QVERIFY(cellsMatchRows(table, rows));

        rows.asked.clear();
        rows.sections[2][0] = "z";
        table->reloadRowsAtIndexPaths({{2, 0}}, TableViewRowAnimation::None);
        QCOMPARE(rows.asked, QList<IndexPath>{(IndexPath{2, 0})});

        rows.asked.clear();
        rows.sections[0].insert(0, "new");
        table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Automatic);
        QCOMPARE(rows.asked, QList<IndexPath>{(IndexPath{0, 0})});
        // The insert at row 0 moves the kept cell to row 2 without asking for it again.
        QCOMPARE(table->cellForRowAtIndexPath({0, 2}), kept);
        QTRY_VERIFY(cellsMatchRows(table, rows));

        rows.sections.removeAt(1);
        table->deleteSections({1}, TableViewRowAnimation::Automatic);
        QCOMPARE(table->numberOfSections(), 2);
        QTRY_VERIFY(cellsMatchRows(table, rows));

        table->selectRowAtIndexPath({0, 1}, false, TableViewScrollPosition::None);
        rows.sections[0] = QStringList{"a"};
        table->reloadData();
        // reloadData drops the selection, even of a row that still exists.
        QVERIFY(!table->indexPathForSelectedRow());
        QVERIFY(cellsMatchRows(table, rows));
    }

    // Inserted rows come in and deleted rows go out the way asked, while
    // the rows around them slide from their old places to their new ones.
    void insertsAndDeletesSlideTheRows_data()
    {
        QTest::addColumn<int>("animation");
        QTest::newRow("fade") << int(TableViewRowAnimation::Fade);
        QTest::newRow("right") << int(TableViewRowAnimation::Right);
        QTest::newRow("left") << int(TableViewRowAnimation::Left);
        QTest::newRow("top") << int(TableViewRowAnimation::Top);
        QTest::newRow("bottom") << int(TableViewRowAnimation::Bottom);
    }
    void insertsAndDeletesSlideTheRows()
    {
        QFETCH(int, animation);
        const auto kind = TableViewRowAnimation(animation);
        Rows rows({30});
        rows.headerHeight = 0;
        QVERIFY(show(rows));
        // With headers at 0, row 5 starts at 265 and is on screen at this offset.
        table->setContentOffset({0, 100});
        TableViewCell *below = table->cellForRowAtIndexPath({0, 5});
        const int belowWas = below->y();

        rows.sections[0].insert(3, QStringLiteral("new"));
        table->insertRowsAtIndexPaths({{0, 3}}, kind);
        QVERIFY(table->isAnimatingRows());
        QCOMPARE(table->cellForRowAtIndexPath({0, 6}), below);
        // Row 5 becomes row 6, but its cell starts at its old y and slides from there.
        QCOMPARE(below->y(), belowWas);
        TableViewCell *added = table->cellForRowAtIndexPath({0, 3});
        QCOMPARE(textOf(added), QStringLiteral("new"));
        const QRect place = table->rectForRowAtIndexPath({0, 3}).toRect();
        const auto faded = [](QWidget *cell) {
            auto *effect = qobject_cast<QGraphicsOpacityEffect *>(cell->graphicsEffect());
            return effect ? effect->opacity() : 1.0;
        };
        // Start positions: a full table width to the right or left, one row height above or below,
        // or in place for Fade, which instead starts at opacity 0.
        const QMap<TableViewRowAnimation, QPoint> shifts{{TableViewRowAnimation::Fade, {0, 0}},
                                                         {TableViewRowAnimation::Right, {375, 0}},
                                                         {TableViewRowAnimation::Left, {-375, 0}},
                                                         {TableViewRowAnimation::Top, {0, -place.height()}},
                                                         {TableViewRowAnimation::Bottom, {0, place.height()}}};
        QCOMPARE(added->pos(), place.topLeft() + shifts.value(kind));
        QCOMPARE(faded(added), kind == TableViewRowAnimation::Fade ? 0.0 : 1.0);
        QTRY_VERIFY(!table->isAnimatingRows());
        QCOMPARE(below->y(), int(table->rectForRowAtIndexPath({0, 6}).y()));
        QVERIFY(cellsMatchRows(table, rows));
        QVERIFY(onlyRowCellsShow(table));

        // Rows 2 and 4 go; the rest close up, and rows from below the
        // screen slide in from where they stood.
        TableViewCell *gone = table->cellForRowAtIndexPath({0, 2});
        const QPoint goneAt = gone->pos();
        const int belowAt = below->y();
        rows.sections[0].removeAt(4);
        // Index 4 is removed before index 2, so each removal still refers to the original
        // position.
        rows.sections[0].removeAt(2);
        table->deleteRowsAtIndexPaths({{0, 2}, {0, 4}}, kind);
        // The leaving cell already maps to no index path, yet stays shown at its old place while
        // it animates out.
        QVERIFY(!table->indexPathForCell(gone));
        QVERIFY(gone->isVisible());
        QCOMPARE(gone->pos(), goneAt);
        // After the insert, rows 0 to 5 read 0.0, 0.1, 0.2, new, 0.3, 0.4; removing 0.3 and 0.2
        // moves 0.5 from row 6 to row 4.
        QCOMPARE(textOf(table->cellForRowAtIndexPath({0, 4})), QStringLiteral("0.5"));
        QCOMPARE(table->cellForRowAtIndexPath({0, 4}), below);
        QCOMPARE(below->y(), belowAt);
        TableViewCell *last = table->visibleCells().last();
        // The last visible cell is still below its final rect because it slides up from where it
        // stood.
        QVERIFY(last->y() > table->rectForRowAtIndexPath(*table->indexPathForCell(last)).y());
        // The two leaving cells stay alive alongside the visible ones until their animation ends.
        QVERIFY(table->cellsAlive() >= table->visibleCells().size() + 2);
        QTRY_VERIFY(!table->isAnimatingRows());
        QVERIFY(gone->isHidden());
        QVERIFY(cellsMatchRows(table, rows));
        QVERIFY(onlyRowCellsShow(table));
        QVERIFY(table->cellsAlive() <= table->visibleCells().size() + 3);
    }

    // Updates that come while rows still slide, and scrolling meanwhile,
    // leave no cell showing that belongs to no row.
    void updatesWhileRowsSlideLeaveNoStaleCells()
    {
        Rows rows({200});
        rows.headerHeight = 0;
        QVERIFY(show(rows));
        lanyu::test::TestTime time;
        for (int i = 0; i < 8; ++i) {
            rows.sections[0].removeAt(1);
            table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Left);
            rows.sections[0].insert(0, QStringLiteral("n%1").arg(i));
            table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
            table->setContentOffset({0, 45.0 * i});
            // Advances the test clock by 0, 15, 30 and so on between rounds, so new updates land
            // at different stages of earlier animations.
            time.advance(i * 15);
        }
        ADVANCE_VERIFY(!table->isAnimatingRows());
        QVERIFY(cellsMatchRows(table, rows));
        QVERIFY(onlyRowCellsShow(table));
        QVERIFY(table->cellsAlive() <= table->visibleCells().size() + 3);
        // Scrolling afterwards checks that reused cells carry no leftover state from the
        // animations.
        for (qreal y = 0; y <= table->maximumContentOffset().y(); y += 300) {
            table->setContentOffset({0, y});
            QVERIFY(cellsMatchRows(table, rows));
            QVERIFY(onlyRowCellsShow(table));
        }
    }

    void scrollToRowPlacesIt_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<qreal>("offset");
        // Row 30 starts at 30 * 60 + 10 * 25 = 2050 and is 60 high; top inset 64.
        QTest::newRow("top") << int(TableViewScrollPosition::Top) << 2050.0 - 64;
        // Row 30's centre, 2080, is placed midway in the 603 points below the inset: 2080 - 301.5
        // - 64 = 1714.5.
        QTest::newRow("middle") << int(TableViewScrollPosition::Middle) << 2080.0 - (667 - 64) / 2.0 - 64;
        // Row 30's bottom, 2110, is placed at the window bottom: 1443.
        QTest::newRow("bottom") << int(TableViewScrollPosition::Bottom) << 2110.0 - 667;
        // With the row below the screen, None scrolls only as far as needed, which is the same
        // offset as Bottom.
        QTest::newRow("none, below") << int(TableViewScrollPosition::None) << 2110.0 - 667;
    }
    void scrollToRowPlacesIt()
    {
        QFETCH(int, position);
        QFETCH(qreal, offset);
        Rows rows({100});
        rows.headerHeight = 0;
        QVERIFY(show(rows));
        table->setContentInset({64, 0, 0, 0});
        table->scrollToRowAtIndexPath({0, 30}, TableViewScrollPosition(position), true);
        // QTRY because the scroll is animated.
        QTRY_COMPARE(table->contentOffset().y(), offset);
        QVERIFY(table->cellForRowAtIndexPath({0, 30}));
        // The last row cannot be pulled to the top: the offset stays in bounds.
        table->scrollToRowAtIndexPath({0, 99}, TableViewScrollPosition::Top, false);
        // Row 99 cannot reach the top, so the offset is clamped to the largest allowed value.
        QCOMPARE(table->contentOffset().y(), table->maximumContentOffset().y());
    }
};

LANYU_TEST(TestTableView)
#include "tst_table_view.moc"
