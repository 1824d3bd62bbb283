#pragma once

#include "platform/widgets/TableViewCell.h"
#include "store/Articles.h"

#include <QPointer>

class QLabel;

// A row of the collections: the article's title over the time it was
// collected, to the second. The cell has no background of its own.
class BSCollectTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("CollectCell");

    explicit BSCollectTableViewCell(QWidget *parent = nullptr);
    // The cell as its nib lays it out.
    static BSCollectTableViewCell *loadFromNib() { return new BSCollectTableViewCell; }

    QLabel *titileLabel() const { return m_titileLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    ArticlesPtr model() const { return m_model; }
    void setModel(const ArticlesPtr &model);

    // The height the row's content needs with this article: its title
    // wrapped in the screen's width, and the time below it.
    static int fittingHeight(const ArticlesPtr &article);
    // Lays the titles out ahead (any thread), so that the list's heights come from the cache.
    static void measure(const ArticlesList &articles);

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_titileLabel;
    QPointer<QLabel> m_timeLabel;
    ArticlesPtr m_model;
};
