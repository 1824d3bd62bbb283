#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class TapGestureRecognizer;

// The slide-in container of a page's bottom panels: a clear backdrop over the
// page that slides its panel up from its bottom edge when shown and back down
// when closed, and closes on a tap on the backdrop. At most one container of
// a parent is open: opening one slides its siblings away.
//
// In custom mode the container does not close itself: a close only calls
// hideSelfBlock and the owner animates the panel away.
class NCSubMenuOperationBackGroundView : public QWidget
{
    Q_OBJECT
public:
    using HideSelfBlock = std::function<void()>;
    static constexpr double AnimationSeconds = 0.25;

    explicit NCSubMenuOperationBackGroundView(const QRect &frame, QWidget *parent = nullptr);

    QWidget *contentView() const { return m_contentView; }
    // Adds the panel as a child; a panel set before stays where it is.
    void setContentView(QWidget *contentView);

    HideSelfBlock hideSelfBlock() const { return m_hideSelfBlock; }
    void setHideSelfBlock(HideSelfBlock block) { m_hideSelfBlock = std::move(block); }

    bool isCustomOperation() const { return m_isCustomOperation; }
    void setIsCustomOperation(bool custom) { m_isCustomOperation = custom; }

    void showContentAnimation();
    void hideContentAnimation();
    // The close operation, also the backdrop's tap.
    void clickSelf();
    // Slides every other container of the same parent away (hides them); it
    // removes nothing from the view tree.
    void removeSelfFromSuper();

    TapGestureRecognizer *tapRecognizer() const { return m_tap; }

protected:
    // A touch that ends on the backdrop closes, also one the tap did not take.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void slidePanelDown(std::function<void()> done);
    bool onBackdrop(QPointF pos) const;

    QPointer<QWidget> m_contentView;
    HideSelfBlock m_hideSelfBlock;
    bool m_isCustomOperation = false;
    TapGestureRecognizer *m_tap = nullptr;
};
