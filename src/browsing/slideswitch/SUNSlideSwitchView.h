#pragma once

#include "platform/widgets/WeakDelegate.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

class GestureRecognizer;
class GradientLabel;
class PanGestureRecognizer;
class ScrollView;
class SUNSlideSwitchView;
class ViewController;

// The strip's delegate: the home screen. The optional calls have empty
// defaults.
class SUNSlideSwitchViewDelegate
{
public:
    virtual ~SUNSlideSwitchViewDelegate() = default;
    virtual unsigned numberOfTab(SUNSlideSwitchView *view) = 0;
    // The controller whose view is page `index`.
    virtual ViewController *slideSwitchViewViewOfTab(SUNSlideSwitchView *view, unsigned index) = 0;
    // A drag on the pages while they stand at their left end.
    virtual void slideSwitchViewPanLeftEdge(SUNSlideSwitchView *view, PanGestureRecognizer *pan);
    // A drag on the pages while they stand at their right end.
    virtual void slideSwitchViewPanRightEdge(SUNSlideSwitchView *view, PanGestureRecognizer *pan);
    virtual void slideSwitchViewDidselectTab(SUNSlideSwitchView *view, unsigned index);
};

// The home's channel tabs: a 31-point row of evenly spread tabs of one width
// with a rounded marker that slides with the pages, each tab's text painted
// in the selected colour exactly where the marker lies under it; below, the
// pages side by side in a paging scroll view. A tap on a tab scrolls to its
// page, a swipe selects the page's tab, and either way the delegate hears the
// index. While the first page shows, the pages' pan goes to the delegate at
// every change, so a swipe right there can open the side menu.
class SUNSlideSwitchView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TopHeight = 31;
    static constexpr int TagBase = 100;
    static constexpr int RightSideButtonTag = 999;

    explicit SUNSlideSwitchView(QWidget *parent = nullptr);
    ~SUNSlideSwitchView() override;

    ScrollView *topScrollView() const { return m_topScrollView; }
    ScrollView *rootScrollView() const { return m_rootScrollView; }
    QList<ViewController *> viewArray() const;
    qint64 userSelectedChannelID() const { return m_userSelectedChannelID; }
    void setUserSelectedChannelID(qint64 tag) { m_userSelectedChannelID = tag; }
    SUNSlideSwitchViewDelegate *slideSwitchViewDelegate() const { return m_delegate.get(); }
    void setSlideSwitchViewDelegate(SUNSlideSwitchViewDelegate *delegate) { m_delegate.set(delegate); }

    // Starts the strip afresh with no pages: new scroll views, the stored
    // index read again.
    void initValues();
    // Asks the delegate for the pages, builds the tabs and selects the stored one.
    void buildUI();
    // Selects the tab (tag 100 + index) the tap recogniser belongs to.
    void selectTopChannel(GestureRecognizer *tap);
    // Re-colours the row, marker and tabs for the current theme.
    void whenThemeChange();
    // A button at the right end of the tab row, in its height and its own
    // width; the row narrows by that width. A new one replaces the one before.
    // No screen of the app sets one.
    void setRigthSideButton(QWidget *button);
    QWidget *rigthSideButton() const { return m_rigthSideButton; }
    // An opaque colour from "RRGGBB"; black for anything else.
    static QColor colorFromHexRGB(const QString &text);

    // The tab tagged 100 + index, or null; and the marker.
    GradientLabel *tabAt(int index) const;
    QWidget *shadowImageView() const { return m_shadowImageView; }
    // Exact frames in the tab row (widgets stand on whole points).
    QRectF tabFrame(int index) const;
    QRectF markerFrame() const { return m_markerFrame; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    void fitScrollViews();
    // The strip's width less the right-side button's.
    int topRowWidth() const;
    void createNameButtons();
    void adjustTopTextColor();
    void setMarkerFrame(const QRectF &frame);
    // Selects the tab the way a tap on it does.
    void selectThroughTap(GradientLabel *tab);
    void scrollViewDidScroll();
    void scrollViewDidEndDecelerating();
    void scrollHandlePan(GestureRecognizer *pan);
    GradientLabel *tabWithTag(qint64 tag) const;
    QList<GradientLabel *> tabs() const;
    QColor normalColor() const;
    QColor selectedColor() const;

    QPointer<ScrollView> m_topScrollView;
    QPointer<ScrollView> m_rootScrollView;
    QList<QPointer<ViewController>> m_viewArray;
    qint64 m_userSelectedChannelID = TagBase;
    WeakDelegate<SUNSlideSwitchViewDelegate> m_delegate;
    QPointer<QWidget> m_shadowImageView;
    QPointer<QWidget> m_rigthSideButton;
    QList<QRectF> m_tabFrames;
    QRectF m_markerFrame;
    bool m_isBuildUI = false;
    bool m_isRootScroll = false;
    bool m_observingTheme = false;
};
