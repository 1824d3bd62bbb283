/*
 * Declares three 80-point plain article rows and a search list holder. Each row inherits the title
 * text view, source label and date label built by the protected base constructor. Each exposes
 * them under its own getter and setter names over the same base members, and adds an article id.
 * The setters only replace the pointer a row keeps; they neither reparent nor place the given
 * label. The base constructor is protected, so rows are made only through the subclasses.
 */
#pragma once

#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/TextInputs.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

class TableView;

// What the three plain article rows share: a title text view over a source
// label and a date label. Whoever shows a row fills them; the rows do
// nothing of their own.
class PlainArticleTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    // Matches the constructor's layout: the title runs from y 5 to 53 and the labels from 55 to
    // 73.
    static constexpr qreal kHeight = 80;

    TextView *titleTextView() const { return m_titleTextView; }
    // Only the pointer changes; the view built in the constructor stays in the content view.
    void setTitleTextView(TextView *view) { m_titleTextView = view; }

protected:
    PlainArticleTableViewCell(TableViewCellStyle style, const QString &reuseIdentifier, QWidget *parent);

    // These QPointer members become null if their widget is deleted elsewhere.
    QPointer<TextView> m_titleTextView;
    QPointer<QLabel> m_source;
    QPointer<QLabel> m_date;
};

// Its sourceLabel and dateLablel accessors read and write the base m_source and m_date.
class FansArticleTableViewCell : public PlainArticleTableViewCell
{
    Q_OBJECT
public:
    explicit FansArticleTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                      const QString &reuseIdentifier = QStringLiteral("FansArticleTableViewCell"),
                                      QWidget *parent = nullptr);

    // An id kept for whoever fills the row; it defaults to 0.
    qint64 articlesId() const { return m_articlesId; }
    void setArticlesId(qint64 id) { m_articlesId = id; }
    QLabel *sourceLabel() const { return m_source; }
    void setSourceLabel(QLabel *label) { m_source = label; }
    QLabel *dateLablel() const { return m_date; }
    void setDateLablel(QLabel *label) { m_date = label; }

private:
    qint64 m_articlesId = 0;
};

class ListTableViewCell : public PlainArticleTableViewCell
{
    Q_OBJECT
public:
    explicit ListTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                               const QString &reuseIdentifier = QStringLiteral("ListTableViewCell"),
                               QWidget *parent = nullptr);

    qint64 articleId() const { return m_articleId; }
    void setArticleId(qint64 id) { m_articleId = id; }
    // The same base members under this row's own names.
    QLabel *sourceLable() const { return m_source; }
    void setSourceLable(QLabel *label) { m_source = label; }
    QLabel *dateLabel() const { return m_date; }
    void setDateLabel(QLabel *label) { m_date = label; }

    // A clear background; nothing calls it.
    void customInit();

private:
    qint64 m_articleId = 0;
};

// sourceNameLabel and dateLabel read the base labels, as in the other rows.
class InfluenceTableViewCell : public PlainArticleTableViewCell
{
    Q_OBJECT
public:
    explicit InfluenceTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                    const QString &reuseIdentifier = QStringLiteral("InfluenceTableViewCell"),
                                    QWidget *parent = nullptr);

    qint64 articlesId() const { return m_articlesId; }
    void setArticlesId(qint64 id) { m_articlesId = id; }
    QLabel *sourceNameLabel() const { return m_source; }
    void setSourceNameLabel(QLabel *label) { m_source = label; }
    QLabel *dateLabel() const { return m_date; }
    void setDateLabel(QLabel *label) { m_date = label; }

private:
    qint64 m_articlesId = 0;
};

// Holds a search result table; no behaviour of its own.
class SearchListTableView : public QWidget
{
    Q_OBJECT
public:
    explicit SearchListTableView(QWidget *parent = nullptr);

    TableView *tableView() const { return m_tableView; }
    void setTableView(TableView *tableView) { m_tableView = tableView; }

private:
    QPointer<TableView> m_tableView;
};
