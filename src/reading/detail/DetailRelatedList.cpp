/*
 * Serves rows for both of the reading page's tables and tells them apart by comparing the table
 * with the page's sourceTableView. That table shows related articles, and every other table shows
 * the page's comment list (listDate). Counts, cells and heights all read the page's lists at the
 * moment the table asks, so they show whatever the page holds then. Selecting a related row
 * presents a new reading page for that article.
 */
#include "reading/detail/DetailRelatedList.h"

#include "platform/widgets/Scenes.h"
#include "platform/widgets/TableView.h"
#include "reading/CommentViews.h"
#include "reading/DetailViewController.h"
#include "ui/SceneNames.h"

#include <QLabel>

DetailRelatedList::DetailRelatedList(DetailViewController *page)
    : QObject(page)
    , m_page(page)
{}

int DetailRelatedList::numberOfRowsInSection(TableView *tableView, int section) const
{
    Q_UNUSED(section);
    // The section is ignored: each table is backed by one list, and any table other than
    // sourceTableView counts comments.
    return int(tableView == m_page->sourceTableView() ? m_page->relatedArticles().size() : m_page->listDate().size());
}

TableViewCell *DetailRelatedList::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) const
{
    if (tableView == m_page->sourceTableView()) {
        auto *cell = static_cast<RelatedArticlesTableViewCell *>(tableView->dequeueReusableCellWithIdentifier(
            QString::fromLatin1(RelatedArticlesTableViewCell::cellIdentifier)));
        // A fresh cell is made only when the table has none to reuse.
        if (!cell)
            cell = new RelatedArticlesTableViewCell;
        const ArticlesPtr &row = m_page->relatedArticles().at(indexPath.row);
        cell->textLabel()->setText(row->title);
        cell->setArticlesId(row->id);
        return cell;
    }
    auto *cell = static_cast<CommentCell *>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(CommentCell::cellIdentifier)));
    if (!cell)
        cell = CommentCell::fromNib();
    cell->showComment(m_page->listDate().at(indexPath.row));
    return cell;
}

qreal DetailRelatedList::heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) const
{
    Q_UNUSED(indexPath);
    return tableView == m_page->sourceTableView() ? RelatedArticlesTableViewCell::rowHeight : CommentCell::rowHeight;
}

void DetailRelatedList::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // Every tap clears the selection highlight, comment rows included; only related rows go
    // further.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (tableView != m_page->sourceTableView())
        return;
    const ArticlesPtr &row = m_page->relatedArticles().at(indexPath.row);
    // The setup callback captures this, not the row, so it reads the chosen id from this member.
    m_selectRelateArticlesId = row->id;
    Scenes::present(m_page, SceneName::DetailViewController, {}, [this](ViewController *screen) {
        auto *page = qobject_cast<DetailViewController *>(screen);
        if (!page)
            return;
        page->setArticlesId(m_selectRelateArticlesId);
        // The page needs a record to open; the id is all a related row gives.
        auto record = Articles::create();
        record->id = m_selectRelateArticlesId;
        record->articleId = m_selectRelateArticlesId;
        page->setOutArticles(record);
    });
}
