/*
 * Drives a tab row over a strip of paged views. initValues builds the tab row and the paging page
 * scroll view and reads the stored channel index. buildUI must run after it and after a delegate
 * is set: it asks the delegate for the pages, lays out one tab per page and selects the stored
 * tab. A tap on a tab goes through selectTopChannel, which scrolls the pages and tells the
 * delegate. Scrolling the pages slides the marker and recolours tab text, and the end of a swipe
 * selects that page's tab by the same tap path. m_userSelectedChannelID (100 plus the index) is
 * the shared selection that layoutSubviews scrolls back to on every resize.
 */
#include "browsing/slideswitch/SUNSlideSwitchView.h"

#include "browsing/home/TQSideMenuViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/GradientLabel.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/NotificationNames.h"
#include "ui/theme/BSThemeManager.h"
#include "util/HPCommon.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>

namespace {

// UserDefaults key for the last channel index. initValues reads it and rewrites a negative value
// as 0.
const QString kLastChannelIndex = QStringLiteral("MRVTQLastChannelIndex");
const QString kTabNormal = QStringLiteral("HomePage_switch_channel_textColor_nor");
const QString kTabSelected = QStringLiteral("HomePage_switch_channel_textColor_pre");
const QString kRowBackground = QStringLiteral("HomePage_switch_channel_bg");
const QString kMarker = QStringLiteral("HomePage_switch_channel_pre");
constexpr double kMarkerHeight = 23;
// How far the marker reaches left of a tab's x while the pages scroll. It matches the first marker
// at x 6.5, which is 3.5 left of the first tab at x 10.
constexpr double kMarkerOverhang = 3.5;

// The rounded marker behind the selected tab.
class TabMarker : public QWidget
{
public:
    using QWidget::QWidget;
    // Fill of the rounded rect. It is set from the theme's marker colour; after changing it the
    // caller must call update() for it to show.
    QColor color;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        p.fillPath(path, color);
    }
};

// Every tab title uses 16-pixel bold, while createNameButtons measures widths in a 15-pixel face.
QFont tabTitleFont()
{
    QFont font;
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

} // namespace

// Empty defaults, so a delegate need only supply the tab count and the pages.
void SUNSlideSwitchViewDelegate::slideSwitchViewPanLeftEdge(SUNSlideSwitchView *, PanGestureRecognizer *) {}
void SUNSlideSwitchViewDelegate::slideSwitchViewPanRightEdge(SUNSlideSwitchView *, PanGestureRecognizer *) {}
void SUNSlideSwitchViewDelegate::slideSwitchViewDidselectTab(SUNSlideSwitchView *, unsigned) {}

SUNSlideSwitchView::SUNSlideSwitchView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("slideSwitchView"));
    initValues();
}

SUNSlideSwitchView::~SUNSlideSwitchView() = default;

// Unwraps the guarded controllers. A controller the delegate returned as null, or one since
// destroyed, shows as null, so list indices still match tab indices.
QList<ViewController *> SUNSlideSwitchView::viewArray() const
{
    QList<ViewController *> list;
    for (const auto &vc : m_viewArray)
        list.append(vc.data());
    return list;
}

// Only text exactly six characters long is parsed, as hexadecimal: "FF8000" gives red 255, green
// 128, blue 0. Any other length, or a failed parse, gives black.
QColor SUNSlideSwitchView::colorFromHexRGB(const QString &text)
{
    bool ok = false;
    const uint rgb = text.size() == 6 ? text.toUInt(&ok, 16) : 0;
    return ok ? QColor::fromRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff) : QColor(Qt::black);
}

QColor SUNSlideSwitchView::normalColor() const
{
    return BSThemeManager::getColorWithColorUse(kTabNormal);
}

// Unpacks the theme's integer as 0xRRGGBB into an opaque colour; bits above the low 24 are
// dropped.
QColor SUNSlideSwitchView::selectedColor() const
{
    const uint rgb = BSThemeManager::getThemeColor(kTabSelected);
    return QColor::fromRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

// Can run again. It deletes the previous scroll views, and with them every widget parented inside,
// before making new ones, then clears the page list and the marker pointer.
void SUNSlideSwitchView::initValues()
{
    setAttribute(Qt::WA_NoSystemBackground);
    delete m_topScrollView.data();
    auto *top = new ScrollView(this);
    top->setObjectName(QStringLiteral("topScrollView"));
    top->setGeometry(0, 0, topRowWidth(), TopHeight);
    top->setBackgroundColor(BSThemeManager::getColorWithColorUse(kRowBackground));
    top->setPagingEnabled(false);
    top->setShowsHorizontalScrollIndicator(false);
    top->setShowsVerticalScrollIndicator(false);
    top->setContentSize(QSizeF(Window::mainScreenSize().width(), TopHeight));
    top->show();
    m_topScrollView = top;

    auto &defaults = UserDefaults::standard();
    qint64 index = 0;
    // A missing key means index 0. A negative stored index becomes 0 and is written back as the
    // string "0".
    if (defaults.containsKey(kLastChannelIndex)) {
        index = defaults.integerForKey(kLastChannelIndex);
        if (index < 0) {
            index = 0;
            defaults.setObject(QStringLiteral("0"), kLastChannelIndex);
            defaults.synchronize();
        }
    }
    // Kept as a tag, so index 2 becomes 102. An index at or past the tab count finds no tab later,
    // and buildUI then selects nothing.
    m_userSelectedChannelID = index + TagBase;

    delete m_rootScrollView.data();
    auto *root = new ScrollView(this);
    root->setObjectName(QStringLiteral("rootScrollView"));
    // Before the first resize height() can be below TopHeight, so the page height is clamped at 0.
    root->setGeometry(0, TopHeight, width(), std::max(0, height() - TopHeight));
    root->setPagingEnabled(true);
    root->setBounces(false);
    // A single page still hears sideways drags, so they reach the side menu.
    root->setAlwaysBounceHorizontal(true);
    root->setShowsHorizontalScrollIndicator(false);
    root->setShowsVerticalScrollIndicator(false);
    // Every pan step on the pages is also offered to the delegate at either end (see
    // scrollHandlePan).
    root->panGestureRecognizer()->addTarget([this](GestureRecognizer *g) { scrollHandlePan(g); });
    connect(root, &ScrollView::didScroll, this, &SUNSlideSwitchView::scrollViewDidScroll);
    connect(root, &ScrollView::didEndDecelerating, this, &SUNSlideSwitchView::scrollViewDidEndDecelerating);
    root->show();
    m_rootScrollView = root;

    m_viewArray.clear();
    m_shadowImageView = nullptr;
    m_isBuildUI = false;
    // The theme observer is added once per strip, however often initValues runs, so a theme change
    // is handled only once.
    if (!m_observingTheme) {
        m_observingTheme = true;
        NotificationCenter::defaultCenter().addObserver(this, TQChangeThemeNotification, QVariant(),
                                                        [this](const Notification &) { whenThemeChange(); });
    }
}

void SUNSlideSwitchView::buildUI()
{
    auto *delegate = m_delegate.get();
    // With no delegate the count is 0, leaving no pages and an empty tab row.
    const unsigned n = delegate ? delegate->numberOfTab(this) : 0;
    for (unsigned i = 0; i < n; ++i) {
        ViewController *vc = delegate->slideSwitchViewViewOfTab(this, i);
        m_viewArray.append(vc);
        // A null controller keeps its slot, so page i still lines up with tab i, but it adds no
        // page widget.
        if (!vc)
            continue;
        QWidget *page = vc->view();
        page->setParent(m_rootScrollView->contentView());
        page->show();
    }
    // Tabs come after the pages because createNameButtons reads titles from m_viewArray.
    // m_isBuildUI is set before layoutSubviews, which does nothing until then. The stored tab is
    // selected last, once pages have frames, so its scroll lands on the right page.
    createNameButtons();
    m_isBuildUI = true;
    layoutSubviews();
    selectThroughTap(tabWithTag(m_userSelectedChannelID));
}

// The marker is made first among the row's children, then one GradientLabel per page. tabs() picks
// children by type, so the marker is never counted as a tab.
void SUNSlideSwitchView::createNameButtons()
{
    QWidget *row = m_topScrollView->contentView();
    auto *marker = new TabMarker(row);
    marker->setObjectName(QStringLiteral("tabMarker"));
    marker->color = BSThemeManager::getColorWithColorUse(kMarker);
    marker->show();
    m_shadowImageView = marker;
    m_tabFrames.clear();
    // An empty frame keeps the marker invisible when there are no pages.
    setMarkerFrame(QRectF());

    const int n = int(m_viewArray.size());
    const double screenWidth = Window::mainScreenSize().width();
    double w = 30;
    if (n > 0) {
        QFont measure;
        measure.setPixelSize(15);
        const QString title = m_viewArray.first() ? m_viewArray.first()->title() : QString();
        // The first title sets every tab's width; the bold face needs a little more.
        w = HPCommon::getSizeWithFont(measure, QSizeF(m_topScrollView->width(), TopHeight), title).width() + 5;
    }
    // Example with screen 375, 4 tabs and w 50: the spare 375 − 200 − 20 = 155 is split over 3
    // gaps, so step is about 101.67. Tabs then sit at x 10, 111.67, 213.33 and 315, the last
    // ending 10 from the right edge. With one tab, step is 0 and it sits at x 10.
    const double step = n >= 2 ? w + (screenWidth - n * w - 20) / (n - 1) : 0;
    const double rowHeight = m_topScrollView->height();
    for (int i = 0; i < n; ++i) {
        auto *tab = new GradientLabel(row);
        tab->setObjectName(QStringLiteral("tab%1").arg(i));
        // Exact frames go to m_tabFrames for the colour maths; the widget itself gets the rounded
        // rect.
        const QRectF frame(10 + i * step, 0, w, TopHeight);
        m_tabFrames.append(frame);
        tab->setGeometry(frame.toRect());
        tab->setAlignment(Qt::AlignCenter);
        tab->setText(m_viewArray.at(i) ? m_viewArray.at(i)->title() : QString());
        tab->setFont(tabTitleFont());
        tab->setColors({normalColor(), normalColor()});
        tab->setStartPoint({0.5, 0});
        tab->setEndPoint({0.5, 0});
        // The recogniser becomes a child of the tab, which is how selectThroughTap finds it again.
        new TapGestureRecognizer(tab, [this](GestureRecognizer *g) { selectTopChannel(g); });
        tab->show();
        // The marker starts under the first tab, 3.5 to its left and 7 wider: for a 50-wide tab at
        // x 10 it is x 6.5 and 57 wide.
        if (i == 0)
            setMarkerFrame(QRectF(6.5, (rowHeight - kMarkerHeight) / 2, w + 7, kMarkerHeight));
    }
    adjustTopTextColor();
    m_topScrollView->setContentSize(QSizeF(screenWidth, TopHeight));
}

// Keeps the exact frame for the colour maths and gives the widget the smallest whole-pixel rect
// that covers it.
void SUNSlideSwitchView::setMarkerFrame(const QRectF &frame)
{
    m_markerFrame = frame;
    if (m_shadowImageView)
        m_shadowImageView->setGeometry(frame.toAlignedRect());
}

// Walks the row's direct children in creation order, keeping only GradientLabels, so index i is
// the i-th tab made. Empty before the row exists.
QList<GradientLabel *> SUNSlideSwitchView::tabs() const
{
    QList<GradientLabel *> list;
    if (!m_topScrollView)
        return list;
    for (QObject *child : m_topScrollView->contentView()->children())
        if (auto *label = qobject_cast<GradientLabel *>(child))
            list.append(label);
    return list;
}

GradientLabel *SUNSlideSwitchView::tabAt(int index) const
{
    const auto all = tabs();
    return index >= 0 && index < all.size() ? all.at(index) : nullptr;
}

// Tag 102 is tab 2; any tag below 100 gives null.
GradientLabel *SUNSlideSwitchView::tabWithTag(qint64 tag) const
{
    return tabAt(int(tag - TagBase));
}

QRectF SUNSlideSwitchView::tabFrame(int index) const
{
    return index >= 0 && index < m_tabFrames.size() ? m_tabFrames.at(index) : QRectF();
}

// Colours each tab as a hard-edged two-colour gradient. Start and end share one x fraction f, so
// text left of f takes the first colour and the rest the second. A tab the marker does not touch
// is all normal.
void SUNSlideSwitchView::adjustTopTextColor()
{
    const QColor normal = normalColor();
    const QColor selected = selectedColor();
    const QRectF m = m_markerFrame;
    const auto all = tabs();
    for (int i = 0; i < all.size() && i < m_tabFrames.size(); ++i) {
        GradientLabel *tab = all.at(i);
        const QRectF t = m_tabFrames.at(i);
        QList<QColor> colours{normal, normal};
        double f = 0.5;
        if (t.intersects(m)) {
            const double midY = (t.y() + t.height()) / 2;
            const QPointF leftPoint(t.x(), midY);
            const QPointF rightPoint(t.x() + t.width(), midY);
            // Marker over the tab's left edge: the covered left part is selected. With the
            // marker's right at 80 and a tab at x 50, 50 wide, f = 0.6.
            if (m.contains(leftPoint) && m.right() > t.x()) {
                f = (m.right() - t.x()) / t.width();
                colours = {selected, normal};
            }
            // Marker over the right edge: the right part is selected. A marker starting at 70 over
            // that tab gives f = 1 − 30/50 = 0.6. When both edges are covered, this branch runs
            // last and its colours stand.
            if (m.contains(rightPoint) && t.right() > m.x()) {
                f = 1 - (t.right() - m.x()) / t.width();
                colours = {normal, selected};
            }
        }
        tab->setColors(colours);
        tab->setStartPoint({f, 0});
        tab->setEndPoint({f, 0});
    }
}

// Runs the tab's own tap handler with its recogniser, so selection by code takes the same path as
// a finger. A null tab, or one without a recogniser, selects nothing.
void SUNSlideSwitchView::selectThroughTap(GradientLabel *tab)
{
    if (!tab)
        return;
    const auto recognizers = tab->findChildren<TapGestureRecognizer *>();
    if (!recognizers.isEmpty())
        selectTopChannel(recognizers.first());
}

void SUNSlideSwitchView::selectTopChannel(GestureRecognizer *tap)
{
    auto *tab = tap ? qobject_cast<GradientLabel *>(tap->view()) : nullptr;
    // The tab's place in tabs() gives the index; a view that is not a tab in this row is ignored.
    const int index = tabs().indexOf(tab);
    if (index < 0)
        return;
    m_userSelectedChannelID = TagBase + index;
    // A tap scrolls the pages, animated, to the page. After a swipe m_isRootScroll is set and the
    // pages are already there, so no scroll is asked. The flag is cleared either way so the next
    // tap scrolls.
    if (!m_isRootScroll && m_rootScrollView)
        m_rootScrollView->setContentOffset(QPointF(index * width(), 0), true);
    m_isRootScroll = false;
    if (auto *delegate = m_delegate.get())
        delegate->slideSwitchViewDidselectTab(this, unsigned(index));
}

void SUNSlideSwitchView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitScrollViews();
    layoutSubviews();
}

// An old, different button is scheduled for deletion with deleteLater. The new one becomes a child
// of the strip, raised above the rows, with a dynamic "tag" property of 999.
void SUNSlideSwitchView::setRigthSideButton(QWidget *button)
{
    if (m_rigthSideButton && m_rigthSideButton != button)
        m_rigthSideButton->deleteLater();
    m_rigthSideButton = button;
    if (button) {
        button->setParent(this);
        button->setProperty("tag", RightSideButtonTag);
        button->show();
        button->raise();
    }
    fitScrollViews();
}

// A 375-wide strip with a 44-wide button leaves 331; the result never drops below 0.
int SUNSlideSwitchView::topRowWidth() const
{
    return m_rigthSideButton ? std::max(0, width() - m_rigthSideButton->width()) : width();
}

void SUNSlideSwitchView::fitScrollViews()
{
    if (m_rigthSideButton)
        m_rigthSideButton->setGeometry(topRowWidth(), 0, m_rigthSideButton->width(), TopHeight);
    if (m_topScrollView)
        m_topScrollView->setGeometry(0, 0, topRowWidth(), TopHeight);
    if (m_rootScrollView)
        m_rootScrollView->setGeometry(0, TopHeight, width(), std::max(0, height() - TopHeight));
}

// Does nothing before buildUI. Page i goes at x = i × page width, and the offset returns to the
// selected page without animation: selection 102 on a 375 strip gives offset 750. Only controllers
// whose view is already loaded are moved.
void SUNSlideSwitchView::layoutSubviews()
{
    if (!m_isBuildUI || !m_rootScrollView)
        return;
    // A strip given its frame while hidden hears of it only when shown: the
    // pages take the frame now, so that they are measured in its width.
    fitScrollViews();
    const int pageWidth = m_rootScrollView->width();
    const int pageHeight = m_rootScrollView->height();
    m_rootScrollView->setContentSize(QSizeF(double(width()) * m_viewArray.size(), 0));
    for (int i = 0; i < m_viewArray.size(); ++i)
        if (const auto &vc = m_viewArray.at(i); vc && vc->isViewLoaded())
            vc->view()->setGeometry(i * pageWidth, 0, pageWidth, pageHeight);
    m_rootScrollView->setContentOffset(QPointF(double(m_userSelectedChannelID - TagBase) * width(), 0), false);
}

// Posts the side-menu notification on every scroll step. It then slides the marker between the
// tabs of the two pages the offset lies between.
void SUNSlideSwitchView::scrollViewDidScroll()
{
    NotificationCenter::defaultCenter().post(TQSideMenuOperation);
    if (!m_rootScrollView || m_rootScrollView->width() <= 0)
        return;
    const double o = m_rootScrollView->contentOffset().x();
    const double pageWidth = m_rootScrollView->width();
    const int n = int(m_viewArray.size());
    // Example with page width 375 and offset 500: a is 1, b is 2 and fraction is 125/375 ≈ 0.33.
    // The marker's x is then a third of the way from tab 1's x to tab 2's, less 3.5. A tab index
    // outside the frames counts as x 0.
    const int a = int(o / pageWidth);
    const int b = a + 1 > n ? n - 1 : a + 1;
    const double xa = a >= 0 && a < m_tabFrames.size() ? m_tabFrames.at(a).x() : 0;
    const double xb = b >= 0 && b < m_tabFrames.size() ? m_tabFrames.at(b).x() : 0;
    // Offset and width are truncated to integers before the remainder, so offset 500.7 counts as
    // 500.
    const double fraction = double(int(o) % int(pageWidth)) / pageWidth;
    // The marker keeps its current width; height and vertical centre are fixed.
    setMarkerFrame(QRectF(xa + (xb - xa) * fraction - kMarkerOverhang, (m_topScrollView->height() - kMarkerHeight) / 2,
                          m_markerFrame.width(), kMarkerHeight));
    adjustTopTextColor();
}

void SUNSlideSwitchView::scrollViewDidEndDecelerating()
{
    if (!m_rootScrollView || width() <= 0)
        return;
    m_isRootScroll = true;
    // Offset over strip width, truncated: offset 750 on a 375 strip gives tag 102. m_isRootScroll
    // is set first so selectTopChannel leaves the settled pages alone.
    const int tag = int(m_rootScrollView->contentOffset().x()) / width() + TagBase;
    selectThroughTap(tabWithTag(tag));
}

// Runs on every change of the pages' pan. At offset 0 or less it calls the left-edge method; at or
// past the last page's offset it calls the right-edge method. With one page both tests hold and
// only the left-edge call is made.
void SUNSlideSwitchView::scrollHandlePan(GestureRecognizer *recognizer)
{
    auto *pan = qobject_cast<PanGestureRecognizer *>(recognizer);
    auto *delegate = m_delegate.get();
    if (!pan || !delegate || !m_rootScrollView)
        return;
    const double offset = m_rootScrollView->contentOffset().x();
    if (offset <= 0)
        delegate->slideSwitchViewPanLeftEdge(this, pan);
    else if (offset >= m_rootScrollView->contentSize().width() - m_rootScrollView->width())
        delegate->slideSwitchViewPanRightEdge(this, pan);
}

void SUNSlideSwitchView::whenThemeChange()
{
    // m_shadowImageView is set only to a TabMarker (or null) in this file, which the cast relies
    // on.
    if (auto *marker = static_cast<TabMarker *>(m_shadowImageView.data())) {
        marker->color = BSThemeManager::getColorWithColorUse(kMarker);
        marker->update();
    }
    if (m_topScrollView)
        m_topScrollView->setBackgroundColor(BSThemeManager::getColorWithColorUse(kRowBackground));
    const QColor normal = normalColor();
    for (GradientLabel *tab : tabs()) {
        tab->setColors({normal, normal});
        tab->setStartPoint({0.5, 0});
        tab->setEndPoint({0.5, 0});
    }
    if (!m_rootScrollView || width() <= 0)
        return;
    // Unlike scrolling, this does not run adjustTopTextColor. The tab of the page at the current
    // offset is painted fully in the selected colour, and every other tab stays normal.
    const int tag = int(m_rootScrollView->contentOffset().x()) / width() + TagBase;
    if (GradientLabel *tab = tabWithTag(tag)) {
        const QColor selected = BSThemeManager::getColorWithColorUse(kTabSelected);
        tab->setColors({selected, selected});
    }
}
