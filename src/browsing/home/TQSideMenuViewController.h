#pragma once

#include "common/SideMenuContainer.h"
#include "platform/widgets/ViewController.h"

#include <QPointF>
#include <QPointer>
#include <QString>

class GestureRecognizer;
class PanGestureRecognizer;
class TapGestureRecognizer;

// The root of the home tree: the side menu lies underneath at full size on the
// left, and opening it moves the centre (the centre stack) to the right,
// shrunk to 80 % with a shadow. While open, a clear mask over the centre takes
// the tap or drag that closes it. A horizontal pan on the container, or one
// handed over by the home's tab strip, drags the centre live.
//
// A scaled centre shows as a snapshot (Animation::setTransform), so the mask
// goes on Animation::surface(centre) and scales with it.
class TQSideMenuViewController : public ViewController, public SideMenuContainer
{
    Q_OBJECT
public:
    explicit TQSideMenuViewController(QObject *parent = nullptr);
    ~TQSideMenuViewController() override;

    ViewController *centerViewController() const { return m_center; }
    void setCenterViewController(ViewController *controller);
    ViewController *leftViewController() const override { return m_left; }
    void setLeftViewController(ViewController *controller);
    ViewController *rightViewController() const { return m_right; }
    void setRightViewController(ViewController *controller);

    double leftWidth() const { return m_leftWidth; }
    void setLeftWidth(double width) { m_leftWidth = width; }
    double rightWidth() const { return m_rightWidth; }
    void setRightWidth(double width) { m_rightWidth = width; }
    double minification() const { return m_minification; }
    void setMinification(double m) { m_minification = m; }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }

    // Opens the menu (the home's menu button).
    void showLeft();
    // Closes the menu (the mask's tap).
    void showCenterWithAnimation();
    // Mirrors showLeft for a right controller; nothing in the app sets one.
    void showRight();
    // Back to rest at once, mask removed.
    void closeLeft();
    // The drag handler: the container's own recognisers, and the tab strip's
    // pan forwarded by the home while its first page shows.
    void pan(GestureRecognizer *recognizer);
    void showShadow(bool show);

    // For tests and the home: the mask over the open centre.
    QWidget *centerMask() const { return m_centerMask; }
    bool isOpen() const;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *centerView() const { return m_centerView; }
    void showCenter();
    void adoptSide(ViewController *controller, QPointer<QWidget> &sideView);
    void addPanGestureWith(QWidget *view);
    void insertBelowCenter(QWidget *side);
    void removeSideViews();
    void openMenuAnimationWith(bool left, double duration);
    void animationWith(double tx, double distance);
    double restX() const;
    double openX() const;
    double dragLimit() const;
    void layoutCenterAtRest();

    QPointer<ViewController> m_center;
    QPointer<ViewController> m_left;
    QPointer<ViewController> m_right;
    QPointer<QWidget> m_leftView;
    QPointer<QWidget> m_rightView;
    QPointer<QWidget> m_centerView;
    QPointer<QWidget> m_centerMask;
    QPointer<TapGestureRecognizer> m_tap;
    QPointF m_startPoint;
    double m_leftWidth = 250;
    double m_rightWidth = 100;
    double m_minification = 0.8;
    double m_animationDuration = 0.25;
};
