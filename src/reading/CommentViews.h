#pragma once

#include "platform/widgets/TableViewCell.h"

#include <QWidget>

class ImageView;
class QLabel;
class TableView;
class TextView;
struct Comment;

// A row of the comment table, 87 points high.
class CommentCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr const char *cellIdentifier = "CustomCommentCell";
    static constexpr int rowHeight = 87;

    // The cell as its nib lays it out.
    static CommentCell *fromNib();

    QLabel *userNameLabel() const { return m_userNameLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    TextView *commentTextView() const { return m_commentTextView; }
    ImageView *userImageView() const { return m_userImageView; }

    // Name, time and text of the comment; the picture loads from its address
    // when it has one, else the picture shown stays.
    void showComment(const Comment &comment);

private:
    CommentCell();

    QLabel *m_userNameLabel;
    QLabel *m_dateLabel;
    TextView *m_commentTextView;
    ImageView *m_userImageView;
};

// The comment popover's content: the comment table above the area that
// takes the input bar.
class CommentTableView : public QWidget
{
    Q_OBJECT
public:
    explicit CommentTableView(QWidget *parent = nullptr);
    static CommentTableView *fromNib(QWidget *parent = nullptr);

    TableView *tableView() const { return m_tableView; }
    QWidget *inputView() const { return m_inputView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TableView *m_tableView;
    QWidget *m_inputView;
};

// A row of the related-article list below the body, 40 points high.
class RelatedArticlesTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr const char *cellIdentifier = "RelatedArticlesTableViewCellId";
    static constexpr int rowHeight = 40;

    RelatedArticlesTableViewCell();

    qint64 articlesId() const { return m_articlesId; }
    void setArticlesId(qint64 id) { m_articlesId = id; }

private:
    qint64 m_articlesId = 0;
};
