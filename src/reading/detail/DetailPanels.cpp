/*
 * Opens and closes the reading page's bottom panels. Each panel sits in a slide-in container that
 * toggle() builds on first request and keeps afterwards. toggle() records the open panel's type in
 * m_showMenuType, and a second request for that same type takes the close path. The share, more
 * and font panels are built here with this object as their delegate, and their delegate calls are
 * passed on to the page's mail, actions, notes and font-size parts. Every tap on share also
 * schedules a points check two seconds later, which awards points at most once per app version.
 */
#include "reading/detail/DetailPanels.h"

#include "net/CheckVersionHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "reading/detail/DetailActions.h"
#include "reading/detail/DetailFontSize.h"
#include "reading/detail/DetailMail.h"
#include "reading/detail/DetailNotes.h"
#include "reading/detail/DetailPoints.h"
#include "reading/detail/DetailToolBar.h"
#include "ui/NotificationNames.h"

#include <QLoggingCategory>
#include <QPushButton>

namespace {

// A date counts as set only when it is valid and not the epoch itself, so a null QDateTime and a
// stored zero timestamp both read as unset.
bool isSet(const QDateTime &mark)
{
    return mark.isValid() && mark.toSecsSinceEpoch() != 0;
}

} // namespace

// Parented to the page, so it is destroyed with it; the share and more buttons call straight into
// share() and clickMore().
DetailPanels::DetailPanels(DetailViewController *page)
    : QObject(page)
    , m_page(page)
{
    connect(page->buttonShare(), &QPushButton::clicked, this, &DetailPanels::share);
    connect(page->buttonMore(), &QPushButton::clicked, this, &DetailPanels::clickMore);
}

ShareView *DetailPanels::shareView() const
{
    // Null until this panel has been built, and null again if its container is destroyed, because
    // the QPointer then reads null.
    return m_shareBackView ? qobject_cast<ShareView *>(m_shareBackView->contentView()) : nullptr;
}

PopoverMoreView *DetailPanels::moreView() const
{
    return m_moreBackView ? qobject_cast<PopoverMoreView *>(m_moreBackView->contentView()) : nullptr;
}

FontSizeSettingView *DetailPanels::fontSizeView() const
{
    return m_changeFontBackView ? qobject_cast<FontSizeSettingView *>(m_changeFontBackView->contentView()) : nullptr;
}

// Opens the panel of `type` (made by `make` on first use, in a container
// kept for the page's life), or closes it when it is the one open.
bool DetailPanels::toggle(int type, QPointer<NCSubMenuOperationBackGroundView> &container,
                          const std::function<QWidget *()> &make, const std::function<void()> &customHide)
{
    // m_showMenuType only equals `type` after an earlier call built and showed this container, so
    // the container is dereferenced here without a null check.
    if (m_showMenuType == type) {
        m_showMenuType = NoMenu;
        container->hideContentAnimation();
        return false;
    }
    if (!container) {
        // The container covers the screen minus DetailToolBar::kHeight, leaving the toolbar below
        // it uncovered.
        const QSize screen = Window::mainScreenSize();
        container = new NCSubMenuOperationBackGroundView(
            QRect(0, 0, screen.width(), screen.height() - DetailToolBar::kHeight), m_page->view());
        container->setHidden(true);
        // Custom mode is on exactly when the caller passed a customHide block.
        container->setIsCustomOperation(bool(customHide));
        // The hide block can outlive this object, so it captures a guarded pointer and does
        // nothing once DetailPanels is gone.
        QPointer<DetailPanels> self(this);
        // Closing any panel leaves the share button unselected too.
        container->setHideSelfBlock([self, customHide] {
            if (!self)
                return;
            self->m_showMenuType = NoMenu;
            self->m_page->buttonShare()->setChecked(false);
            if (customHide)
                customHide();
        });
        // make() is called only on this first-use path, so each container gets its panel once.
        container->setContentView(make());
    }
    container->raise();
    container->showContentAnimation();
    // The type is recorded only after the container has started showing.
    m_showMenuType = type;
    return true;
}

// ---- Share -------------------------------------------------------------------

void DetailPanels::share()
{
    // The panel receives the article's id and record once, when it is built.
    const bool opened = toggle(ShareMenu, m_shareBackView, [this] {
        ShareView *panel = ShareView::fromNib();
        panel->customInit();
        panel->setArticlesId(m_page->outArticles()->articleId);
        panel->setArticle(m_page->outArticles());
        panel->setDelegate(this);
        // Only this page's panel closes it.
        NotificationCenter::defaultCenter().addObserver(this, kShareEndNotification,
                                                        static_cast<const QObject *>(panel),
                                                        [this](const Notification &) { share(); });
        return panel;
    });
    // The button's checked state mirrors toggle's answer: checked when the panel opened, unchecked
    // when this tap closed it.
    m_page->buttonShare()->setChecked(opened);
    // Runs on every tap, whether opening or closing; the stored version inside decides whether
    // points are given.
    whenClickShare();
}

void DetailPanels::whenClickShare()
{
    QPointer<DetailViewController> page(m_page);
    // No context object is given, so the page may be gone when this runs; the QPointer then hands
    // award() a null page, which still requests the points but shows no toast.
    Dispatch::after(2.0, nullptr, [page] {
        UserDefaults &defaults = UserDefaults::standard();
        // A version string that does not parse as a number gives 0, which is then compared and
        // stored like any other value.
        const qint64 version = CheckVersionHelper::createAppVersion().toLongLong();
        if (defaults.integerForKey(shareVersionKey()) == version)
            return;
        DetailPoints::award(page.data(), 52, 0);
        // The version is stored right after the request, without waiting for the server's answer.
        defaults.setInteger(version, shareVersionKey());
        defaults.synchronize();
    });
}

void DetailPanels::sendMail(ShareView *view)
{
    Q_UNUSED(view);
    m_page->mail()->sendMail();
}

// ---- More --------------------------------------------------------------------

void DetailPanels::clickMore()
{
    // The share button is unchecked whether this tap opens or closes the more panel.
    m_page->buttonShare()->setChecked(false);
    toggle(MoreMenu, m_moreBackView, [this] {
        PopoverMoreView *panel = PopoverMoreView::fromNib();
        panel->setDelegate(this);
        panel->customInit();
        // Without an article, the panel keeps the state that customInit gave it.
        if (const ArticlesPtr article = m_page->articles()) {
            panel->setIscollect(isSet(article->isreadlater));
            panel->setIsreadlater(isSet(article->islike));
        }
        return panel;
    });
}

void DetailPanels::changeReadLater(PopoverMoreView *view)
{
    m_page->actions()->changeReadLater(view);
}

void DetailPanels::changeCollect(PopoverMoreView *view)
{
    m_page->actions()->changeCollect(view);
}

void DetailPanels::writeNote(PopoverMoreView *view)
{
    Q_UNUSED(view);
    m_page->notes()->writeNote();
}

// ---- Font size ---------------------------------------------------------------

void DetailPanels::goSetFontSize(PopoverMoreView *view)
{
    Q_UNUSED(view);
    toggle(FontSizeMenu, m_changeFontBackView, [this] {
        FontSizeSettingView *panel = FontSizeSettingView::fromNib();
        panel->customInit();
        panel->setDelegate(this);
        // The slider starts at the page's current size; each later move arrives through
        // fontSliderValueChange().
        panel->setFontSize(m_page->fontSize());
        return panel;
    });
}

void DetailPanels::fontSliderValueChange(FontSizeSettingView *view)
{
    // Only the slider's value is passed on; the font sizer does the resizing.
    m_page->fontSizer()->fontSliderValueChange(view->fontSizeSlider()->value());
}
