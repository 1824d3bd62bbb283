#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QVariantAnimation;
class QWidget;

namespace Animation {

enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };

QEasingCurve easing(Curve curve);

// Calls step(t) with t running from 0 to 1 along the curve over the duration,
// then done(true). A duration of zero or less calls step(1) and done(true) at
// once. Stopping the returned animation calls done(false). When the context
// dies first, nothing more is called.
QVariantAnimation *run(double seconds, const QEasingCurve &curve, QObject *context, std::function<void(double)> step,
                       std::function<void(bool finished)> done = {});

} // namespace Animation
