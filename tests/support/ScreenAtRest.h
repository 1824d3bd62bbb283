#pragma once

#include "ui/hud/TransientView.h"

#include <QAbstractAnimation>
#include <QWidget>

#include <algorithm>

namespace lanyu::test {

// Whether nothing under root moves: no animation it owns runs. A screenshot
// waits for this rather than for a span.
inline bool noAnimationRunsIn(const QObject *root)
{
    const auto animations = root->findChildren<QAbstractAnimation *>();
    return std::none_of(animations.begin(), animations.end(),
                        [](const QAbstractAnimation *a) { return a->state() == QAbstractAnimation::Running; });
}

// Whether no HUD or toast shows under root.
inline bool noHudShownIn(const QWidget *root)
{
    const auto huds = root->findChildren<TransientView *>();
    return std::none_of(huds.begin(), huds.end(), [](const TransientView *v) { return v->isVisible(); });
}

} // namespace lanyu::test
