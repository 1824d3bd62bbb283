#pragma once

#include "platform/widgets/ImageView.h"
#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/WeakDelegate.h"
#include "store/Articles.h"
#include "store/Channels.h"

#include <QLabel>
#include <QPointer>

class TapGestureRecognizer;

// Who hears a double tap on an article row.
class HPContentTableViewCellDelegate
{
public:
    virtual ~HPContentTableViewCellDelegate() = default;
    virtual void doubleClickBack() {}
};

// An article row of 120 points in one of three layouts: text only, a small
// picture beside the text, or a big picture with the title over it.
// setArticle() picks the first two by the article's small picture; a list
// that wants the big picture calls showBigPic().
class HPContentTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr const char *kIdentifier = "HPContentTableViewCell";
    static constexpr qreal kHeight = 120;
    enum Layout { NoPic = 0, SmallPic = 1, BigPic = 2 };

    explicit HPContentTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                    const QString &reuseIdentifier = QLatin1String(kIdentifier),
                                    QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *detailLabel() const { return m_detailLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *bigImageTitile() const { return m_bigImageTitile; }
    ImageView *smallPic() const { return m_smallPic; }
    ImageView *bigImaegView() const { return m_bigImaegView; }
    // The bottom separator.
    QWidget *line() const { return m_line; }

    const ArticlesPtr &article() const { return m_article; }
    // Stores the article and shows it with a small picture when it has one.
    void setArticle(const ArticlesPtr &article);
    const Channels &channel() const { return m_channel; }
    void setChannel(const Channels &channel) { m_channel = channel; }
    // The whole list the row belongs to; setRow() looks at the next row.
    const ArticlesList &dataArray() const { return m_dataArray; }
    void setDataArray(const ArticlesList &list) { m_dataArray = list; }
    HPContentTableViewCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(HPContentTableViewCellDelegate *delegate) { m_delegate.set(delegate); }

    int row() const { return m_row; }
    // Places the separator and shows it unless this row or the next one
    // shows the big picture; the last row's separator stays as it was.
    void setRow(int row);
    bool hideLine() const { return m_hideLine; }
    void setHideLine(bool hide);
    Layout layout() const { return m_layout; }

    // 1 when the article has a small picture address, else 0.
    static int getArticleTypeWithArticle(const Articles &article);
    void showNoPic();
    void showSmallPic();
    void showBigPic();

    // A single tap (which does nothing) and a double tap that reports to the
    // delegate; the single tap waits until the double tap has failed.
    void addGesture();
    void singleTap() {}
    void doubleTap();

private:
    // Title, detail and time of the two text layouts, the detail at x.
    void showText(int detailX);

    ArticlesPtr m_article;
    Channels m_channel;
    ArticlesList m_dataArray;
    WeakDelegate<HPContentTableViewCellDelegate> m_delegate;
    int m_row = 0;
    bool m_hideLine = false;
    Layout m_layout = NoPic;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_detailLabel;
    QPointer<QLabel> m_timeLabel;
    QPointer<QLabel> m_bigImageTitile;
    QPointer<ImageView> m_smallPic;
    QPointer<ImageView> m_bigImaegView;
    QPointer<QWidget> m_line;
    QPointer<TapGestureRecognizer> m_singleTap;
    QPointer<TapGestureRecognizer> m_doubleTap;
};
