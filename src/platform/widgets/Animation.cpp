#include "platform/widgets/Animation.h"

#include <QVariantAnimation>

namespace Animation {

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
    animation->setDuration(qMax(1, qRound(seconds * 1000)));
    animation->setEasingCurve(curve);
    if (step)
        QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                         [step](const QVariant &v) { step(v.toDouble()); });
    // A stop before the end reports false; the state changes before finished() is sent.
    QObject::connect(animation, &QAbstractAnimation::stateChanged, animation,
                     [animation, done](QAbstractAnimation::State now, QAbstractAnimation::State) {
                         if (now != QAbstractAnimation::Stopped)
                             return;
                         if (done)
                             done(animation->currentTime() >= animation->duration());
                         animation->deleteLater();
                     });
    animation->start();
    return animation;
}

} // namespace Animation
