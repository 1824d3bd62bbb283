/*
 * Builds the comment popover's views in code, at fixed positions, without nib files. The comment
 * cell creates its name, time, text and picture widgets inside its content view and places them
 * for a 320-point row, and showComment only fills them. The comment table view splits whatever
 * size it is given into the table and a 44-point input area, again on every resize.
 */
#include "reading/CommentViews.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TextInputs.h"
#include "reading/Comment.h"

// The children are parented to the content view, so the cell owns them; cellIdentifier is passed
// as the cell's identifier.
CommentCell::CommentCell()
    : TableViewCell(TableViewCellStyle::Default, QString::fromLatin1(cellIdentifier))
    , m_userNameLabel(new Label(contentView()))
    , m_dateLabel(new Label(contentView()))
    , m_commentTextView(new TextView(contentView()))
    , m_userImageView(new ImageView(contentView()))
{
    setObjectName(QStringLiteral("commentCell"));
    m_userNameLabel->setObjectName(QStringLiteral("userNameLabel"));
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_commentTextView->setObjectName(QStringLiteral("commentTextView"));
    m_userImageView->setObjectName(QStringLiteral("userImageView"));

    // The nib's layout on a 320-point row: picture left, name and time on
    // the first line, the text below them.
    m_userImageView->setGeometry(10, 10, 40, 40);
    // A radius of half the 40-point side rounds the picture into a circle.
    m_userImageView->setCornerRadius(20);
    m_userImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    QFont name = m_userNameLabel->font();
    name.setPixelSize(14);
    m_userNameLabel->setFont(name);
    m_userNameLabel->setGeometry(60, 8, 140, 20);
    QFont small = m_dateLabel->font();
    small.setPixelSize(11);
    m_dateLabel->setFont(small);
    m_dateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Name (60 to 200) and time (200 to 310) share the first line; the time ends 10 points from
    // the 320-point edge, the same margin the picture keeps on the left.
    m_dateLabel->setGeometry(200, 8, 110, 20);
    QFont text = m_commentTextView->font();
    text.setPixelSize(13);
    m_commentTextView->setFont(text);
    m_commentTextView->setReadOnly(true);
    m_commentTextView->setFrameShape(QFrame::NoFrame);
    m_commentTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 87 - 34 = 53 points high, from y 30 to 83, leaving 4 points below the text.
    m_commentTextView->setGeometry(56, 30, 254, rowHeight - 34);
}

CommentCell *CommentCell::fromNib()
{
    return new CommentCell;
}

void CommentCell::showComment(const Comment &comment)
{
    m_userNameLabel->setText(comment.userName);
    m_dateLabel->setText(comment.dateTime);
    m_commentTextView->setText(comment.comment);
    // The login head image is passed with the address as the picture to use for the load.
    if (!comment.url.isEmpty())
        m_userImageView->setImageWithURL(QUrl(comment.url),
                                         Images::imageNamed(QStringLiteral("sidebar_icon_login_head")));
}

CommentTableView::CommentTableView(QWidget *parent)
    : QWidget(parent)
    , m_tableView(new TableView(TableViewStyle::Plain, this))
    , m_inputView(new QWidget(this))
{
    setObjectName(QStringLiteral("commentTableView"));
    m_tableView->setObjectName(QStringLiteral("commentTable"));
    m_inputView->setObjectName(QStringLiteral("commentInputView"));
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
}

CommentTableView *CommentTableView::fromNib(QWidget *parent)
{
    auto *view = new CommentTableView(parent);
    // At 300 by 350, resizeEvent gives the table 306 points and the input area the 44 below it.
    view->resize(300, 350);
    return view;
}

void CommentTableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The input bar's area keeps its 44 points at the bottom.
    constexpr int inputHeight = 44;
    // qMax keeps sizes non-negative: a 30-point-high view gets a table of height 0 and an input
    // area at y 0 that is still 44 high.
    m_tableView->setGeometry(0, 0, width(), qMax(0, height() - inputHeight));
    m_inputView->setGeometry(0, qMax(0, height() - inputHeight), width(), inputHeight);
}

RelatedArticlesTableViewCell::RelatedArticlesTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, QString::fromLatin1(cellIdentifier))
{
    setObjectName(QStringLiteral("relatedArticlesCell"));
}
