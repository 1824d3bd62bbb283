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
// width on one line, or its box on `lines` wrapped lines.
void shrinkFontToFit(QLabel *label, int lines = 1);

// The HUDs' own dark grey, the same in both themes: it stands out from the
// day theme's light pages and from the night theme's near-black ones.
QColor backgroundColor();

// A white label of the given pixel size, centred.
QLabel *makeLabel(QWidget *parent, const QString &objectName, int pixelSize, bool bold = false);

} // namespace HUDSupport
