/*
 * Gives views a scale-and-shift transform, an alpha and a soft shadow, and animates them. The
 * state lives in an Extras object, found by name among each view's direct children. It watches the
 * view's moves, resizes and visibility, and it repositions the view's Snapshot (drawn in the live
 * view's place while transformed) and its ShadowView, both siblings of the view. animate() records
 * each view's starting state, stops any older animation on those views and drives the setters
 * through run(), a QVariantAnimation that goes from 0 to 1.
 */
#include "platform/widgets/Animation.h"

#include "platform/widgets/Drawing.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QtMath>

namespace Animation {

// Curve::EaseInOut, and any value outside the listed cases, falls through to InOutQuad after the
// switch.
QEasingCurve easing(Curve curve)
{
    switch (curve) {
    case Curve::EaseIn:
        return QEasingCurve::InQuad;
    case Curve::EaseOut:
        return QEasingCurve::OutQuad;
    case Curve::Linear:
        return QEasingCurve::Linear;
    case Curve::EaseInOut:
        break;
    }
    return QEasingCurve::InOutQuad;
}

QVariantAnimation *run(double seconds, const QEasingCurve &curve, QObject *context, std::function<void(double)> step,
                       std::function<void(bool finished)> done)
{
    if (seconds <= 0) {
        if (step)
            step(1.0);
        if (done)
            done(true);
        return nullptr;
    }
    auto *animation = new QVariantAnimation(context);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // The duration is in milliseconds and is at least 1: 0.0004 s rounds to 0 and is raised to 1.
    animation->setDuration(qMax(1, qRound(seconds * 1000)));
    animation->setEasingCurve(curve);
    if (step)
        QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                         [step = std::move(step)](const QVariant &v) { step(v.toDouble()); });
    // A stop before the end reports false; the state changes before finished() is sent.
    // A running animation also reports a stop from its destructor, which runs
    // when its context is destroyed: by then the context's guard is clear.
    const QPointer<QObject> guard(context);
    QObject::connect(animation, &QAbstractAnimation::stateChanged, animation,
                     [animation, done = std::move(done), guard,
                      owned = context != nullptr](QAbstractAnimation::State now, QAbstractAnimation::State) {
                         if (now != QAbstractAnimation::Stopped)
                             return;
                         // With a context, done runs only while that context lives; with no
                         // context, owned is false and done always runs. Finished means the clock
                         // reached the end, so a stop halfway reports false.
                         if (done && (guard || !owned))
                             done(animation->currentTime() >= animation->duration());
                         // Each run deletes its own animation once it stops, so a returned pointer
                         // is good only until then.
                         animation->deleteLater();
                     });
    animation->start();
    return animation;
}

namespace {

// The scaled picture of a transformed view, in the view's place. While the
// picture changes size (a drag, an animation) it is drawn with the fast
// transform, which costs little per frame; once its size has stayed put for
// a moment it is scaled smoothly, once, and that picture is reused.
class Snapshot : public QWidget
{
public:
    // How long the target size must stay put before the smooth rescale is drawn.
    static constexpr int SettleMs = 120;

    Snapshot(QWidget *parent, const QPixmap &picture)
        : QWidget(parent)
        , m_picture(picture)
    {
        setObjectName(QStringLiteral("transformSnapshot"));
        m_settle.setSingleShot(true);
        m_settle.setInterval(SettleMs);
        QObject::connect(&m_settle, &QTimer::timeout, this, [this] { update(); });
    }
    double opacity = 1;

    void setPicture(const QPixmap &picture)
    {
        m_picture = picture;
        m_scaled = QPixmap();
        update();
    }
    // Where the picture goes, in this widget.
    void setTarget(const QRectF &target)
    {
        // Only a change of size drops the cached picture and restarts the settle timer; a move
        // keeps both.
        if (target.size() != m_target.size()) {
            m_scaled = QPixmap();
            m_settle.start();
        }
        m_target = target;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setOpacity(opacity);
        // While still settling, each paint draws the whole picture into the target rectangle
        // without smoothing.
        if (m_settle.isActive()) {
            p.drawPixmap(m_target, m_picture, m_picture.rect());
            return;
        }
        const double ratio = m_picture.devicePixelRatio();
        // The target in device pixels: a 160 x 284 target at ratio 2 scales the picture once to
        // 320 x 568, and that result is reused until the size or the picture changes.
        const QSize pixels = (m_target.size() * ratio).toSize();
        if (m_scaled.isNull() && !pixels.isEmpty()) {
            m_scaled = m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_scaled.setDevicePixelRatio(ratio);
        }
        p.drawPixmap(m_target.topLeft(), m_scaled);
    }
    void resizeEvent(QResizeEvent *) override { fillWithChildren(); }
    void childEvent(QChildEvent *event) override
    {
        QWidget::childEvent(event);
        // Children fill the snapshot from when they show.
        if (event->type() == QEvent::ChildAdded)
            event->child()->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only direct children are refitted; the filter stays on a child after it leaves, so this
        // check skips it.
        if (event->type() == QEvent::Show && watched->parent() == this)
            static_cast<QWidget *>(watched)->setGeometry(rect());
        return false;
    }

private:
    void fillWithChildren()
    {
        for (QObject *o : children())
            if (o->isWidgetType())
                static_cast<QWidget *>(o)->setGeometry(rect());
    }

    QPixmap m_picture;
    QPixmap m_scaled; // the picture smoothly scaled to the target, once at rest
    QRectF m_target;
    QTimer m_settle;
};

class ShadowView : public QWidget
{
public:
    explicit ShadowView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("viewShadow"));
        // Clicks pass through the shadow to whatever lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    Drawing::Shadow shadow;
    double cornerRadius = 0;
    QRectF shape; // in this widget

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Drawing::paintShadow(p, shape, shadow, cornerRadius);
    }
};

// What the platform keeps beside a view: its transform, snapshot, shadow
// and running animation. A child of the view, so it goes with it.
class Extras : public QObject
{
public:
    static constexpr const char *Name = "_lanyuViewExtras";
    static Extras *of(const QWidget *view)
    {
        // Found by name: without a meta-object of its own, a typed search would match any child.
        return view ? static_cast<Extras *>(view->findChild<QObject *>(QLatin1String(Name), Qt::FindDirectChildrenOnly))
                    : nullptr;
    }
    static Extras *ensure(QWidget *view)
    {
        Extras *e = of(view);
        if (!e) {
            e = new Extras(view);
            // From now on the Extras watches its view; eventFilter shows what each event changes.
            view->installEventFilter(e);
        }
        return e;
    }
    ~Extras() override
    {
        // The snapshot and the shadow are children of the view's parent, not of the view, so
        // without this they would outlive it.
        delete snapshot.data();
        delete shadow.data();
    }

    QWidget *view() const { return static_cast<QWidget *>(parent()); }

    void update()
    {
        QWidget *v = view();
        const QRectF f = frame(v);
        if (snapshot) {
            // The snapshot widget covers whole points while the target keeps the fraction: a frame
            // at (10.5, 20.25) sized 100 x 50 gives a box at (10, 20) sized 101 x 51 and a target
            // at (0.5, 0.25).
            const QRect box = f.toAlignedRect();
            snapshot->setTarget(f.translated(-box.topLeft()));
            snapshot->opacity = alphaValue;
            // The snapshot follows the view into a new parent, as it must stay the view's sibling.
            if (snapshot->parentWidget() != v->parentWidget())
                snapshot->setParent(v->parentWidget());
            snapshot->setGeometry(box);
            snapshot->update();
        }
        if (shadow) {
            // Room around the frame for the blur and the offset: radius 3 with offset (0, -3)
            // gives 3 * 2 + 2 + 3 = 11 points on each side.
            const double reach = shadow->shadow.radius * 2 + 2 +
                                 qMax(std::abs(shadow->shadow.offset.x()), std::abs(shadow->shadow.offset.y()));
            const QRect box = f.adjusted(-reach, -reach, reach, reach).toAlignedRect();
            if (shadow->parentWidget() != v->parentWidget())
                shadow->setParent(v->parentWidget());
            shadow->shape = f.translated(-box.topLeft());
            shadow->setGeometry(box);
            // A hidden live view still casts its shadow while a snapshot exists to stand in for
            // it.
            shadow->setVisible(shadow->shadow.opacity > 0 && (v->isVisible() || snapshot) && v->parentWidget());
            // Restacked on every update so the shadow stays just beneath the view.
            shadow->stackUnder(v);
            shadow->update();
        }
    }

    double scale = 1;
    QPointF translation;
    double alphaValue = 1;
    // Widgets sit on whole points; a centre between them keeps its fraction here.
    QPointF fraction;
    // setCenter sets this around its own move, so that move does not clear the fraction it is
    // about to store.
    bool placing = false;
    QPointer<Snapshot> snapshot;
    QPointer<ShadowView> shadow;
    // Whether the live view was visible when the snapshot replaced it; only then is it shown again
    // on the return to the identity.
    bool liveWasVisible = false;
    QPointer<QVariantAnimation> animation;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent()) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
                // A move or resize from elsewhere lands on whole points, so the old fraction no
                // longer applies.
                if (!placing)
                    fraction = {};
                update();
                break;
            case QEvent::ParentChange:
            case QEvent::Show:
            case QEvent::Hide:
                update();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    explicit Extras(QWidget *view)
        : QObject(view)
    {
        setObjectName(QLatin1String(Name));
    }
};

double lerp(double a, double b, double t)
{
    // lerp(10, 20, 0.25) gives 12.5.
    return a + (b - a) * t;
}

} // namespace

void setAlpha(QWidget *view, double value)
{
    if (!view)
        return;
    // Clamped, so 1.5 is stored as 1 and -0.2 as 0.
    value = qBound(0.0, value, 1.0);
    Extras *e = Extras::ensure(view);
    e->alphaValue = value;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    // A fully opaque view drops the effect and paints as usual.
    if (value >= 1.0) {
        if (effect)
            view->setGraphicsEffect(nullptr);
    } else {
        if (!effect) {
            effect = new QGraphicsOpacityEffect(view);
            view->setGraphicsEffect(effect);
        }
        effect->setOpacity(value);
    }
    e->update();
}

double alpha(const QWidget *view)
{
    const Extras *e = Extras::of(view);
    return e ? e->alphaValue : 1.0;
}

void setTransform(QWidget *view, const Transform &t)
{
    if (!view)
        return;
    Extras *e = Extras::ensure(view);
    e->scale = t.scale;
    e->translation = t.translation;
    // The snapshot's children are moved off before it is deleted, since deleting it would delete
    // them with it.
    if (t.isIdentity()) {
        if (Snapshot *snap = e->snapshot) {
            // Whatever was put on the snapshot carries on over the live view.
            for (QObject *o : snap->children()) {
                if (!o->isWidgetType())
                    continue;
                auto *child = static_cast<QWidget *>(o);
                child->setParent(view);
                child->setGeometry(view->rect());
                child->show();
            }
            delete snap;
            if (e->liveWasVisible)
                view->show();
        }
    } else if (!e->snapshot && view->parentWidget()) {
        // Read before hide(), so a view hidden on purpose stays hidden under its snapshot and
        // after the transform ends. A view without a parent gets no snapshot and only stores its
        // transform. While a snapshot exists, a further transform only moves and resizes it
        // through update().
        e->liveWasVisible = view->isVisibleTo(view->parentWidget());
        auto *snap = new Snapshot(view->parentWidget(), view->grab());
        e->snapshot = snap;
        // Just above the view, so that what goes under the view goes under it too.
        snap->stackUnder(view);
        // Together with the line before, this leaves the snapshot directly above the view in
        // sibling order.
        view->stackUnder(snap);
        snap->setVisible(e->liveWasVisible);
        view->hide();
    }
    e->update();
}

Transform transform(const QWidget *view)
{
    const Extras *e = Extras::of(view);
    return e ? Transform{e->scale, e->translation} : Transform{};
}

void refreshSnapshot(QWidget *view)
{
    Extras *e = Extras::of(view);
    if (e && e->snapshot)
        e->snapshot->setPicture(view->grab());
}

bool showsSnapshot(const QWidget *view)
{
    const Extras *e = Extras::of(view);
    return e && e->snapshot && e->liveWasVisible;
}

QPointF center(const QWidget *view)
{
    const Extras *e = Extras::of(view);
    return QRectF(view->geometry()).center() + (e ? e->fraction : QPointF());
}

void setCenter(QWidget *view, QPointF c)
{
    Extras *e = Extras::ensure(view);
    // Example: centre (100.3, 50) for a 41 x 20 view gives a top-left of (79.8, 40), a move to
    // (79, 40) and a fraction of (0.8, 0); center() then returns (99.5, 50) + (0.8, 0).
    const QPointF topLeft = c - QPointF(view->width() / 2.0, view->height() / 2.0);
    const QPoint whole(qFloor(topLeft.x()), qFloor(topLeft.y()));
    e->placing = true;
    view->move(whole);
    e->placing = false;
    e->fraction = topLeft - QPointF(whole);
    e->update();
}

QRectF frame(const QWidget *view)
{
    if (!view)
        return {};
    const Transform t = transform(view);
    const QSizeF s = QSizeF(view->size()) * t.scale;
    // Example: a 100 x 50 view centred at (60, 45) with scale 0.5 and shift (10, 0) covers 50 x 25
    // starting at (45, 32.5).
    return QRectF(center(view) - QPointF(s.width() / 2, s.height() / 2) + t.translation, s);
}

QWidget *surface(QWidget *view)
{
    const Extras *e = Extras::of(view);
    return e && e->snapshot ? static_cast<QWidget *>(e->snapshot.data()) : view;
}

void setShadow(QWidget *view, double opacity, double radius, QPointF offset, double cornerRadius)
{
    if (!view)
        return;
    Extras *e = Extras::ensure(view);
    // Only a view with a parent gets a shadow widget, since the shadow sits among the view's
    // siblings; later calls reuse it.
    if (!e->shadow && view->parentWidget())
        e->shadow = new ShadowView(view->parentWidget());
    if (e->shadow) {
        e->shadow->shadow = Drawing::Shadow{Qt::black, opacity, radius, offset};
        e->shadow->cornerRadius = cornerRadius;
    }
    e->update();
}

QVariantAnimation *animate(double seconds, Curve curve, const QList<Change> &changes,
                           std::function<void(bool finished)> completion)
{
    struct Track
    {
        Change target;
        QRect frame;
        QPointF center;
        double alpha;
        Transform transform;
    };
    QList<Track> tracks;
    for (const Change &c : changes) {
        if (!c.view)
            continue;
        // Stopping the older animation halts every view it was moving, not only this one, and its
        // completion gets false.
        if (Extras *e = Extras::of(c.view); e && e->animation) {
            QVariantAnimation *older = e->animation;
            e->animation = nullptr;
            older->stop(); // completes it with false
        }
        // The starting state is read after the older animation has stopped, so the new one picks
        // up where the older one left the view.
        tracks.append({c, c.view->geometry(), center(c.view), alpha(c.view), transform(c.view)});
    }
    auto step = [tracks](double p) {
        for (const Track &t : tracks) {
            QWidget *v = t.target.view;
            if (!v)
                continue;
            // Each component is interpolated and rounded on its own: x going from 0 to 10 is 2.5
            // at p = 0.25, which is set as 3.
            if (t.target.frame) {
                const QRect &a = t.frame, &b = *t.target.frame;
                v->setGeometry(qRound(lerp(a.x(), b.x(), p)), qRound(lerp(a.y(), b.y(), p)),
                               qRound(lerp(a.width(), b.width(), p)), qRound(lerp(a.height(), b.height(), p)));
            }
            if (t.target.center)
                setCenter(v, t.center + (*t.target.center - t.center) * p);
            if (t.target.alpha)
                setAlpha(v, lerp(t.alpha, *t.target.alpha, p));
            if (t.target.transform) {
                const Transform &b = *t.target.transform;
                setTransform(
                    v, p >= 1.0 ? b
                                : Transform{lerp(t.transform.scale, b.scale, p),
                                            t.transform.translation + (b.translation - t.transform.translation) * p});
            }
        }
    };
    // With qApp as the context, the completion stays callable for the app's whole life. With zero
    // seconds, step(1) and the completion run here and null comes back.
    QVariantAnimation *animation = run(seconds, easing(curve), qApp, step, std::move(completion));
    if (animation)
        for (const Track &t : tracks)
            Extras::ensure(t.target.view)->animation = animation;
    return animation;
}

} // namespace Animation
