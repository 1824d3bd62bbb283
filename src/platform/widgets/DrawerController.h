#pragma once

#include "platform/widgets/ViewController.h"

#include <QPointF>
#include <QPointer>

#include <functional>

class PanGestureRecognizer;
class QVariantAnimation;

// A centre screen with a drawer screen on either side. Opening a drawer
// slides the centre aside by the drawer's maximum width and shows the drawer
// underneath; a visual-state block restyles the drawer at every step (the
// parallax block lets it trail the centre). Gestures are chosen by masks,
// as drawer packages do: opening and closing by panning the centre view, and
// opening by a custom test of each pan. A drawer's view is inside the
// container only while it shows, so it appears and disappears with it.
class DrawerController : public ViewController
{
    Q_OBJECT
public:
    enum class Side { None, Left, Right };
    enum OpenDrawerGestureMode {
        OpenDrawerGestureModeNone = 0,
        OpenDrawerGestureModePanningCenterView = 1 << 2,
        // Only where the custom block agrees (none set: never).
        OpenDrawerGestureModeCustom = 1 << 4,
    };
    enum CloseDrawerGestureMode {
        CloseDrawerGestureModeNone = 0,
        CloseDrawerGestureModePanningCenterView = 1 << 2,
    };
    // Called with the side being shown and how much of it shows (0..1).
    using VisualStateBlock = std::function<void(DrawerController *, Side, double percentVisible)>;
    // Whether a pan that starts at the point (in the container) may open a drawer.
    using GestureShouldRecognizeTouchBlock = std::function<bool(DrawerController *, QPointF)>;

    static constexpr double kAnimationVelocity = 840; // points per second

    explicit DrawerController(QObject *parent = nullptr);
    ~DrawerController() override;

    ViewController *centerViewController() const { return m_center; }
    void setCenterViewController(ViewController *controller);
    ViewController *leftDrawerViewController() const { return m_left; }
    void setLeftDrawerViewController(ViewController *controller);
    ViewController *rightDrawerViewController() const { return m_right; }
    void setRightDrawerViewController(ViewController *controller);

    double maximumLeftDrawerWidth() const { return m_maxLeft; }
    void setMaximumLeftDrawerWidth(double width) { m_maxLeft = width; }
    double maximumRightDrawerWidth() const { return m_maxRight; }
    void setMaximumRightDrawerWidth(double width) { m_maxRight = width; }

    int openDrawerGestureModeMask() const { return m_openMask; }
    void setOpenDrawerGestureModeMask(int mask) { m_openMask = mask; }
    int closeDrawerGestureModeMask() const { return m_closeMask; }
    void setCloseDrawerGestureModeMask(int mask) { m_closeMask = mask; }
    void setGestureShouldRecognizeTouchBlock(GestureShouldRecognizeTouchBlock block)
    {
        m_shouldRecognize = std::move(block);
    }
    void setDrawerVisualStateBlock(VisualStateBlock block) { m_visualState = std::move(block); }
    // The drawer starts shifted by its width divided by the factor towards
    // the outside and reaches its place as it opens fully.
    static VisualStateBlock parallaxVisualStateBlock(double parallaxFactor);

    Side openSide() const { return m_openSide; }
    void openDrawerSide(Side side, bool animated, std::function<void(bool)> completion = {});
    void closeDrawerAnimated(bool animated, std::function<void(bool)> completion = {});

    // Holds the centre screen's view; it is what moves aside.
    QWidget *centerContainerView() const { return m_centerContainer; }
    ViewController *drawerViewController(Side side) const;
    double maximumDrawerWidth(Side side) const;

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adoptDrawer(ViewController *controller);
    // Centre offset x: > 0 shows the left drawer, < 0 the right one.
    void applyOffset(double x);
    void animateTo(double x, bool animated, Side sideAtEnd, std::function<void(bool)> completion);
    void pan(PanGestureRecognizer *pan);
    bool panMayBegin(PanGestureRecognizer *pan);
    void layoutContainer();

    QPointer<ViewController> m_center;
    QPointer<ViewController> m_left;
    QPointer<ViewController> m_right;
    QPointer<QWidget> m_centerContainer;
    QPointer<QVariantAnimation> m_animation;
    PanGestureRecognizer *m_pan = nullptr;
    double m_maxLeft = 280;
    double m_maxRight = 280;
    int m_openMask = OpenDrawerGestureModeNone;
    int m_closeMask = CloseDrawerGestureModeNone;
    GestureShouldRecognizeTouchBlock m_shouldRecognize;
    VisualStateBlock m_visualState;
    Side m_openSide = Side::None;
    double m_offset = 0;
    double m_panStartOffset = 0;
};
