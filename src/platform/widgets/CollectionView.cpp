/*
 * The collection view, its cells and its two layouts. A layout's prepareLayout turns the counts
 * that reloadData cached in m_counts, and the sizes from sizeOf, into one frame per item in
 * m_frames plus a content size. relayout runs it and moves the cells already on screen, then tile
 * hands back to the reuse pool every cell that left the visible rect and asks the data source for
 * each item newly in it. Selection is a single index path in m_selected, copied onto whichever
 * cell shows it. A tap selects the item under the finger, deselecting the previous one first.
 */
#include "platform/widgets/CollectionView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

CollectionViewCell::CollectionViewCell(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_reuseIdentifier(reuseIdentifier)
    , m_contentView(new QWidget(this))
{
    m_contentView->setObjectName(QStringLiteral("cellContent"));
}

void CollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void CollectionViewCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void CollectionViewCell::setSelectedBackgroundColor(const QColor &color)
{
    m_selectedBackground = color;
    update();
}

// The selected colour is painted over the plain background, so a partly transparent one tints it
// rather than replacing it; highlighted and selected look the same.
void CollectionViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background.alpha() > 0)
        p.fillRect(rect(), m_background);
    if ((m_selected || m_highlighted) && m_selectedBackground.alpha() > 0)
        p.fillRect(rect(), m_selectedBackground);
}

// The content view always fills the cell, so subclasses lay out inside it rather than in the cell.
void CollectionViewCell::resizeEvent(QResizeEvent *)
{
    m_contentView->setGeometry(rect());
}

QRectF CollectionViewLayout::frameForItem(const IndexPath &path) const
{
    // A section or row out of range gives a null rect, which scrollToItemAtIndexPath uses to skip
    // such paths.
    if (path.section < 0 || path.section >= m_frames.size())
        return {};
    const auto &items = m_frames[path.section];
    return path.row >= 0 && path.row < items.size() ? items[path.row] : QRectF();
}

QList<IndexPath> CollectionViewLayout::indexPathsInRect(const QRectF &rect) const
{
    QList<IndexPath> paths;
    // Every frame of every section is tested, and the paths come out in section then row order, so
    // the first hit is the earliest item.
    for (int s = 0; s < m_frames.size(); ++s) {
        const auto &items = m_frames[s];
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].intersects(rect))
                paths.append({s, i});
        }
    }
    return paths;
}

QSizeF CollectionViewLayout::sizeOf(CollectionView *collectionView, const IndexPath &path) const
{
    if (CollectionViewDelegate *d = collectionView->delegate()) {
        const QSizeF size = d->sizeForItemAtIndexPath(collectionView, path);
        // An empty size (zero or negative width or height) falls back to m_itemSize, 50×50 unless
        // set.
        if (!size.isEmpty())
            return size;
    }
    return m_itemSize;
}

void CollectionViewFlowLayout::prepareLayout(CollectionView *collectionView)
{
    m_frames.clear();
    const qreal width = collectionView->width();
    const qreal left = m_sectionInset.left;
    const qreal right = width - m_sectionInset.right;
    qreal y = 0;
    for (int s = 0; s < collectionView->numberOfSections(); ++s) {
        QVector<QRectF> frames;
        y += m_sectionInset.top;
        const int count = collectionView->numberOfItemsInSection(s);
        int lineStart = 0;
        qreal lineWidth = 0;
        qreal lineHeight = 0;
        // Places the items [lineStart, end) as one line at y.
        auto closeLine = [&](int end, bool full) {
            const int n = end - lineStart;
            // A full line spreads its gap over the width. With width 320, no insets and items 90
            // wide, a fourth item needs 390 > 320, so the line of three closes: widths sum to 270,
            // spacing (320 − 270) / 2 = 25, x = 0, 115, 230, ending exactly at 320. The last line,
            // and a line of one item, keep the minimum spacing from the left.
            const qreal spacing = full && n > 1 ? (right - left - (lineWidth - (n - 1) * m_interitemSpacing)) / (n - 1)
                                                : m_interitemSpacing;
            qreal x = left;
            for (int i = lineStart; i < end; ++i) {
                QRectF &f = frames[i];
                // Each item is centred in the line's height: a 40-tall item in a 60-tall line sits
                // 10 lower.
                f.moveTo(x, y + (lineHeight - f.height()) / 2);
                x += f.width() + spacing;
            }
            // Line spacing is added by the loop only between lines, never after the last.
            y += lineHeight;
        };
        for (int i = 0; i < count; ++i) {
            const QSizeF size = sizeOf(collectionView, {s, i});
            const qreal needed = lineWidth + (i > lineStart ? m_interitemSpacing : 0) + size.width();
            // The i > lineStart test keeps an item wider than the whole width on a line of its own
            // instead of closing an empty line.
            if (i > lineStart && left + needed > right) {
                closeLine(i, true);
                y += m_lineSpacing;
                lineStart = i;
                lineWidth = 0;
                lineHeight = 0;
            }
            lineWidth += (i > lineStart ? m_interitemSpacing : 0) + size.width();
            lineHeight = std::max(lineHeight, size.height());
            // Frames start at the origin; closeLine moves them once their line is known.
            frames.append(QRectF(QPointF(), size));
        }
        // A section with no items closes no line and takes only its insets.
        if (count > lineStart)
            closeLine(count, false);
        y += m_sectionInset.bottom;
        m_frames.append(frames);
    }
    // The content is as wide as the view, so only vertical scrolling arises.
    m_contentSize = QSizeF(width, y);
}

void CollectionViewWaterfallLayout::prepareLayout(CollectionView *collectionView)
{
    m_frames.clear();
    const qreal width = collectionView->width();
    const qreal available = width - m_sectionInset.left - m_sectionInset.right;
    // With width 320, no insets, two columns and spacing 10, each column is (320 − 10) / 2 = 155
    // wide; a view too narrow gives width 0 rather than a negative one.
    m_itemWidth = std::max<qreal>(0, (available - (m_columns - 1) * m_columnSpacing) / m_columns);
    qreal y = 0;
    for (int s = 0; s < collectionView->numberOfSections(); ++s) {
        QVector<QRectF> frames;
        y += m_sectionInset.top;
        // Every column of a section starts at the same y, below the previous section.
        QVector<qreal> bottoms(m_columns, y);
        const int count = collectionView->numberOfItemsInSection(s);
        for (int i = 0; i < count; ++i) {
            // min_element returns the first of equal minima, so ties go to the leftmost column.
            const int column = int(std::min_element(bottoms.cbegin(), bottoms.cend()) - bottoms.cbegin());
            // Only the height of the item's size is used; its width is always the column's.
            const qreal height = sizeOf(collectionView, {s, i}).height();
            const qreal x = m_sectionInset.left + column * (m_itemWidth + m_columnSpacing);
            frames.append(QRectF(x, bottoms[column], m_itemWidth, height));
            bottoms[column] += height + m_interitemSpacing;
        }
        // Each column bottom carries one trailing spacing, taken off here; a column that got no
        // item stays at y and is skipped. Bottoms y+110 and y+60 with spacing 10 give y+100.
        qreal bottom = y;
        for (int c = 0; c < m_columns; ++c) {
            if (bottoms[c] > y)
                bottom = std::max(bottom, bottoms[c] - m_interitemSpacing);
        }
        y = bottom + m_sectionInset.bottom;
        m_frames.append(frames);
    }
    m_contentSize = QSizeF(width, y);
}

// The layout is owned by the view and deleted with it or when replaced.
CollectionView::CollectionView(CollectionViewLayout *layout, QWidget *parent)
    : CellScrollView(parent)
    , m_layout(layout)
{}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(CollectionViewLayout *layout)
{
    // The old layout is deleted here; the new one is applied only after the first load, since no
    // counts exist before it.
    m_layout.reset(layout);
    if (m_loaded)
        relayout();
}

void CollectionView::setDataSource(CollectionViewDataSource *dataSource)
{
    m_dataSource.set(dataSource);
    scheduleLoad();
}

// The delegate is given to the scroll view as well, and a load is scheduled because its item sizes
// shape the layout.
void CollectionView::setDelegate(CollectionViewDelegate *delegate)
{
    m_collectionDelegate.set(delegate);
    ScrollView::setDelegate(delegate);
    scheduleLoad();
}

void CollectionView::reloadData()
{
    m_counts.clear();
    if (CollectionViewDataSource *ds = dataSource()) {
        // Negative counts from the data source are taken as zero.
        const int sections = std::max(0, ds->numberOfSectionsInCollectionView(this));
        for (int s = 0; s < sections; ++s)
            m_counts.append(std::max(0, ds->numberOfItemsInSection(this, s)));
    }
    // A reload drops the selection and returns every cell on screen to the pool cleared; relayout
    // then asks the data source afresh for each visible item.
    m_selected.reset();
    for (CollectionViewCell *cell : std::as_const(m_visible)) {
        cell->setSelected(false);
        cell->setHighlighted(false);
        m_pool.enqueue(cell);
    }
    m_visible.clear();
    m_loaded = true;
    relayout();
}

// Only the cells of the given paths that are on screen go back to the pool; tile then asks for new
// cells for those still in view. Counts are not reread.
void CollectionView::reloadItemsAtIndexPaths(const QList<IndexPath> &paths)
{
    for (const IndexPath &p : paths) {
        if (CollectionViewCell *cell = m_visible.take(p))
            m_pool.enqueue(cell);
    }
    relayout();
}

void CollectionView::relayout()
{
    if (!m_layout)
        return;
    m_layout->prepareLayout(this);
    setContentSize(m_layout->collectionViewContentSize());
    // Cells kept on screen are moved to their new frames before tile, so a width change shifts
    // them too.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        it.value()->setGeometry(m_layout->frameForItem(it.key()).toRect());
    tile();
}

void CollectionView::tile()
{
    if (!m_loaded || m_tiling || !m_layout)
        return;
    // Guards against tile being entered again while it calls into the data source and delegate.
    m_tiling = true;
    // The visible rect in content coordinates: the scroll offset plus the view's size.
    const QRectF visible(contentOffset(), size());
    QList<IndexPath> wanted = m_layout->indexPathsInRect(visible);
    const QSet<IndexPath> wantedSet(wanted.cbegin(), wanted.cend());
    // Cells leave before new ones are asked for, so the data source can dequeue the cells just
    // freed.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!wantedSet.contains(it.key())) {
            it.value()->setHighlighted(false);
            m_pool.enqueue(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    CollectionViewDataSource *ds = dataSource();
    for (const IndexPath &path : std::as_const(wanted)) {
        if (m_visible.contains(path) || !ds)
            continue;
        CollectionViewCell *cell = ds->cellForItemAtIndexPath(this, path);
        // A null cell leaves the item blank; it is asked for again at the next tile.
        if (!cell)
            continue;
        if (cell->parentWidget() != contentView())
            cell->setParent(contentView());
        m_visible.insert(path, cell);
        cell->setGeometry(m_layout->frameForItem(path).toRect());
        // A reused cell may still carry another item's selection, so it is set from m_selected.
        cell->setSelected(m_selected == path);
        cell->show();
        if (CollectionViewDelegate *d = delegate())
            d->willDisplayCell(this, cell, path);
    }
    m_tiling = false;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(QPointF point) const
{
    if (!m_layout)
        return std::nullopt;
    // The point is widened to a tiny rect so the layout's rect search serves; the point is in
    // content coordinates.
    const QList<IndexPath> hits = m_layout->indexPathsInRect(QRectF(point, QSizeF(0.01, 0.01)));
    if (hits.isEmpty())
        return std::nullopt;
    return hits.first();
}

void CollectionView::selectItemAtIndexPath(const IndexPath &path)
{
    // At most one item is selected; a cell off screen gets its state when tile shows it.
    if (m_selected && *m_selected != path) {
        if (CollectionViewCell *old = m_visible.value(*m_selected))
            old->setSelected(false);
    }
    m_selected = path;
    if (CollectionViewCell *cell = m_visible.value(path))
        cell->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath &path)
{
    // m_selected is cleared only when it matches, but the cell shown at the path is always
    // unselected.
    if (m_selected == path)
        m_selected.reset();
    if (CollectionViewCell *cell = m_visible.value(path))
        cell->setSelected(false);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath &path, bool animated)
{
    if (!m_layout)
        return;
    const QRectF frame = m_layout->frameForItem(path);
    if (!frame.isNull())
        scrollRectToVisible(frame, animated);
}

void CollectionView::contentOffsetDidChange()
{
    // Every scroll retiles, adding and removing cells as items cross the edges.
    tile();
}

void CollectionView::viewportSizeDidChange()
{
    // Layouts depend on the width, so a size change after the first load lays out again.
    if (m_loaded)
        relayout();
}

void CollectionView::touchBegan(QWidget *target, QPoint)
{
    notePress(target);
    highlightCellUnder(target);
}

void CollectionView::touchCancelled()
{
    clearHighlight();
}

void CollectionView::touchTapped(QWidget *, QPoint globalPos)
{
    clearHighlight();
    const std::optional<IndexPath> path = tappedIndexPath(globalPos);
    if (!path)
        return;
    // The old item is deselected and reported before the new one is selected; tapping the selected
    // item again reports didSelect once more and deselects nothing.
    if (m_selected && *m_selected != *path) {
        const IndexPath old = *m_selected;
        deselectItemAtIndexPath(old);
        if (CollectionViewDelegate *d = delegate())
            d->didDeselectItemAtIndexPath(this, old);
    }
    selectItemAtIndexPath(*path);
    if (CollectionViewDelegate *d = delegate())
        d->didSelectItemAtIndexPath(this, *path);
}
