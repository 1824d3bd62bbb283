#pragma once

#include <QObject>

class DetailViewController;
class TableView;
class TableViewCell;
struct IndexPath;

// The rows of the page's two tables: the related list under the body
// (sourceTableView, a tap opens that article's page) and the comment table
// of the comment popover. The page stays their data source and delegate and
// forwards here.
class DetailRelatedList : public QObject
{
    Q_OBJECT
public:
    explicit DetailRelatedList(DetailViewController *page);

    int numberOfRowsInSection(TableView *tableView, int section) const;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) const;
    qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) const;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath);

private:
    DetailViewController *m_page;
    qint64 m_selectRelateArticlesId = 0;
};
