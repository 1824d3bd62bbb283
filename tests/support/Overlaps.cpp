#include "support/Overlaps.h"

#include "support/CutViews.h"
#include "ui/guide/NGNewcomerGuide.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>

namespace lanyu::test {

namespace {

// A pixel counts as drawn from this opacity on: the faint edge of an
// antialiased glyph does not.
constexpr int kInkAlpha = 48;

QRect inRoot(const QWidget *widget, const QWidget *root, const QRect &rect)
{
    return rect.translated(widget->mapTo(root, QPoint(0, 0)));
}

// The part of the widget's rectangle that its views let show, in the
// root's coordinates: every view that holds it cuts it, and so does a mask.
QRect shownRect(const QWidget *widget, const QWidget *root)
{
    QRect shown = root->rect();
    for (const QWidget *view = widget; view && view != root; view = view->parentWidget()) {
        shown &= inRoot(view, root, view->rect());
        if (!view->mask().isEmpty())
            shown &= inRoot(view, root, view->mask().boundingRect());
    }
    return shown;
}

// Whether the widget paints the point (its own coordinates) opaquely
// itself, its children aside.
bool paintsOpaqueAt(QWidget *widget, QPoint point)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::transparent);
    widget->render(&pixel, QPoint(), QRegion(QRect(point, QSize(1, 1))), QWidget::RenderFlags());
    return qAlpha(pixel.pixel(0, 0)) == 255;
}

enum class Sight { Shown, Hidden, Missed };

// Walks what the widget and its children paint at the point, the last
// painted first, down to the target (shown) or to something painted after
// it that hides the point (a layer that tints, such as the night veil or a
// transparent cover, hides nothing). `skip` names what does not count.
Sight sight(QWidget *widget, QPoint point, const QWidget *target, const std::function<bool(const QWidget *)> &skip)
{
    const QObjectList &children = widget->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        if (!child || child->isWindow() || child->isHidden() || skip(child))
            continue;
        const QPoint inChild = point - child->pos();
        if (!child->rect().contains(inChild) || (!child->mask().isEmpty() && !child->mask().contains(inChild)))
            continue;
        const Sight found = sight(child, inChild, target, skip);
        if (found != Sight::Missed)
            return found;
    }
    if (widget == target)
        return Sight::Shown;
    return paintsOpaqueAt(widget, point) ? Sight::Hidden : Sight::Missed;
}

// Whether the widget shows at the point (root coordinates) with nothing but
// what `skip` names painted over it there.
bool onTopAt(QWidget *widget, QWidget *root, QPoint point, const std::function<bool(const QWidget *)> &skip)
{
    return sight(root, point, widget, skip) == Sight::Shown;
}

// Where a text widget draws its text within `near` (both in the root's
// coordinates), as far as it shows.
QRect textInk(QWidget *widget, QWidget *root, const QRect &near)
{
    const QRect text = inRoot(widget, root, drawnTextRect(widget)) & shownRect(widget, root);
    if ((text & near).isEmpty())
        return {};
    return inRoot(widget, root, inkRect(widget, drawnTextRect(widget))) & text;
}

QRect captionInk(QWidget *caption, QWidget *root)
{
    return inRoot(caption, root, inkRect(caption, caption->rect())) & shownRect(caption, root);
}

} // namespace

bool isGuideCaption(const QWidget *widget)
{
    return qobject_cast<const NGNewcomerGuide *>(widget->parentWidget()) &&
           !widget->objectName().endsWith(QLatin1String("_arrow"));
}

QRect inkRect(QWidget *widget, const QRect &area)
{
    const QRect within = area & widget->rect();
    if (within.isEmpty())
        return {};
    QImage picture(widget->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Without the window's background and without the children.
    widget->render(&picture, QPoint(), QRegion(within), QWidget::RenderFlags());
    int left = within.right() + 1;
    int right = within.left() - 1;
    int top = within.bottom() + 1;
    int bottom = within.top() - 1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) {
            if (qAlpha(line[x]) < kInkAlpha)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    if (left > right)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QStringList overlaps(QWidget *window)
{
    QStringList found;
    QList<QWidget *> texts;
    QList<QWidget *> captions;
    QList<QWidget *> guides;
    QWidget *statusBar = nullptr;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->isWindow() || !widget->isVisibleTo(window) || widget->size().isEmpty())
            continue;
        if (widget->parentWidget() == window && widget->objectName() == QLatin1String("statusBar"))
            statusBar = widget;
        else if (qobject_cast<NGNewcomerGuide *>(widget))
            guides << widget;
        else if (isGuideCaption(widget))
            captions << widget;
        else if (!drawnTextRect(widget).isEmpty())
            texts << widget;
    }
    const auto inside = [](const QWidget *widget, const QList<QWidget *> &views) {
        for (const QWidget *view : views) {
            if (view == widget || view->isAncestorOf(widget))
                return true;
        }
        return false;
    };

    // A caption is meant to be read over the veil, not through a text of the
    // screen it points at.
    for (QWidget *caption : std::as_const(captions)) {
        const QRect ink = captionInk(caption, window);
        if (ink.isEmpty())
            continue;
        QWidget *guide = caption->parentWidget();
        const auto overGuide = [guide, statusBar](const QWidget *w) { return w == guide || w == statusBar; };
        for (QWidget *text : std::as_const(texts)) {
            if (inside(text, guides))
                continue;
            const QRect under = textInk(text, window, ink);
            const QRect common = ink & under;
            if (common.isEmpty() || !onTopAt(text, window, common.center(), overGuide))
                continue;
            found << QStringLiteral("the hint %1 %2 is drawn over %3 %4")
                         .arg(describeWidget(caption), describeRect(ink), describeWidget(text), describeRect(under));
        }
    }

    // The status bar prints its clock, signal and battery over whatever
    // reaches its band.
    if (!statusBar)
        return found;
    const QRect band = inRoot(statusBar, window, statusBar->rect());
    const auto overBar = [statusBar](const QWidget *w) { return w == statusBar; };
    for (QWidget *text : texts + captions) {
        const QRect ink = isGuideCaption(text) ? captionInk(text, window) : textInk(text, window, band);
        const QRect common = ink & band;
        if (common.isEmpty() || !onTopAt(text, window, common.center(), overBar))
            continue;
        found << QStringLiteral("%1 %2 is drawn under the status bar %3")
                     .arg(describeWidget(text), describeRect(ink), describeRect(band));
    }
    return found;
}

} // namespace lanyu::test
