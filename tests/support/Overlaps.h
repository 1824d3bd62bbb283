#pragma once

#include <QRect>
#include <QStringList>

class QWidget;

// What is drawn over a text a reader should read, across the whole window
// rather than among the children of one parent: texts of different screens
// and layers meet only there.
namespace lanyu::test {

// One line per fault among the visible widgets of the window:
// - a hint picture (not its arrow) of a newcomer overlay whose drawing
//   meets the drawing of a text of the screen below the overlay;
// - a text of the screen drawn in the band of the window's status bar,
//   where the clock, the signal and the battery print over it.
// A text counts where it shows: inside every view that holds it (their
// masks too) and under no other view but the overlay or the status bar.
QStringList overlaps(QWidget *window);

// Whether the widget is a hint picture of a newcomer overlay that a reader
// reads (its arrows are not).
bool isGuideCaption(const QWidget *widget);

// Where the widget draws anything within `area` (its own coordinates): the
// bounding box of the pixels it paints itself, without its children (empty
// when it paints none there).
QRect inkRect(QWidget *widget, const QRect &area);

} // namespace lanyu::test
