#include "platform/widgets/ScreenKeys.h"

#include "platform/widgets/ScrollView.h"
#include "platform/widgets/WebView.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>

#include <memory>

namespace {

// Points between the places a window is sampled at: fine enough that a
// strip or a small box does not outweigh a list, few enough (some 600 on the
// largest phone) to look up at every key.
constexpr int kSampleStep = 20;

// What the wheel would move at a widget: its nearest scroll view or self-
// scrolling web view, on the way up to the window.
QWidget *movedAt(QWidget *hit, const QWidget *window)
{
    for (QWidget *w = hit; w && w != window; w = w->parentWidget()) {
        if (auto *view = qobject_cast<ScrollView *>(w)) {
            if (view->takesScrollKeys())
                return view;
        } else if (auto *web = qobject_cast<WebView *>(w)) {
            if (web->isScrollEnabled())
                return web->contentHeight() > web->height() ? web : nullptr;
        }
    }
    return nullptr;
}

} // namespace

QWidget *ScreenKeys::targetIn(QWidget *window)
{
    if (!window || !window->isVisible())
        return nullptr;
    QHash<QWidget *, int> hits;
    QWidget *best = nullptr;
    int bestHits = 0;
    for (int y = kSampleStep / 2; y < window->height(); y += kSampleStep) {
        for (int x = kSampleStep / 2; x < window->width(); x += kSampleStep) {
            QWidget *found = movedAt(window->childAt(x, y), window);
            if (!found)
                continue;
            const int count = ++hits[found];
            if (count > bestHits) {
                best = found;
                bestHits = count;
            }
        }
    }
    return best;
}

bool ScreenKeys::route(QWidget *window, const QKeyEvent *key)
{
    if (!ScrollView::isScrollKey(key))
        return false;
    QWidget *target = targetIn(window);
    if (auto *view = qobject_cast<ScrollView *>(target))
        return view->scrollForKey(key);
    auto *web = qobject_cast<WebView *>(target);
    QWidget *surface = web ? web->surface() : nullptr;
    // A page that had the focus and left the key unused is at its end.
    if (!surface || surface->hasFocus())
        return false;
    surface->setFocus(Qt::OtherFocusReason);
    const std::unique_ptr<QKeyEvent> copy(key->clone());
    QCoreApplication::sendEvent(surface, copy.get());
    return true;
}
