#pragma once

#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

// Animations of views in the manner of a phone platform: frame, alpha and
// transform changes with a duration, a curve and a completion; and the view
// transform itself (a scale about the view's centre plus a shift).
namespace Animation {

enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };

QEasingCurve easing(Curve curve);

// Calls step(t) with t running from 0 to 1 along the curve over the duration,
// then done(true). A duration of zero or less calls step(1) and done(true) at
// once. Stopping the returned animation calls done(false). When the context
// dies first, nothing more is called.
QVariantAnimation *run(double seconds, const QEasingCurve &curve, QObject *context, std::function<void(double)> step,
                       std::function<void(bool finished)> done = {});

// --- Alpha --------------------------------------------------------------------

// 1 is opaque, 0 invisible (the view still takes touches, as on a phone).
void setAlpha(QWidget *view, double alpha);
double alpha(const QWidget *view);

// --- Transform ----------------------------------------------------------------

// A scale about the view's centre and a shift, in points. No rotation.
struct Transform
{
    double scale = 1;
    QPointF translation;

    static Transform scaled(double s) { return Transform{s, {}}; }
    bool isIdentity() const { return qFuzzyCompare(scale, 1.0) && translation.isNull(); }
    bool operator==(const Transform &o) const { return qFuzzyCompare(scale, o.scale) && translation == o.translation; }
};

// Widgets cannot be scaled live, so a view with a transform other than the
// identity is shown as a snapshot taken when it left the identity, drawn at
// its transformed frame; the live view is hidden meanwhile and comes back
// when the transform returns to the identity. refreshSnapshot() retakes the
// picture from the (hidden) live view; what lies on the snapshot stays.
void setTransform(QWidget *view, const Transform &transform);
Transform transform(const QWidget *view);
void refreshSnapshot(QWidget *view);
// Whether the view is on show as its snapshot: hidden only for its transform.
bool showsSnapshot(const QWidget *view);
// The view's centre in its parent (of its untransformed geometry), and a way
// to move it there.
QPointF center(const QWidget *view);
void setCenter(QWidget *view, QPointF center);
// What the view covers on screen, in its parent: its geometry with the
// transform applied.
QRectF frame(const QWidget *view);
// Where to put widgets that must cover the view and move and scale with it
// (a mask over a shrunken screen): the snapshot while transformed, else the
// view. Children of a snapshot always fill it, and move over to the live view
// when the transform returns to the identity.
QWidget *surface(QWidget *view);

// A soft shadow behind the view (and behind its snapshot), following it.
void setShadow(QWidget *view, double opacity, double radius = 3, QPointF offset = QPointF(0, -3),
               double cornerRadius = 0);

// --- Animating views ----------------------------------------------------------

// One view's targets; unset parts stay as they are.
struct Change
{
    QPointer<QWidget> view;
    std::optional<QRect> frame;
    std::optional<QPointF> center;
    std::optional<double> alpha;
    std::optional<Transform> transform;
};

// Animates the changes together from the views' present state. A view that
// is animated again meanwhile is taken over by the newer animation; the
// older one then completes with false. Runs in the views' own time, without
// a context: it stops when all its views are gone.
QVariantAnimation *animate(double seconds, Curve curve, const QList<Change> &changes,
                           std::function<void(bool finished)> completion = {});

} // namespace Animation
