#pragma once

#include "platform/widgets/Overlay.h"

#include <QPoint>
#include <QPointer>

class Popover;
class QWidget;

class PopoverDelegate
{
public:
    virtual ~PopoverDelegate() = default;
    // Called once, however the popover went away.
    virtual void popoverViewDidDismiss(Popover *popover) { Q_UNUSED(popover); }
};

// A bubble that holds a content widget and points with an arrow at a point of
// a view. It opens above the point when the content fits there, else below.
// It covers the whole window the view is on (bars included), and a tap
// anywhere outside the bubble dismisses it. The popover owns its content and
// deletes itself (and the content) once dismissed.
class Popover : public OverlayPresentation
{
    Q_OBJECT
public:
    static constexpr int ArrowHeight = 10;

    explicit Popover(PopoverDelegate *delegate = nullptr);

    void setDelegate(PopoverDelegate *delegate) { m_delegate = delegate; }
    PopoverDelegate *delegate() const { return m_delegate; }

    // Shows content (taken over) in view, its arrow at point (in view's coordinates).
    void showAtPoint(const QPoint &point, QWidget *view, QWidget *content);
    void dismiss();
    bool pointsUp() const { return m_pointsUp; }
    // The bubble on screen while shown.
    QWidget *bubble() const { return m_bubble; }

Q_SIGNALS:
    void didDismiss();

private:
    void place();

    PopoverDelegate *m_delegate = nullptr;
    QWidget *m_bubble = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_view; // the point's view, which may move
    QPoint m_pointInView;
    QPoint m_point; // in the overlay
    bool m_pointsUp = false;
};
