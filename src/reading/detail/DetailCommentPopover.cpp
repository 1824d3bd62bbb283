/*
 * Builds the reading page's comment popover anew on each press of the page's comment button. The
 * popover holds a comment table that the page feeds and drives, a load-more footer that raises the
 * page index, and an input bar. It points at the toolbar, and only one is live at a time. This
 * object is its delegate, and its dismissal deletes the footer.
 */
#include "reading/detail/DetailCommentPopover.h"

#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/Window.h"
#include "reading/CommentViews.h"
#include "reading/DetailViewController.h"

#include <QApplication>
#include <QPushButton>

namespace {

constexpr int kInputHeight = 40;

} // namespace

DetailCommentPopover::DetailCommentPopover(DetailViewController *page)
    : QObject(page)
    , m_page(page)
{
    connect(page->buttonComment(), &QPushButton::clicked, this, &DetailCommentPopover::clickComment);
}

DetailCommentPopover::~DetailCommentPopover()
{
    // The delegate goes first so that the dismissal cannot call back into an object being
    // destroyed.
    if (m_popover) {
        m_popover->setDelegate(nullptr);
        m_popover->dismiss();
    }
}

void DetailCommentPopover::clickComment()
{
    m_thePageIndex = 1;
    QWidget *view = m_page->view();
    auto *content = CommentTableView::fromNib();
    // Sized from the page's view: a 375×667 view gives 328×466, since 375·280/320 = 328.1 and
    // 667·0.7 = 466.9, both truncated.
    content->resize(int(view->width() * 280.0 / 320.0), int(view->height() * 0.7));
    TableView *table = content->tableView();
    table->setDataSource(m_page);
    table->setDelegate(m_page);
    m_footer = new RefreshFooter(table, [this] { ++m_thePageIndex; });

    // Over the input area at the bottom (its place once laid out), free to
    // grow up over the table.
    auto *bar = new InputBar(content);
    bar->setObjectName(QStringLiteral("commentInputBar"));
    bar->setGeometry(0, content->height() - kInputHeight, content->width(), kInputHeight);
    bar->setMinimumBarHeight(kInputHeight);
    bar->setPlaceholder(QStringLiteral("写写评论..."));
    bar->setDelegate(this);
    m_inputBar = bar;
    m_contentView = content;

    // The new footer is already in m_footer, so the old popover's dismissal must not reach
    // popoverViewDidDismiss, which would delete it.
    if (m_popover) {
        m_popover->setDelegate(nullptr);
        m_popover->dismiss();
    }
    auto *popover = new Popover(this);
    m_popover = popover;
    QWidget *toolBar = m_page->buttonComment()->parentWidget();
    popover->showAtPoint(QPoint(toolBar->geometry().center().x(), view->height() - toolBar->height()), view, content);
}

void DetailCommentPopover::popoverViewDidDismiss(Popover *popover)
{
    Q_UNUSED(popover);
    delete m_footer.data();
}

void DetailCommentPopover::inputButtonPressed(InputBar *inputBar)
{
    Q_UNUSED(inputBar);
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
}
