/*
 * Builds the guide's first scene: a paging scroll view holding one full-screen GuideImageView per
 * page, with a page control laid over its foot. loadView must run before viewDidLoad, because the
 * pages are parented to the scroll view's content view that loadView creates. Any resize of the
 * root view reaches eventFilter, which lays the pages out again. Scrolling moves the current dot,
 * and a finished tap on the last page stores the app version and presents the set-up scene.
 */
#include "app/GuideViewController.h"

#include "net/CheckVersionHelper.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "ui/SceneNames.h"

#include <QEvent>

#include <cmath>

LANYU_REGISTER_SCENE(GuideViewController)

namespace {
constexpr QSize GoButtonSize(160, 44);
constexpr int GoButtonBottom = 96; // from the foot of the page to the button's foot
constexpr int PageControlHeight = 37;
} // namespace

// --- GuideImageView ----------------------------------------------------------

GuideImageView::GuideImageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GuideImageView"));
    m_backgroundImageView = new ImageView(this);
    m_backgroundImageView->setObjectName(QStringLiteral("backgroundImageView"));
    m_backgroundImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_goButtonImageView = new ImageView(Images::imageNamed(QStringLiteral("guide_btn_go")), this);
    m_goButtonImageView->setObjectName(QStringLiteral("goButtonImageView"));
    m_goButtonImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
}

GuideImageView *GuideImageView::loadFromNib()
{
    return new GuideImageView;
}

void GuideImageView::setBackgroundImage(const QImage &image)
{
    m_backgroundImage = image;
    m_backgroundImageView->setImage(image);
}

void GuideImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_backgroundImageView->setGeometry(rect());
    // Centres the button horizontally and sets its foot GoButtonBottom above the page's foot; on a
    // 375×667 page it lands at x = (375−160)/2 = 107, y = 667−96−44 = 527.
    m_goButtonImageView->setGeometry((width() - GoButtonSize.width()) / 2,
                                     height() - GoButtonBottom - GoButtonSize.height(), GoButtonSize.width(),
                                     GoButtonSize.height());
}

// --- GuideViewController -----------------------------------------------------

GuideViewController::GuideViewController(QObject *parent)
    : ViewController(parent)
{}

void GuideViewController::loadView()
{
    ViewController::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("GuideViewController"));
    // The scene's two outlets.
    m_scrollView = new ScrollView(root);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setBounces(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_pageControl = new PageControl(root);
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
    m_pageControl->setNumberOfPages(PageCount);
    m_pageControl->setCurrentPage(0);
    // The pages fade to white at the foot, where the dots are.
    m_pageControl->setPageIndicatorTintColor(QColor(0, 0, 0, 50));
    m_pageControl->setCurrentPageIndicatorTintColor(QColor(229, 142, 122));
    // Watching the root view lets a resize of it relayout the pages in eventFilter.
    root->installEventFilter(this);
}

void GuideViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_scrollView->setDelegate(this);
    for (int i = 0; i < PageCount; ++i) {
        GuideImageView *page = GuideImageView::loadFromNib();
        page->setObjectName(QStringLiteral("guidePage%1").arg(i));
        // Every page starts with the button hidden; only the last page shows it again below.
        page->goButtonImageView()->hide();
        // A missing picture leaves the page without one.
        page->setBackgroundImage(Images::imageNamed(QStringLiteral("splash_%1.jpg").arg(i + 1)));
        if (i == PageCount - 1) {
            page->goButtonImageView()->show();
            // Only the last page gets a recognizer, so taps on earlier pages never reach
            // handleTap.
            new TapGestureRecognizer(page, [this](GestureRecognizer *recognizer) { handleTap(recognizer); });
        }
        // Pages must sit in the content view to move with the scroll offset.
        page->setParent(m_scrollView->contentView());
        page->show();
        m_pages.append(page);
    }
    layoutPages();
}

QList<GuideImageView *> GuideViewController::pages() const
{
    QList<GuideImageView *> list;
    // Pages that have been destroyed read as null through QPointer and are left out.
    for (const QPointer<GuideImageView> &page : m_pages)
        if (page)
            list.append(page);
    return list;
}

void GuideViewController::layoutPages()
{
    QWidget *root = viewIfLoaded();
    // Resize events can come before the view is loaded or after the scroll view is gone; neither
    // case is laid out.
    if (!root || !m_scrollView)
        return;
    m_scrollView->setGeometry(root->rect());
    const int w = m_scrollView->width();
    const int h = m_scrollView->height();
    // The content is PageCount page widths across, and page i starts at i·w; with w = 375 that is
    // 1125 wide, with pages at x = 0, 375 and 750.
    m_scrollView->setContentSize(QSizeF(PageCount * w, h));
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pages[i])
            m_pages[i]->setGeometry(i * w, 0, w, h);
    m_pageControl->setGeometry(0, h - PageControlHeight, w, PageControlHeight);
    // The page control is a sibling of the scroll view, so raising it keeps the dots drawn above
    // the pages.
    m_pageControl->raise();
}

bool GuideViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize)
        layoutPages();
    return ViewController::eventFilter(watched, event);
}

void GuideViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    const double width = scrollView->width();
    // A zero width would divide by zero below, so nothing is updated until the view has a size.
    if (width <= 0)
        return;
    // The page is the offset divided by the width, rounded down; an offset of 750 at width 375
    // gives page 2.
    m_pageControl->setCurrentPage(int(std::fabs(scrollView->contentOffset().x()) / width));
}

void GuideViewController::handleTap(GestureRecognizer *recognizer)
{
    // Only a completed tap leads on; other recognizer states are ignored.
    if (!recognizer || recognizer->state() != GestureRecognizer::State::Ended)
        return;
    UserDefaults &defaults = UserDefaults::standard();
    // The version is stored and flushed before the segue, so it is on record before the scene
    // changes.
    defaults.setInteger(CheckVersionHelper::appVersion(), QString::fromLatin1(VersionNumberKey));
    defaults.synchronize();
    performSegueWithIdentifier(QString::fromLatin1(SettingSegue));
}

bool GuideViewController::performSegueWithIdentifier(const QString &identifier)
{
    if (identifier != QLatin1String(SettingSegue)) {
        LOG_ERROR("the guide has no segue {}", identifier.toStdString());
        return false;
    }
    // True only when Scenes::present returns a scene.
    return Scenes::present(this, SceneName::GuideSettingViewController) != nullptr;
}
