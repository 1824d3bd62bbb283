#pragma once

#include "platform/widgets/WeakDelegate.h"

#include <QRectF>
#include <QStringList>
#include <QWidget>

class NGNewcomerGuide;

class NGNewcomerGuideProtocol
{
public:
    virtual ~NGNewcomerGuideProtocol() = default;
    // A touch ended on the overlay, which leaves the screen right after.
    virtual void whenGuideViewRemoveFromSuperViewWithView(NGNewcomerGuide *view) = 0;
};

// The first-use hint layer: covers the whole screen with a black veil at 0.7
// opacity, leaves the rectangles of clearBoundsArray clear so the controls
// under them show, carries the hint pictures its screen adds as children, and
// goes at the first touch that ends on it (that touch never reaches what lies
// below). Put it on Window::keyWindow().
class NGNewcomerGuide : public QWidget
{
    Q_OBJECT
public:
    // Takes the whole screen (0, 0, screen width, screen height) whatever
    // frame is given.
    explicit NGNewcomerGuide(const QRect &frame = QRect(), QWidget *parent = nullptr);

    NGNewcomerGuideProtocol *delegate() const { return m_delegate.get(); }
    void setDelegate(NGNewcomerGuideProtocol *delegate) { m_delegate.set(delegate); }

    // Rectangles in the text form "{{x, y}, {width, height}}", in the
    // overlay's (the screen's) coordinates. Setting them redraws the veil.
    QStringList clearBoundsArray() const { return m_clearBoundsArray; }
    void setClearBoundsArray(const QStringList &rects);

    // The rectangle text form both ways; an unreadable text gives an empty
    // rectangle.
    static QString stringFromRect(const QRectF &rect);
    static QRectF rectFromString(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    WeakDelegate<NGNewcomerGuideProtocol> m_delegate;
    QStringList m_clearBoundsArray;
    bool m_removing = false;
};
