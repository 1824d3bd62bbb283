#pragma once

#include "platform/widgets/TableViewCell.h"
#include "store/Articles.h"

#include <QPointer>

class QLabel;

// A row of the reading history: the article's title, with its own divider
// line along the bottom (`lineStart` and `lineEnd` points in from the sides).
class BSHistoryCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("BSHistoryCell");

    explicit BSHistoryCell(QWidget *parent = nullptr);
    // The cell as its nib lays it out.
    static BSHistoryCell *loadFromNib() { return new BSHistoryCell; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QWidget *line() const { return m_line; }
    int lineStart() const { return m_lineStart; }
    int lineEnd() const { return m_lineEnd; }
    ArticlesPtr article() const { return m_article; }
    void setArticle(const ArticlesPtr &article);

    // The height the row's content needs with this article.
    static int fittingHeight(const ArticlesPtr &article);
    // Lays the titles out ahead (any thread), so that the list's heights come from the cache.
    static void measure(const ArticlesList &articles);

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<QWidget> m_line;
    int m_lineStart = 0;
    int m_lineEnd = 0;
    ArticlesPtr m_article;
};
