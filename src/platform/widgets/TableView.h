#pragma once

#include "platform/widgets/CellScrollView.h"
#include "platform/widgets/TableViewCell.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class QPushButton;
class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine };

// Where the rows come from. The two required answers are the number of rows
// of a section and the cell of a row.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView *) { return 1; }
    virtual int numberOfRowsInSection(TableView *tableView, int section) = 0;
    virtual TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) = 0;
    virtual QString titleForHeaderInSection(TableView *, int) { return {}; }
    virtual QString titleForFooterInSection(TableView *, int) { return {}; }
    // Rows can be swiped open to show the delete button only when this
    // answers true (the default is false) and the delegate's editing style
    // for the row is Delete; the button then calls commitEditingStyle.
    virtual bool canEditRowAtIndexPath(TableView *, const IndexPath &) { return false; }
    virtual void commitEditingStyle(TableView *, TableViewCellEditingStyle, const IndexPath &) {}
};

// Sizes, section views and what happens on a tap. Every answer has a default:
// heights of automaticDimension take the table's rowHeight, or for headers
// and footers the table's section header / footer height when the section
// has a title and nothing otherwise (give a height with a header view).
class TableViewDelegate : public ScrollViewDelegate
{
public:
    static constexpr qreal automaticDimension = -1;

    virtual qreal heightForRowAtIndexPath(TableView *, const IndexPath &) { return automaticDimension; }
    virtual qreal heightForHeaderInSection(TableView *, int) { return automaticDimension; }
    virtual qreal heightForFooterInSection(TableView *, int) { return automaticDimension; }
    // Asked each time the section's header comes on screen; the table owns
    // the view and drops it when it leaves the screen. A section without a
    // title gets no header room unless heightForHeaderInSection gives it a
    // height, and without room its view is never asked for: a delegate that
    // gives header views gives their heights too.
    //
    // In a plain table the header of the section under the top edge (below
    // contentInset.top) stays there while its rows scroll under it, until the
    // end of the section (above its footer) pushes it up: the next header
    // takes its place, and two headers never overlap.
    virtual QWidget *viewForHeaderInSection(TableView *, int) { return nullptr; }
    virtual QWidget *viewForFooterInSection(TableView *, int) { return nullptr; }
    virtual void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) {}
    virtual void didSelectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual void didDeselectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView *, const IndexPath &)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView *, const IndexPath &)
    {
        return QStringLiteral("删除");
    }
};

// A virtualised list of rows in sections: only the cells on screen exist,
// and a cell that scrolls off goes to a queue per reuse identifier from
// which dequeueReusableCellWithIdentifier hands it out for the next row.
// Row heights come from the delegate and are kept until the next reload.
class TableView : public CellScrollView<TableViewCell>
{
    Q_OBJECT
public:
    explicit TableView(TableViewStyle style = TableViewStyle::Plain, QWidget *parent = nullptr);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }

    TableViewDataSource *dataSource() const { return m_dataSource.get(); }
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDelegate *delegate() const { return m_tableDelegate.get(); }
    void setDelegate(TableViewDelegate *delegate);

    // A queued cell of that identifier, else a new one from its factory,
    // else nullptr (the caller then creates the cell itself).
    TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier) { return dequeue(identifier); }

    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height) { m_rowHeight = height; }
    qreal sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(qreal height) { m_sectionHeaderHeight = height; }
    qreal sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(qreal height) { m_sectionFooterHeight = height; }

    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);
    // Only left and right count.
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets &inset);

    // The table keeps these views (hidden) after they are replaced or cleared.
    QWidget *tableHeaderView() const { return m_tableHeader; }
    void setTableHeaderView(QWidget *view);
    QWidget *tableFooterView() const { return m_tableFooter; }
    void setTableFooterView(QWidget *view);

    int numberOfSections() const { return int(m_sections.size()); }
    // Rows still sliding after an insert or delete.
    bool isAnimatingRows() const;
    // Cells on screen, in the reuse queues, and on their way out.
    int cellsAlive() const { return CellScrollView::cellsAlive() + int(m_outgoing.size()); }
    int numberOfRowsInSection(int section) const;

    void reloadData() override;
    void reloadSections(const QList<int> &sections, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const QList<IndexPath> &paths, TableViewRowAnimation animation);
    // The data source has already changed: the table reads it again and
    // moves the rows on screen to their new places. With an animation other
    // than None the rows slide there, while inserted rows come in and deleted
    // ones go out: Fade (also Middle and Automatic) fades them, Right and
    // Left slide them in from or out to that side, Top and Bottom slide them
    // from or to above or below their place. Index paths, cells and
    // cellForRowAtIndexPath() are those of the new rows at once; a cell on its
    // way out belongs to no row and goes to its reuse queue at the end.
    void insertRowsAtIndexPaths(const QList<IndexPath> &paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const QList<IndexPath> &paths, TableViewRowAnimation animation);
    void insertSections(const QList<int> &sections, TableViewRowAnimation animation);
    void deleteSections(const QList<int> &sections, TableViewRowAnimation animation);
    void beginUpdates() {}
    void endUpdates() {}

    void scrollToRowAtIndexPath(const IndexPath &path, TableViewScrollPosition position, bool animated);
    void scrollToSection(int section, TableViewScrollPosition position, bool animated);

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRowAtIndexPath(const IndexPath &path, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath &path, bool animated);

    // Only cells on screen.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &path) const { return cellAt(path); }
    std::optional<IndexPath> indexPathForRowAtPoint(QPointF contentPoint) const;
    QList<IndexPath> indexPathsForVisibleRows() const { return visibleIndexPaths(); }
    QWidget *headerViewForSection(int section) const { return m_headerViews.value(section); }
    QWidget *footerViewForSection(int section) const { return m_footerViews.value(section); }

    // Content coordinates.
    QRectF rectForRowAtIndexPath(const IndexPath &path) const;
    QRectF rectForSection(int section) const;
    QRectF rectForHeaderInSection(int section) const;
    QRectF rectForFooterInSection(int section) const;

    // The row whose delete button shows, if any.
    std::optional<IndexPath> swipedRow() const { return m_swipeRow; }
    // Shows the delete button of a row as a finished swipe does.
    void showDeleteButtonForRowAtIndexPath(const IndexPath &path, bool animated);
    void hideDeleteButton(bool animated);
    QPushButton *deleteButton() const { return m_deleteButton; }

protected:
    void contentOffsetDidChange() override;
    void viewportSizeDidChange() override;
    bool acceptsDrag(QPointF translation, QPoint globalPress) const override;
    void touchBegan(QWidget *target, QPoint globalPos) override;
    void touchCancelled() override;
    void touchTapped(QWidget *target, QPoint globalPos) override;
    void dragBegan(Qt::Orientation axis, QPoint globalPos) override;
    void dragMoved(QPoint globalPos) override;
    void dragEnded(QPoint globalPos) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Section
    {
        qreal top = 0; // relative to the first section
        qreal header = 0;
        qreal footer = 0;
        QVector<qreal> rowTops; // rows + 1 entries, relative to the section's top
        qreal height() const { return header + rowTops.last() + footer; }
    };
    using IndexMap = std::function<std::optional<IndexPath>(const IndexPath &)>;
    // A cell moving from where it stood to where its row is now, fading in
    // or out on the way.
    struct RowMove
    {
        QPoint from;
        QPoint to;
        qreal fromOpacity = 1;
        qreal toOpacity = 1;
    };

    void rebuildLayout();
    Section measureSection(int section) const;
    void restackSections(int from);
    void updateContentSize();
    qreal sectionsTop() const;
    void tile();
    void placeCell(TableViewCell *cell, const IndexPath &path);
    void configureSeparator(TableViewCell *cell, const IndexPath &path) const;
    void enqueue(TableViewCell *cell);
    void adopt(TableViewCell *cell);
    QWidget *makeSectionView(int section, bool header);
    QFont sectionTitleFont() const;
    void dropSectionViews();
    void placeSectionViews();
    static QRectF rowRect(const QVector<Section> &sections, qreal base, qreal width, const IndexPath &path);
    void remapVisible(const IndexMap &map, const QSet<IndexPath> &reload, TableViewRowAnimation animation,
                      const IndexMap &previous = {});
    void animateRowChanges(const QVector<Section> &oldSections, qreal oldBase,
                           const QHash<TableViewCell *, QPoint> &oldPos, const QList<TableViewCell *> &leaving,
                           const QHash<TableViewCell *, QPoint> &slidingAway, const QSet<IndexPath> &inserted,
                           const IndexMap &previous, TableViewRowAnimation animation);
    void applyRowAnimation(qreal progress);
    void finishRowAnimation();
    void fadeIn(QWidget *view);
    void placeTableViews();
    void replaceTableView(QPointer<QWidget> &slot, QWidget *view);
    void relayoutTableViews();
    void layoutSwipe(qreal shift);
    void animateSwipe(qreal to, bool closeAfter);
    void commitDelete();

    TableViewStyle m_style;
    WeakDelegate<TableViewDataSource> m_dataSource;
    WeakDelegate<TableViewDelegate> m_tableDelegate;
    QHash<int, QWidget *> m_headerViews;
    QHash<int, QWidget *> m_footerViews;
    QSet<IndexPath> m_fadeNext;
    QHash<TableViewCell *, RowMove> m_rowMoves;
    QList<TableViewCell *> m_outgoing; // deleted or pushed off screen, still moving
    class QVariantAnimation *m_rowAnimation = nullptr;
    QVector<Section> m_sections;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;
    qreal m_rowHeight = 44;
    qreal m_sectionHeaderHeight;
    qreal m_sectionFooterHeight;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    QColor m_separatorColor = QColor(200, 199, 204);
    EdgeInsets m_separatorInset{0, 15, 0, 0};
    std::optional<IndexPath> m_selected;
    bool m_tiling = false;

    // Swipe to delete
    bool m_swiping = false;
    std::optional<IndexPath> m_swipeRow;
    std::optional<IndexPath> m_swipeCandidate;
    qreal m_swipeShift = 0;
    qreal m_swipeStartShift = 0;
    QPoint m_swipeStartPos;
    QPushButton *m_deleteButton = nullptr;
    class QVariantAnimation *m_swipeAnimation = nullptr;
};
