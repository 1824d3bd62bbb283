#pragma once

#include "platform/widgets/ImageView.h"
#include "platform/widgets/TableViewCell.h"
#include "store/Articles.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSizeF>

// What the two news rows share: the source name, read count, kind badge,
// recommended mark, divider and the read state, all recomputed by every
// setNews() so that a reused cell keeps nothing of an earlier row.
class HPNewsContentCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr qreal kBottomLineHeight = 15;
    static constexpr qreal kBottomMargin = 10;

    QLabel *title() const { return m_title; }
    QWidget *line() const { return m_line; }
    QLabel *hitCountLabel() const { return m_hitCountLabel; }
    QPushButton *detailType() const { return m_detailType; }
    QPushButton *mark() const { return m_mark; }
    const ArticlesPtr &news() const { return m_news; }

    // Stores the row and lays out the whole cell.
    virtual void setNews(const ArticlesPtr &news) = 0;

    // An image of the size filled with the colour.
    static QImage getBackGroundImageWithSize(const QSizeF &size, const QColor &color);
    // Whether the article's read mark is set (after the epoch).
    static bool isRead(const Articles &article);
    // The title font of both rows, the one the list measures row heights with.
    static QFont titleFont();

protected:
    HPNewsContentCell(const QString &reuseIdentifier, qreal titleX, QWidget *parent);

    // Steps shared by both rows, each given the label with the source name.
    void showHitCount(const Articles &a);
    void showSourceName(QLabel *sourceLabel, const Articles &a);
    void showRecommendedMark(const Articles &a);
    void showKindBadge(QLabel *sourceLabel, const Articles &a);
    void showReadState(QLabel *sourceLabel, const Articles &a);
    void resizeEvent(QResizeEvent *event) override;
    // The labels of the bottom line keep to the cell's bottom edge.
    virtual void placeBottomLine();

    ArticlesPtr m_news;
    QPointer<QLabel> m_title;
    QPointer<QWidget> m_line;
    QPointer<QLabel> m_hitCountLabel;
    QPointer<QPushButton> m_detailType;
    QPointer<QPushButton> m_mark;
    QList<QPointer<QWidget>> m_bottomLine;
};

// The row of an article with a small picture; 85 points high.
class HPNewsContentPicTableViewCell : public HPNewsContentCell
{
    Q_OBJECT
public:
    static constexpr const char *kIdentifier = "HPNewsContentPicTableViewCell";
    static constexpr qreal kHeight = 85;

    // The nib: outlets built in code, cell identified by the class name.
    static HPNewsContentPicTableViewCell *fromNib(QWidget *parent = nullptr);

    ImageView *pic() const { return m_pic; }
    QLabel *time() const { return m_time; }

    void setNews(const ArticlesPtr &news) override;

private:
    explicit HPNewsContentPicTableViewCell(QWidget *parent);
    QPointer<ImageView> m_pic;
    QPointer<QLabel> m_time;
};

// The row of an article without a picture; 65 or 85 points high by its title.
class HPNewsContentNormalTableViewCell : public HPNewsContentCell
{
    Q_OBJECT
public:
    static constexpr const char *kIdentifier = "HPNewsContentNormalTableViewCell";

    static HPNewsContentNormalTableViewCell *fromNib(QWidget *parent = nullptr);

    QLabel *timeLabel() const { return m_timeLabel; }
    // Nothing sets or reads it.
    QLabel *sourceLabel() const { return m_sourceLabel; }

    void setNews(const ArticlesPtr &news) override;
    // The dividers in the content view (exactly one after setNews()).
    QList<QWidget *> dividers() const;

private:
    explicit HPNewsContentNormalTableViewCell(QWidget *parent);
    QPointer<QLabel> m_timeLabel;
    QPointer<QLabel> m_sourceLabel;
};
