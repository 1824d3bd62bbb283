/*
 * Turns key presses into vertical scrolling. moveOf maps a key and its modifiers to one of six
 * moves, or to nothing for any other key. isScrollKey only asks whether a key has a move.
 * scrollForKey stops any wheel turn or momentum, works out the new offset from within the resting
 * range, and applies it clamped to that range. keyPressEvent hands keys it does not use to
 * QWidget, so they can reach an enclosing widget.
 */
#include "platform/widgets/ScrollView.h"

#include <QKeyEvent>

#include <algorithm>
#include <optional>

namespace {

enum class KeyMove { LineDown, LineUp, PageDown, PageUp, Top, Bottom };

std::optional<KeyMove> moveOf(const QKeyEvent *key)
{
    // The keypad flag is dropped so that keypad arrows, Page keys, Home and End count as plain
    // keys.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // Space is checked before the plain-key rule because Shift+Space is a valid move (page up);
    // Space with any other modifier gives no move.
    if (key->key() == Qt::Key_Space) {
        if (modifiers == Qt::ShiftModifier)
            return KeyMove::PageUp;
        return modifiers == Qt::NoModifier ? std::optional(KeyMove::PageDown) : std::nullopt;
    }
    // Any other key held with a modifier, such as Ctrl+Down, gives no move.
    if (modifiers != Qt::NoModifier)
        return std::nullopt;
    switch (key->key()) {
    case Qt::Key_Down:
        return KeyMove::LineDown;
    case Qt::Key_Up:
        return KeyMove::LineUp;
    case Qt::Key_PageDown:
        return KeyMove::PageDown;
    case Qt::Key_PageUp:
        return KeyMove::PageUp;
    case Qt::Key_Home:
        return KeyMove::Top;
    case Qt::Key_End:
        return KeyMove::Bottom;
    default:
        return std::nullopt;
    }
}

} // namespace

bool ScrollView::isScrollKey(const QKeyEvent *key)
{
    return moveOf(key).has_value();
}

bool ScrollView::scrollForKey(const QKeyEvent *key)
{
    const std::optional<KeyMove> move = moveOf(key);
    if (!move || !canScroll(Qt::Vertical))
        return false;
    // A wheel turn or a fling under way ends where it stands.
    endWheelGesture();
    stopMotion();
    const qreal top = minimumContentOffset().y();
    const qreal bottom = maximumContentOffset().y();
    // The view height less its insets, less one line of overlap; for example 600 high with a top
    // inset of 64 gives 600-64-0-40 = 496. The floor of kKeyLine keeps a very short view from
    // paging backwards or not at all.
    const qreal page = std::max(kKeyLine, height() - m_inset.top - m_inset.bottom - kKeyLine);
    // From within the range: content pulled past an end moves from that end.
    const qreal from = std::clamp(m_offset.y(), top, bottom);
    qreal to = from;
    switch (*move) {
    case KeyMove::LineDown:
        to = from + kKeyLine;
        break;
    case KeyMove::LineUp:
        to = from - kKeyLine;
        break;
    case KeyMove::PageDown:
        to = from + page;
        break;
    case KeyMove::PageUp:
        to = from - page;
        break;
    case KeyMove::Top:
        to = top;
        break;
    case KeyMove::Bottom:
        to = bottom;
        break;
    }
    // The horizontal offset is kept. A step past an end stops at that end, so LineDown 20 points
    // above the bottom moves only 20.
    applyOffset({m_offset.x(), std::clamp(to, top, bottom)});
    return true;
}

void ScrollView::keyPressEvent(QKeyEvent *event)
{
    // A false result passes the key to QWidget, which hands it on to the parent.
    if (scrollForKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
