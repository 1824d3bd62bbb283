/*
 * Shows rows grouped in sections, measuring the whole layout up front and making cells only for
 * rows in view. rebuildLayout() asks the data source and delegate for each section's header,
 * footer and row heights and stacks them in m_sections. tile() searches that layout for the
 * viewport's rows, queues the cells that left and asks for new ones, and placeSectionViews()
 * places the header and footer views. Every data change goes through remapVisible() with a mapping
 * from old index paths to new, which keeps surviving cells and can slide or fade them. Swiping a
 * row open for its delete button runs through the drag overrides and the m_swipe members.
 */
#include "platform/widgets/TableView.h"

#include "platform/widgets/Label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Durations in milliseconds: a reloaded cell's fade, the slide of rows on insert and delete, and
// the swipe of a row open or shut.
constexpr int kFadeMs = 250;
constexpr int kRowSlideMs = 300;
constexpr int kSwipeMs = 200;
// Automatic section header heights for plain tables, which also use it for footers, and for
// grouped ones.
constexpr qreal kPlainHeaderHeight = 22;
constexpr qreal kGroupedHeaderHeight = 35;
constexpr qreal kGroupedFooterHeight = 10;
const QColor kGroupedBackground(239, 239, 244);
// Top margin of a grouped footer's label; the footer's measured height adds this and 10 pixels
// below the text.
constexpr int kGroupedFooterTop = 6;
constexpr int kGroupedFooterMargins = kGroupedFooterTop + 10;
// Footer notes are measured before the table has its width when it is
// loaded early; they wrap at least as wide as the narrowest phone allows.
constexpr int kNarrowestScreen = 320;

// Where a row that slides in comes from, or one that slides out goes to,
// from its place.
QPoint sideShift(TableViewRowAnimation animation, QSize row)
{
    // Example for a row of 375 by 44: Right gives 375, 0; Left gives -375, 0; Top gives 0, -44;
    // every other animation gives 0, 44.
    switch (animation) {
    case TableViewRowAnimation::Right:
        return {row.width(), 0};
    case TableViewRowAnimation::Left:
        return {-row.width(), 0};
    case TableViewRowAnimation::Top:
        return {0, -row.height()};
    default:
        return {0, row.height()};
    }
}

using IndexMapping = std::function<std::optional<IndexPath>(const IndexPath &)>;

// Sorted and without duplicates because the mappings below count each entry once, and rowsOpened()
// relies on ascending order.
template <typename T> QList<T> sortedUnique(QList<T> list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// Index paths across an insert or a delete. Opening `rows` (sorted, given
// as they are after the opening) moves each row at or after one of them on
// by one; closing them (given as they were) drops them and moves the rows
// after them back. Opening is the way from old paths to new ones for an
// insert and from new to old for a delete; closing the other way round.
IndexMapping rowsOpened(const QList<IndexPath> &rows)
{
    // Example: opening rows 1 and 3 of section 0 maps old row 0 to 0, old row 1 to 2 and old row 2
    // to 4; the increments chain because the list is sorted.
    return [rows](const IndexPath &p) -> std::optional<IndexPath> {
        IndexPath n = p;
        for (const IndexPath &r : rows) {
            if (r.section == n.section && r.row <= n.row)
                ++n.row;
        }
        return n;
    };
}

IndexMapping rowsClosed(const QList<IndexPath> &rows)
{
    // Example: closing rows 1 and 3 of section 0 maps row 3 to nothing, row 2 to 1 and row 4 to 2;
    // rows of other sections stay where they are.
    return [rows](const IndexPath &p) -> std::optional<IndexPath> {
        int before = 0;
        for (const IndexPath &r : rows) {
            if (r == p)
                return std::nullopt;
            if (r.section == p.section && r.row < p.row)
                ++before;
        }
        return IndexPath{p.section, p.row - before};
    };
}

IndexMapping sectionsOpened(const QList<int> &sections)
{
    // Works like the row versions, but whole sections move and each row keeps its number within
    // its section.
    return [sections](const IndexPath &p) -> std::optional<IndexPath> {
        IndexPath n = p;
        for (int s : sections) {
            if (s <= n.section)
                ++n.section;
        }
        return n;
    };
}

IndexMapping sectionsClosed(const QList<int> &sections)
{
    return [sections](const IndexPath &p) -> std::optional<IndexPath> {
        int before = 0;
        for (int s : sections) {
            if (s == p.section)
                return std::nullopt;
            if (s < p.section)
                ++before;
        }
        return IndexPath{p.section - before, p.row};
    };
}

} // namespace

TableView::TableView(TableViewStyle style, QWidget *parent)
    : CellScrollView(parent)
    , m_style(style)
    , m_sectionHeaderHeight(style == TableViewStyle::Grouped ? kGroupedHeaderHeight : kPlainHeaderHeight)
    , m_sectionFooterHeight(style == TableViewStyle::Grouped ? kGroupedFooterHeight : kPlainHeaderHeight)
{
    setAlwaysBounceVertical(true);
    if (style == TableViewStyle::Grouped)
        setBackgroundColor(kGroupedBackground);
    else
        setBackgroundColor(Qt::white);
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource.set(dataSource);
    scheduleLoad();
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_tableDelegate.set(delegate);
    // Also handed to the scroll view base, so the delegate gets its scroll callbacks as well.
    ScrollView::setDelegate(delegate);
    scheduleLoad();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // Only cells on screen are updated here; the others get the new separator from placeCell()
    // when they are shown.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        configureSeparator(it.value(), it.key());
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    setSeparatorStyle(m_separatorStyle);
}

void TableView::setSeparatorInset(const EdgeInsets &inset)
{
    m_separatorInset = inset;
    setSeparatorStyle(m_separatorStyle);
}

void TableView::setTableHeaderView(QWidget *view)
{
    replaceTableView(m_tableHeader, view);
}

void TableView::setTableFooterView(QWidget *view)
{
    replaceTableView(m_tableFooter, view);
}

void TableView::replaceTableView(QPointer<QWidget> &slot, QWidget *view)
{
    // A view being replaced is only hidden and no longer watched; it stays a child of the content
    // view.
    if (slot == view)
        return;
    if (slot) {
        slot->removeEventFilter(this);
        slot->hide();
    }
    slot = view;
    if (view) {
        view->setParent(contentView());
        // Watched so that a change of its height moves the rows below through eventFilter().
        view->installEventFilter(this);
        view->show();
    }
    relayoutTableViews();
}

// The table header or footer changed: the rows below the header move.
void TableView::relayoutTableViews()
{
    // The order follows dependence: the content size, then the table header and footer, then the
    // visible cells and section views at their shifted places, and tiling last so rows that came
    // into view get cells.
    updateContentSize();
    placeTableViews();
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        placeCell(it.value(), it.key());
    placeSectionViews();
    tile();
}

bool TableView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == m_tableHeader || watched == m_tableFooter))
        relayoutTableViews();
    return ScrollView::eventFilter(watched, event);
}

int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return 0;
    // rowTops holds one entry more than there are rows, the last being the rows' total height; a
    // section out of range has no rows.
    return int(m_sections[section].rowTops.size()) - 1;
}

qreal TableView::sectionsTop() const
{
    // A hidden table header takes no room, so sections then start at 0.
    return m_tableHeader && !m_tableHeader->isHidden() ? m_tableHeader->height() : 0;
}

TableView::Section TableView::measureSection(int section) const
{
    Section s;
    TableViewDataSource *ds = dataSource();
    TableViewDelegate *d = delegate();
    // A negative row count is read as 0.
    const int rows = ds ? std::max(0, ds->numberOfRowsInSection(const_cast<TableView *>(this), section)) : 0;
    auto *self = const_cast<TableView *>(this);
    const bool grouped = m_style == TableViewStyle::Grouped;
    // A negative height from the delegate means automatic: grouped sections always get the default
    // header, and plain ones get it only when the data source gives a title.
    qreal header = d ? d->heightForHeaderInSection(self, section) : TableViewDelegate::automaticDimension;
    if (header < 0)
        header = grouped || (ds && !ds->titleForHeaderInSection(self, section).isEmpty()) ? m_sectionHeaderHeight : 0;
    qreal footer = d ? d->heightForFooterInSection(self, section) : TableViewDelegate::automaticDimension;
    if (footer < 0) {
        const QString title = ds ? ds->titleForFooterInSection(self, section) : QString();
        footer = grouped || !title.isEmpty() ? m_sectionFooterHeight : 0;
        // A grouped footer's note wraps under its group and gets the room
        // its lines take.
        if (grouped && !title.isEmpty()) {
            const QFontMetrics metrics(sectionTitleFont());
            // Wrapped at the table's width, but at least 320, less the 15-pixel margins the footer
            // label keeps on each side. Example: a note 32 pixels tall needs 32 + 16 = 48, more
            // than the default 10, so the footer is 48.
            const QRect text = metrics.boundingRect(QRect(0, 0, std::max(width(), kNarrowestScreen) - 30, 10000),
                                                    Qt::TextWordWrap, title);
            footer = std::max(footer, qreal(text.height() + kGroupedFooterMargins));
        }
    }
    s.header = header;
    s.footer = footer;
    // Row tops are running sums: heights 44 and 60 give 0, 44, 104; a negative height falls back
    // to m_rowHeight.
    s.rowTops.resize(rows + 1);
    s.rowTops[0] = 0;
    for (int r = 0; r < rows; ++r) {
        qreal h = d ? d->heightForRowAtIndexPath(self, {section, r}) : TableViewDelegate::automaticDimension;
        if (h < 0)
            h = m_rowHeight;
        s.rowTops[r + 1] = s.rowTops[r] + h;
    }
    return s;
}

void TableView::rebuildLayout()
{
    m_sections.clear();
    if (TableViewDataSource *ds = dataSource()) {
        // Every section is measured up front, so each rebuild asks the data source about all
        // sections and rows.
        const int count = std::max(0, ds->numberOfSectionsInTableView(this));
        m_sections.reserve(count);
        for (int s = 0; s < count; ++s)
            m_sections.append(measureSection(s));
    }
    restackSections(0);
    // Set before the geometry updates so tile(), which rebuilds while m_loaded is false, treats
    // this layout as current.
    m_loaded = true;
    updateContentSize();
    placeTableViews();
}

void TableView::restackSections(int from)
{
    // Sections stack back to back from the end of the one before `from`; a `from` of 0 or out of
    // range starts at 0. Example: heights 100 and 50 give tops 0 and 100.
    qreal top = from > 0 && from <= m_sections.size() ? m_sections[from - 1].top + m_sections[from - 1].height() : 0;
    for (int s = std::max(0, from); s < m_sections.size(); ++s) {
        m_sections[s].top = top;
        top += m_sections[s].height();
    }
}

void TableView::updateContentSize()
{
    qreal h = sectionsTop();
    if (!m_sections.isEmpty())
        h += m_sections.last().top + m_sections.last().height();
    if (m_tableFooter && !m_tableFooter->isHidden())
        h += m_tableFooter->height();
    // The total height is the table header, every section and the table footer, at the current
    // width.
    setContentSize(QSizeF(width(), h));
}

void TableView::placeTableViews()
{
    if (m_tableHeader && !m_tableHeader->isHidden())
        m_tableHeader->setGeometry(0, 0, width(), m_tableHeader->height());
    if (m_tableFooter && !m_tableFooter->isHidden()) {
        qreal y = sectionsTop();
        if (!m_sections.isEmpty())
            y += m_sections.last().top + m_sections.last().height();
        // The footer sits right below the last section, its top truncated to whole pixels.
        m_tableFooter->setGeometry(0, int(y), width(), m_tableFooter->height());
    }
}

QRectF TableView::rowRect(const QVector<Section> &sections, qreal base, qreal width, const IndexPath &path)
{
    if (path.section < 0 || path.section >= sections.size())
        return {};
    const Section &s = sections[path.section];
    if (path.row < 0 || path.row >= s.rowTops.size() - 1)
        return {};
    // Static over a given layout, so animations can find where a row stood before a change.
    // Example: base 100, section top 200, header 22 and row top 88 give y = 410.
    const qreal y = base + s.top + s.header + s.rowTops[path.row];
    return {0, y, width, s.rowTops[path.row + 1] - s.rowTops[path.row]};
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &path) const
{
    return rowRect(m_sections, sectionsTop(), width(), path);
}

QRectF TableView::rectForSection(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return {};
    const Section &s = m_sections[section];
    return {0, sectionsTop() + s.top, qreal(width()), s.height()};
}

QRectF TableView::rectForHeaderInSection(int section) const
{
    const QRectF r = rectForSection(section);
    return r.isNull() ? r : QRectF(r.x(), r.y(), r.width(), m_sections[section].header);
}

QRectF TableView::rectForFooterInSection(int section) const
{
    const QRectF r = rectForSection(section);
    if (r.isNull())
        return r;
    const qreal footer = m_sections[section].footer;
    return {r.x(), r.bottom() - footer, r.width(), footer};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(QPointF point) const
{
    const qreal y = point.y() - sectionsTop();
    // Sections are in ascending order, so upper_bound finds the first one that ends below y.
    auto sit = std::upper_bound(m_sections.cbegin(), m_sections.cend(), y,
                                [](qreal v, const Section &s) { return v < s.top + s.height(); });
    if (sit == m_sections.cend() || y < sit->top)
        return std::nullopt;
    const qreal inRows = y - sit->top - sit->header;
    // A point in the section's header or footer hits no row.
    if (inRows < 0 || inRows >= sit->rowTops.last())
        return std::nullopt;
    // Example: row tops 0, 44, 104 and a point 50 into the rows: upper_bound stops at 104, index
    // 2, so the row is 1.
    auto rit = std::upper_bound(sit->rowTops.cbegin(), sit->rowTops.cend(), inRows);
    return IndexPath{int(sit - m_sections.cbegin()), int(rit - sit->rowTops.cbegin()) - 1};
}

void TableView::tile()
{
    // A call made while tiling is under way returns at once, so a data source or delegate callback
    // that scrolls or relays out the table cannot start a tile inside a tile.
    if (m_tiling)
        return;
    if (!m_loaded) {
        rebuildLayout();
    }
    m_tiling = true;
    const qreal top = contentOffset().y();
    const qreal bottom = top + height();
    const qreal base = sectionsTop();

    QSet<IndexPath> wanted;
    // The first section that still reaches below the viewport's top; the loop stops at the first
    // section that starts at or below its bottom.
    auto sit = std::upper_bound(m_sections.cbegin(), m_sections.cend(), top - base,
                                [](qreal v, const Section &s) { return v < s.top + s.height(); });
    for (; sit != m_sections.cend() && base + sit->top < bottom; ++sit) {
        const int section = int(sit - m_sections.cbegin());
        const qreal rowsTop = base + sit->top + sit->header;
        const int rows = int(sit->rowTops.size()) - 1;
        // The index of the row that contains the viewport's top, clamped to 0 when the top lies
        // above the section's rows.
        int r =
            int(std::upper_bound(sit->rowTops.cbegin(), sit->rowTops.cend(), top - rowsTop) - sit->rowTops.cbegin()) -
            1;
        for (r = std::max(r, 0); r < rows && rowsTop + sit->rowTops[r] < bottom; ++r) {
            // Rows of zero height never get a cell.
            if (sit->rowTops[r + 1] > sit->rowTops[r])
                wanted.insert({section, r});
        }
    }

    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!wanted.contains(it.key())) {
            // Cells that left the viewport go back to the pool with their state reset.
            enqueue(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    TableViewDataSource *ds = dataSource();
    QList<IndexPath> order(wanted.cbegin(), wanted.cend());
    // Cells are asked for in index path order, whatever order the set holds them in.
    std::sort(order.begin(), order.end());
    for (const IndexPath &path : std::as_const(order)) {
        if (m_visible.contains(path) || !ds)
            continue;
        TableViewCell *cell = ds->cellForRowAtIndexPath(this, path);
        // A null cell leaves the row empty; the next tile asks for it again.
        if (!cell)
            continue;
        adopt(cell);
        m_visible.insert(path, cell);
        placeCell(cell, path);
        cell->lower(); // under the section headers and the delete button
        cell->show();
        // Reloaded rows listed by remapVisible() fade in when their new cell is made in this pass;
        // whatever is left in m_fadeNext is then dropped.
        if (m_fadeNext.remove(path))
            fadeIn(cell);
        if (TableViewDelegate *d = delegate())
            d->willDisplayCell(this, cell, path);
    }
    m_fadeNext.clear();
    placeSectionViews();
    m_tiling = false;
}

void TableView::adopt(TableViewCell *cell)
{
    if (cell->parentWidget() != contentView())
        cell->setParent(contentView());
}

void TableView::placeCell(TableViewCell *cell, const IndexPath &path)
{
    // Dropping the cell's pending move stops a running row animation from pulling it away from the
    // place set here.
    m_rowMoves.remove(cell);
    const QRectF r = rectForRowAtIndexPath(path);
    // The row that is swiped open keeps its horizontal shift.
    const int shift = m_swipeRow == path ? int(m_swipeShift) : 0;
    // Top and bottom are rounded separately so neighbouring rows share an edge: y 43.6 and bottom
    // 87.4 give 44 and a height of 43.
    const int y = int(std::round(r.y()));
    cell->setGeometry(shift, y, int(r.width()), int(std::round(r.bottom())) - y);
    configureSeparator(cell, path);
    const bool selected = m_selected == path;
    if (cell->isSelected() != selected)
        cell->setSelected(selected, false);
}

void TableView::configureSeparator(TableViewCell *cell, const IndexPath &path) const
{
    // The last row of a grouped section draws its separator edge to edge, without the inset.
    const bool lastInGroup = m_style == TableViewStyle::Grouped && path.row == numberOfRowsInSection(path.section) - 1;
    cell->m_separatorVisible = m_separatorStyle == TableViewCellSeparatorStyle::SingleLine;
    cell->m_separatorColor = m_separatorColor;
    cell->m_separatorLeft = lastInGroup ? 0 : m_separatorInset.left;
    cell->m_separatorRight = lastInGroup ? 0 : m_separatorInset.right;
    cell->update();
}

void TableView::enqueue(TableViewCell *cell)
{
    m_rowMoves.remove(cell);
    // Clears what an animation or a selection left on the cell, so a reused cell starts plain:
    // mouse transparency, opacity effect, highlight and selection, all without animating.
    cell->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    cell->setGraphicsEffect(nullptr);
    if (cell->m_highlighted || cell->m_selected) {
        cell->m_highlighted = false;
        cell->setSelected(false, false);
    }
    if (cell == m_highlighted)
        m_highlighted = nullptr;
    m_pool.enqueue(cell);
}

QFont TableView::sectionTitleFont() const
{
    QFont font;
    // Shared by measureSection() and the title labels, so a measured footer matches the label
    // drawn in it.
    font.setPixelSize(m_style == TableViewStyle::Grouped ? 13 : 15);
    font.setBold(m_style == TableViewStyle::Plain);
    return font;
}

QWidget *TableView::makeSectionView(int section, bool header)
{
    TableViewDelegate *d = delegate();
    QWidget *view =
        d ? (header ? d->viewForHeaderInSection(this, section) : d->viewForFooterInSection(this, section)) : nullptr;
    // Without a delegate view a title label is made; when there is no title either, the section
    // shows nothing in that room.
    if (!view) {
        TableViewDataSource *ds = dataSource();
        const QString title = !ds      ? QString()
                              : header ? ds->titleForHeaderInSection(this, section)
                                       : ds->titleForFooterInSection(this, section);
        if (title.isEmpty())
            return nullptr;
        const bool grouped = m_style == TableViewStyle::Grouped;
        auto *label = new Label(title);
        label->setObjectName(header ? QStringLiteral("sectionHeader") : QStringLiteral("sectionFooter"));
        // A grouped footer is top-aligned and wraps, with the same margins measureSection()
        // measured it with.
        if (grouped && !header) {
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            label->setContentsMargins(15, kGroupedFooterTop, 15, 0);
        } else {
            label->setAlignment(Qt::AlignLeft | (grouped ? Qt::AlignBottom : Qt::AlignVCenter));
            label->setContentsMargins(15, 0, 15, grouped ? 6 : 0);
        }
        label->setFont(sectionTitleFont());
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, m_style == TableViewStyle::Grouped ? QColor(109, 109, 114) : Qt::black);
        pal.setColor(QPalette::Window, QColor(247, 247, 247));
        label->setPalette(pal);
        // Only plain-style labels paint their light grey background; grouped titles show the
        // table's colour through.
        label->setAutoFillBackground(m_style == TableViewStyle::Plain);
        view = label;
    }
    // Views are kept per section and taken over by the table, delegate views included; they are
    // deleted when dropped.
    view->setParent(contentView());
    (header ? m_headerViews : m_footerViews).insert(section, view);
    return view;
}

void TableView::dropSectionViews()
{
    for (QWidget *view : std::as_const(m_headerViews)) {
        view->hide();
        // Hidden at once and deleted later; the maps are cleared so the next placement makes fresh
        // views.
        view->deleteLater();
    }
    for (QWidget *view : std::as_const(m_footerViews)) {
        view->hide();
        view->deleteLater();
    }
    m_headerViews.clear();
    m_footerViews.clear();
}

void TableView::placeSectionViews()
{
    const qreal top = contentOffset().y();
    const qreal bottom = top + height();
    // Plain headers pin under the top inset, not under the raw offset.
    const qreal pinTop = top + contentInset().top;
    QSet<int> shown;
    for (int s = 0; s < m_sections.size(); ++s) {
        const QRectF section = rectForSection(s);
        // Sections that end above the viewport are skipped, and the loop ends at the first section
        // that starts below it, since sections are in ascending order.
        if (section.bottom() <= top)
            continue;
        if (section.top() >= bottom)
            break;
        shown.insert(s);
        const Section &info = m_sections[s];
        if (info.header > 0) {
            QWidget *view = m_headerViews.value(s);
            // A newly made view is raised over the cells.
            if (!view && (view = makeSectionView(s, true)))
                view->raise();
            if (view) {
                // Example: a plain section from 100 to 400 with a 22-pixel header and no footer:
                // pinTop 350 puts the header at 350, and pinTop 390 puts it at 378, pushed up by
                // the section's end.
                qreal y = section.top();
                // Plain tables keep the header of the section under the top
                // edge in view until the section's end pushes it away.
                if (m_style == TableViewStyle::Plain && pinTop > y)
                    y = std::min(pinTop, section.bottom() - info.footer - info.header);
                // A view taller than its room (its minimum height) keeps its
                // height and draws over what follows, as a phone's does.
                view->setGeometry(0, int(std::round(y)), width(),
                                  std::max(int(std::round(info.header)), view->minimumHeight()));
                view->show();
            }
        }
        if (info.footer > 0) {
            QWidget *view = m_footerViews.value(s);
            if (!view && (view = makeSectionView(s, false)))
                view->raise();
            if (view) {
                view->setGeometry(0, int(std::round(section.bottom() - info.footer)), width(),
                                  int(std::round(info.footer)));
                view->show();
            }
        }
    }
    // Views of sections no longer in the viewport are deleted; they are made again when their
    // section comes back.
    for (auto *views : {&m_headerViews, &m_footerViews}) {
        for (auto it = views->begin(); it != views->end();) {
            if (!shown.contains(it.key())) {
                it.value()->hide();
                it.value()->deleteLater();
                it = views->erase(it);
            } else {
                ++it;
            }
        }
    }
}

void TableView::reloadData()
{
    // Every cell is mapped away, so all of them go to the pool and the whole table is asked for
    // again, with the selection cleared.
    m_selected.reset();
    remapVisible([](const IndexPath &) { return std::nullopt; }, {}, TableViewRowAnimation::None);
}

void TableView::reloadSections(const QList<int> &sections, TableViewRowAnimation animation)
{
    const QSet<int> set(sections.cbegin(), sections.cend());
    // Rows of the reloaded sections map to nothing and their cells are queued; the rest keep their
    // cells.
    remapVisible(
        [set](const IndexPath &p) -> std::optional<IndexPath> {
            if (set.contains(p.section))
                return std::nullopt;
            return p;
        },
        {}, animation);
    // No `previous` mapping is given, so nothing slides; cells tiled in the reloaded sections fade
    // in instead.
    if (animation != TableViewRowAnimation::None) {
        for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
            if (set.contains(it.key().section))
                fadeIn(it.value());
        }
    }
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath> &paths, TableViewRowAnimation animation)
{
    const QSet<IndexPath> set(paths.cbegin(), paths.cend());
    // Every path keeps its place; the reload set queues those rows' cells so that tile() asks for
    // new ones.
    remapVisible([](const IndexPath &p) { return std::optional<IndexPath>(p); }, set, animation);
}

void TableView::insertRowsAtIndexPaths(const QList<IndexPath> &paths, TableViewRowAnimation animation)
{
    const QList<IndexPath> rows = sortedUnique(paths);
    // The inserted paths also go in as the reload set, which animateRowChanges() reads as rows
    // with no old place; rowsClosed() maps the new paths back to the old ones.
    remapVisible(rowsOpened(rows), QSet<IndexPath>(paths.cbegin(), paths.cend()), animation, rowsClosed(rows));
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath> &paths, TableViewRowAnimation animation)
{
    const QList<IndexPath> rows = sortedUnique(paths);
    // Deleted rows map to nothing, and rowsOpened() maps the remaining new paths back to their old
    // ones for the slide.
    remapVisible(rowsClosed(rows), {}, animation, rowsOpened(rows));
}

void TableView::insertSections(const QList<int> &sections, TableViewRowAnimation animation)
{
    const QList<int> sorted = sortedUnique(sections);
    remapVisible(sectionsOpened(sorted), {}, animation, sectionsClosed(sorted));
}

void TableView::deleteSections(const QList<int> &sections, TableViewRowAnimation animation)
{
    const QList<int> sorted = sortedUnique(sections);
    remapVisible(sectionsClosed(sorted), {}, animation, sectionsOpened(sorted));
}

// Re-reads the data source, keeps the cells on screen whose rows survive (at
// their new index paths) and asks for the rest. Given `previous` (new index
// path to old) and an animation, the rows then slide from their old places.
void TableView::remapVisible(const IndexMap &map, const QSet<IndexPath> &reload, TableViewRowAnimation animation,
                             const IndexMap &previous)
{
    // Any running row animation is settled first, so its cells stand where they end and its
    // outgoing cells are queued; an open row is closed without animation.
    finishRowAnimation();
    hideDeleteButton(false);
    // Rows slide only when the old places can be traced, an animation is asked for and the table
    // is on screen.
    const bool slide = previous && animation != TableViewRowAnimation::None && isVisible();
    if (m_selected) {
        // The selection follows its row, and is dropped when that row was deleted or is being
        // reloaded.
        m_selected = map(*m_selected);
        if (m_selected && reload.contains(*m_selected))
            m_selected.reset();
    }
    // The old layout and header offset are kept so animateRowChanges() can find where rows stood.
    const QVector<Section> oldSections = m_sections;
    const qreal oldBase = sectionsTop();
    QHash<TableViewCell *, QPoint> oldPos;
    QList<TableViewCell *> leaving;
    const auto old = m_visible;
    m_visible.clear();
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        const std::optional<IndexPath> moved = map(it.key());
        if (slide)
            oldPos.insert(it.value(), it.value()->pos());
        // When sliding, a cell whose row went is kept to animate out; otherwise it is queued, as
        // is the cell of a reloaded row.
        if (!moved && slide)
            leaving.append(it.value());
        else if (!moved || reload.contains(*moved))
            enqueue(it.value());
        else
            m_visible.insert(*moved, it.value());
    }
    dropSectionViews();
    rebuildLayout();
    QHash<TableViewCell *, QPoint> slidingAway;
    const qreal top = contentOffset().y(), bottom = top + height();
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        const IndexPath p = it.key();
        TableViewCell *cell = it.value();
        // A path past what the data source now reports has no row, so its cell is queued.
        if (p.section >= m_sections.size() || p.row >= numberOfRowsInSection(p.section)) {
            enqueue(cell);
            it = m_visible.erase(it);
            continue;
        }
        placeCell(cell, p);
        // A row pushed off the screen slides there before it is queued.
        if (slide && (cell->geometry().bottom() < top || cell->y() >= bottom)) {
            slidingAway.insert(cell, cell->pos());
            it = m_visible.erase(it);
            continue;
        }
        ++it;
    }
    // Without a slide, reloaded rows fade in when tile() makes their cells.
    if (animation != TableViewRowAnimation::None && !slide)
        m_fadeNext = reload;
    tile();
    if (slide)
        animateRowChanges(oldSections, oldBase, oldPos, leaving, slidingAway, reload, previous, animation);
}

void TableView::animateRowChanges(const QVector<Section> &oldSections, qreal oldBase,
                                  const QHash<TableViewCell *, QPoint> &oldPos, const QList<TableViewCell *> &leaving,
                                  const QHash<TableViewCell *, QPoint> &slidingAway, const QSet<IndexPath> &inserted,
                                  const IndexMap &previous, TableViewRowAnimation animation)
{
    // Fade, Middle and Automatic change opacity; the other animations slide rows in from a side or
    // out to it.
    const bool fades = animation == TableViewRowAnimation::Fade || animation == TableViewRowAnimation::Middle ||
                       animation == TableViewRowAnimation::Automatic;
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        TableViewCell *cell = it.value();
        RowMove move;
        move.from = move.to = cell->pos();
        // A cell that was on screen before slides from where it stood.
        if (oldPos.contains(cell)) {
            move.from = oldPos.value(cell);
        } else if (const auto was = previous(it.key()); was && !inserted.contains(it.key())) {
            // Came on screen because rows before it went or came: it slides
            // in from where its row stood.
            const QRectF r = rowRect(oldSections, oldBase, width(), *was);
            // No old rectangle means the row was not in the old layout; the cell then stays still.
            if (r.isNull())
                continue;
            move.from.setY(int(std::round(r.y())));
        } else if (fades) {
            move.fromOpacity = 0;
        } else {
            move.from += sideShift(animation, cell->size());
            cell->lower();
        }
        // Cells with nothing to change get no move.
        if (move.from != move.to || move.fromOpacity != move.toOpacity)
            m_rowMoves.insert(cell, move);
    }
    for (auto it = slidingAway.cbegin(); it != slidingAway.cend(); ++it) {
        RowMove move;
        move.from = oldPos.value(it.key());
        // A row pushed off screen slides to its new place outside the viewport and is queued when
        // the animation ends.
        move.to = it.value();
        m_outgoing.append(it.key());
        m_rowMoves.insert(it.key(), move);
    }
    for (TableViewCell *cell : leaving) {
        RowMove move;
        move.from = move.to = oldPos.value(cell);
        // A deleted row fades out or slides away to its side.
        if (fades)
            move.toOpacity = 0;
        else
            move.to += sideShift(animation, cell->size());
        m_outgoing.append(cell);
        m_rowMoves.insert(cell, move);
        // Under the rows that close the gap, and no longer a row to tap.
        cell->lower();
        cell->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    for (TableViewCell *cell : std::as_const(m_outgoing))
        cell->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (m_rowMoves.isEmpty() && m_outgoing.isEmpty())
        return;
    // Only cells that change opacity get an effect; finishRowAnimation() removes it again.
    for (auto it = m_rowMoves.cbegin(); it != m_rowMoves.cend(); ++it) {
        if (it->fromOpacity != 1 || it->toOpacity != 1) {
            auto *effect = new QGraphicsOpacityEffect(it.key());
            it.key()->setGraphicsEffect(effect);
        }
    }
    // One animation object, made once, drives every row with a progress from 0 to 1 over 300 ms.
    if (!m_rowAnimation) {
        m_rowAnimation = new QVariantAnimation(this);
        m_rowAnimation->setDuration(kRowSlideMs);
        m_rowAnimation->setEasingCurve(QEasingCurve::InOutQuad);
        m_rowAnimation->setStartValue(0.0);
        m_rowAnimation->setEndValue(1.0);
        connect(m_rowAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &v) { applyRowAnimation(v.toReal()); });
        connect(m_rowAnimation, &QVariantAnimation::finished, this, &TableView::finishRowAnimation);
    }
    // The starting state is applied before start(), so the first frame already shows every cell at
    // its starting place.
    applyRowAnimation(0);
    m_rowAnimation->start();
}

bool TableView::isAnimatingRows() const
{
    return m_rowAnimation && m_rowAnimation->state() == QAbstractAnimation::Running;
}

void TableView::applyRowAnimation(qreal progress)
{
    for (auto it = m_rowMoves.cbegin(); it != m_rowMoves.cend(); ++it) {
        TableViewCell *cell = it.key();
        const RowMove &m = it.value();
        // Linear between the ends, with the easing coming from the animation: from y 100 to 144,
        // progress 0.5 puts the cell at 122.
        cell->move(m.from + (m.to - m.from) * progress);
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(cell->graphicsEffect()))
            effect->setOpacity(m.fromOpacity + (m.toOpacity - m.fromOpacity) * progress);
    }
}

// Puts every moving row where it ends and queues the cells that have left.
void TableView::finishRowAnimation()
{
    if (m_rowAnimation)
        m_rowAnimation->stop();
    // The map is emptied before the loop, leaving no moves for applyRowAnimation() to replay.
    const auto moves = std::exchange(m_rowMoves, {});
    for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
        it.key()->move(it->to);
        // Only opacity effects are removed; other effects stay.
        if (qobject_cast<QGraphicsOpacityEffect *>(it.key()->graphicsEffect()))
            it.key()->setGraphicsEffect(nullptr);
    }
    // Cells that slid or faded out go back to the pool now.
    for (TableViewCell *cell : std::exchange(m_outgoing, {}))
        enqueue(cell);
}

void TableView::fadeIn(QWidget *view)
{
    auto *effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(0);
    view->setGraphicsEffect(effect);
    // The animation is a child of the effect, so removing the effect deletes both.
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(kFadeMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QPointer<QWidget> guard(view);
    // The effect is cleared only if the view still exists and still carries this effect, since
    // enqueue() or another fade may have replaced it.
    connect(animation, &QPropertyAnimation::finished, view, [guard, effect] {
        if (guard && guard->graphicsEffect() == effect)
            guard->setGraphicsEffect(nullptr);
    });
    animation->start();
}

void TableView::scrollToRowAtIndexPath(const IndexPath &path, TableViewScrollPosition position, bool animated)
{
    const QRectF r = rectForRowAtIndexPath(path);
    if (r.isNull())
        return;
    const EdgeInsets in = contentInset();
    qreal y = contentOffset().y();
    const qreal visibleTop = y + in.top, visibleBottom = y + height() - in.bottom;
    switch (position) {
    case TableViewScrollPosition::Top:
        y = r.top() - in.top;
        break;
    case TableViewScrollPosition::Middle:
        // Example: a row centred at 500, a height of 600 and insets of 64 and 0 give 500 - 268 -
        // 64 = 168, which leaves 232 to 768 visible, centred on 500.
        y = r.center().y() - (height() - in.top - in.bottom) / 2 - in.top;
        break;
    case TableViewScrollPosition::Bottom:
        y = r.bottom() - height() + in.bottom;
        break;
    case TableViewScrollPosition::None:
        // None scrolls only as far as needed to bring a row that is partly outside the visible
        // area fully in, and not at all when the row is already inside.
        if (r.top() < visibleTop)
            y = r.top() - in.top;
        else if (r.bottom() > visibleBottom)
            y = r.bottom() - height() + in.bottom;
        break;
    }
    // Clamped so the offset never leaves the scrollable range.
    y = std::clamp(y, minimumContentOffset().y(), maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::scrollToSection(int section, TableViewScrollPosition position, bool animated)
{
    const QRectF r = rectForSection(section);
    if (r.isNull())
        return;
    const EdgeInsets in = contentInset();
    // Top is the default, so None also scrolls to the section's top.
    qreal y = r.top() - in.top;
    if (position == TableViewScrollPosition::Bottom)
        y = r.bottom() - height() + in.bottom;
    else if (position == TableViewScrollPosition::Middle)
        y = r.center().y() - (height() - in.top - in.bottom) / 2 - in.top;
    y = std::clamp(y, minimumContentOffset().y(), maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::selectRowAtIndexPath(const IndexPath &path, bool animated, TableViewScrollPosition position)
{
    // The old cell loses its selected look without animation; no delegate callbacks are made.
    if (m_selected && *m_selected != path) {
        if (TableViewCell *old = cellForRowAtIndexPath(*m_selected))
            old->setSelected(false, false);
    }
    // Recorded even when the row has no cell on screen; placeCell() shows it when the row is
    // tiled.
    m_selected = path;
    if (TableViewCell *cell = cellForRowAtIndexPath(path))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &path, bool animated)
{
    if (m_selected == path)
        m_selected.reset();
    if (TableViewCell *cell = cellForRowAtIndexPath(path))
        cell->setSelected(false, animated);
}

void TableView::contentOffsetDidChange()
{
    // Nothing is tiled until the first layout has been built.
    if (m_loaded)
        tile();
}

void TableView::viewportSizeDidChange()
{
    if (m_loaded)
        relayoutTableViews();
}

void TableView::touchBegan(QWidget *target, QPoint globalPos)
{
    m_swipeStartPos = globalPos;
    notePress(target);
    // No highlight while a row is swiped open.
    if (!m_swipeRow)
        highlightCellUnder(target);
}

void TableView::touchCancelled()
{
    clearHighlight();
}

void TableView::touchTapped(QWidget *target, QPoint globalPos)
{
    clearHighlight();
    // An open row swallows the whole tap: nothing is selected.
    if (m_swipeRow) {
        // A tap anywhere but on the delete button closes the open row.
        if (!m_deleteButton || !(target == m_deleteButton || m_deleteButton->isAncestorOf(target)))
            hideDeleteButton(true);
        return;
    }
    const std::optional<IndexPath> path = tappedIndexPath(globalPos);
    if (!path)
        return;
    // The old selection is cleared and reported before the new one; tapping the selected row again
    // only reports it as selected again.
    if (m_selected && *m_selected != *path) {
        const IndexPath old = *m_selected;
        deselectRowAtIndexPath(old, false);
        if (TableViewDelegate *d = delegate())
            d->didDeselectRowAtIndexPath(this, old);
    }
    m_selected = *path;
    if (TableViewCell *cell = cellAt(*path))
        cell->setSelected(true, false);
    if (TableViewDelegate *d = delegate())
        d->didSelectRowAtIndexPath(this, *path);
}

bool TableView::acceptsDrag(QPointF translation, QPoint globalPress) const
{
    // A row opens by a drag to the left; a drag to the right stays free for
    // outer gestures (a swipe back) unless a row is open.
    if (std::abs(translation.x()) > std::abs(translation.y())) {
        if (m_swipeRow)
            return true;
        if (translation.x() > 0)
            return ScrollView::acceptsDrag(translation, globalPress);
        // Example: a drag of -20, 5 over an editable row whose style is Delete, or with no
        // delegate, is taken as a swipe.
        const auto path = indexPathForRowAtPoint(contentView()->mapFromGlobal(globalPress));
        auto *self = const_cast<TableView *>(this);
        TableViewDataSource *ds = dataSource();
        TableViewDelegate *d = delegate();
        if (path && ds && ds->canEditRowAtIndexPath(self, *path) &&
            (!d || d->editingStyleForRowAtIndexPath(self, *path) == TableViewCellEditingStyle::Delete))
            return true;
    }
    return ScrollView::acceptsDrag(translation, globalPress);
}

void TableView::dragBegan(Qt::Orientation axis, QPoint globalPos)
{
    // Only a table that cannot scroll sideways turns a horizontal drag into a swipe.
    if (axis == Qt::Horizontal && !canScroll(Qt::Horizontal)) {
        finishRowAnimation(); // a row that still slides cannot be swiped
        const auto path = indexPathForRowAtPoint(contentView()->mapFromGlobal(m_swipeStartPos));
        // A drag on another row while one is open closes that row; the drag does nothing more, as
        // m_swiping stays false.
        if (m_swipeRow && path != m_swipeRow) {
            hideDeleteButton(true);
            return;
        }
        if (!path || !m_visible.contains(*path))
            return;
        // A running open or close animation stops, so the drag carries on from the current shift.
        if (m_swipeAnimation)
            m_swipeAnimation->stop();
        m_swiping = true;
        m_swipeRow = path;
        m_swipeStartShift = m_swipeShift;
        // From here the drag's movement counts from where it was recognised, not from the press.
        m_swipeStartPos = globalPos;
        if (!m_deleteButton) {
            m_deleteButton = new QPushButton(contentView());
            m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
            m_deleteButton->setFocusPolicy(Qt::NoFocus);
            m_deleteButton->setStyleSheet(
                QStringLiteral("QPushButton { background: #ff3b30; color: white; border: none; font-size: 15px; }"));
            connect(m_deleteButton, &QPushButton::clicked, this, &TableView::commitDelete);
        }
        QString title = QStringLiteral("删除");
        // The delegate's title replaces the default one.
        if (TableViewDelegate *d = delegate())
            title = d->titleForDeleteConfirmationButtonForRowAtIndexPath(this, *path);
        m_deleteButton->setText(title);
        return;
    }
    if (m_swipeRow)
        hideDeleteButton(true);
    ScrollView::dragBegan(axis, globalPos);
}

void TableView::dragMoved(QPoint globalPos)
{
    if (!m_swiping) {
        if (!isDragging())
            return; // a horizontal drag that only closed an open row
        ScrollView::dragMoved(globalPos);
        return;
    }
    // The open width is the button's preferred width plus 30 pixels.
    const qreal button = m_deleteButton->sizeHint().width() + 30;
    qreal shift = m_swipeStartShift + (globalPos.x() - m_swipeStartPos.x());
    if (shift > 0)
        shift = 0;
    // Past the open width the row follows at 30%: an 80-pixel width and a drag of -120 give -80 +
    // (-40 × 0.3) = -92.
    if (shift < -button)
        shift = -button + (shift + button) * 0.3;
    layoutSwipe(shift);
}

void TableView::dragEnded(QPoint globalPos)
{
    if (!m_swiping) {
        if (isDragging())
            ScrollView::dragEnded(globalPos);
        return;
    }
    m_swiping = false;
    const qreal button = m_deleteButton->sizeHint().width() + 30;
    const qreal velocity = dragVelocity().x();
    // The row opens when the horizontal velocity exceeds 300, or, with a velocity between -300 and
    // 300, when it is shifted past half the open width: with a width of 80 and a shift of -50 at
    // rest, it opens.
    const bool open = velocity > 300 || (velocity > -300 && m_swipeShift < -button / 2);
    animateSwipe(open ? -button : 0, !open);
}

void TableView::layoutSwipe(qreal shift)
{
    m_swipeShift = shift;
    if (!m_swipeRow)
        return;
    // The shift is stored even with no open row; the cell and the button move only while there is
    // one.
    TableViewCell *cell = m_visible.value(*m_swipeRow);
    const QRectF r = rectForRowAtIndexPath(*m_swipeRow);
    if (cell)
        cell->move(int(shift), cell->y());
    const int w = int(std::round(-shift));
    // The button grows from the right edge, as wide as the shift and as tall as the row, and hides
    // at 0.
    m_deleteButton->setGeometry(width() - w, int(std::round(r.y())), w, int(std::round(r.height())));
    m_deleteButton->setVisible(w > 0);
    m_deleteButton->raise();
}

void TableView::animateSwipe(qreal to, bool closeAfter)
{
    if (!m_swipeAnimation) {
        m_swipeAnimation = new QVariantAnimation(this);
        m_swipeAnimation->setDuration(kSwipeMs);
        m_swipeAnimation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_swipeAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &v) { layoutSwipe(v.toReal()); });
    }
    m_swipeAnimation->stop();
    // Only the latest target decides whether the row closes at the end.
    disconnect(m_swipeAnimation, &QVariantAnimation::finished, this, nullptr);
    if (closeAfter) {
        // Closing ends by resetting the swipe state through hideDeleteButton(false).
        connect(m_swipeAnimation, &QVariantAnimation::finished, this, [this] { hideDeleteButton(false); });
    }
    m_swipeAnimation->setStartValue(m_swipeShift);
    m_swipeAnimation->setEndValue(to);
    m_swipeAnimation->start();
}

void TableView::showDeleteButtonForRowAtIndexPath(const IndexPath &path, bool animated)
{
    if (!m_visible.contains(path))
        return;
    if (m_swipeRow && *m_swipeRow != path)
        hideDeleteButton(false);
    // Starts as if a horizontal drag had begun at the row's centre, reusing dragBegan() to mark
    // the row and ready the button, then clears m_swiping so later drags are not taken as part of
    // this swipe.
    m_swipeStartPos = contentView()->mapToGlobal(rectForRowAtIndexPath(path).center().toPoint());
    dragBegan(Qt::Horizontal, m_swipeStartPos);
    m_swiping = false;
    const qreal button = m_deleteButton->sizeHint().width() + 30;
    if (animated)
        animateSwipe(-button, false);
    else
        layoutSwipe(-button);
}

void TableView::hideDeleteButton(bool animated)
{
    if (!m_swipeRow)
        return;
    if (animated) {
        animateSwipe(0, true);
        return;
    }
    if (m_swipeAnimation)
        m_swipeAnimation->stop();
    const IndexPath row = *m_swipeRow;
    // Laid out at 0 while m_swipeRow is still set, so the cell and the button go back before the
    // row is forgotten.
    layoutSwipe(0);
    m_swipeRow.reset();
    m_swiping = false;
    if (m_deleteButton)
        m_deleteButton->hide();
    if (TableViewCell *cell = m_visible.value(row))
        cell->move(0, cell->y());
}

void TableView::commitDelete()
{
    if (!m_swipeRow)
        return;
    // Copied before hideDeleteButton() resets m_swipeRow; the row is shut before the data source
    // hears of the delete.
    const IndexPath path = *m_swipeRow;
    hideDeleteButton(false);
    if (TableViewDataSource *ds = dataSource())
        ds->commitEditingStyle(this, TableViewCellEditingStyle::Delete, path);
}
