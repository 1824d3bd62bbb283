#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;

// What the message HUD and the toast share.
namespace HUDSupport {

// Takes the view off its parent at once and frees it later.
void removeFromSuperview(QWidget *view);

// The direct children of host of type T that are still on it, in stacking
// order (bottom first).
template <typename T> QList<T *> directSubviews(QWidget *host)
{
    QList<T *> found;
    if (!host)
        return found;
    for (QObject *child : host->children()) {
        if (auto *view = qobject_cast<T *>(child))
            found.append(view);
    }
    return found;
}

template <typename T> void removeDirectSubviews(QWidget *host)
{
    for (T *view : directSubviews<T>(host))
        removeFromSuperview(view);
}

// Shrinks the label's font (down to half its size) until its text fits its
// width on one line, or on at most `lines` lines wrapped at its width. A rich
// text's own sizes shrink with it, in proportion.
void shrinkFontToFit(QLabel *label, int lines = 1);

// The width a box needs to show text on one line in the label's font at its
// full size, with `padding` on each side; at least `minimum`, at most
// `maximum` (a longer text then shrinks its font to that width).
int widthToFit(const QLabel *label, const QString &text, int padding, int minimum, int maximum);

// How far a HUD that grows with its text may reach on host: its width less a
// margin on each side, never narrower than the HUD's own width.
int widestOn(const QWidget *host, int ownWidth);

// The HUDs' own dark grey, the same in both themes: it stands out from the
// day theme's light pages and from the night theme's near-black ones.
QColor backgroundColor();

} // namespace HUDSupport
