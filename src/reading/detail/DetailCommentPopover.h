#pragma once

#include "platform/widgets/InputBar.h"
#include "platform/widgets/Popover.h"
#include "reading/CommentViews.h"

#include <QObject>
#include <QPointer>

class DetailViewController;
class RefreshFooter;

// The reading page's comment popover: the comment table (its rows from the
// page's comment list, which nothing fills yet) with a load-more footer,
// and an input bar that grows with its text. Sending only ends the editing:
// no comment reaches the server.
class DetailCommentPopover : public QObject, public PopoverDelegate, public InputBarDelegate
{
    Q_OBJECT
public:
    explicit DetailCommentPopover(DetailViewController *page);
    ~DetailCommentPopover() override;

    void clickComment();

    int thePageIndex() const { return m_thePageIndex; }
    CommentTableView *contentView() const { return m_contentView; }
    Popover *popover() const { return m_popover; }
    InputBar *inputBar() const { return m_inputBar; }

    void popoverViewDidDismiss(Popover *popover) override;
    void inputButtonPressed(InputBar *inputBar) override;

private:
    DetailViewController *m_page;
    int m_thePageIndex = 1;
    QPointer<CommentTableView> m_contentView;
    QPointer<RefreshFooter> m_footer;
    QPointer<InputBar> m_inputBar;
    QPointer<Popover> m_popover;
};
