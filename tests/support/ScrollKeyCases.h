#pragma once

#include <QList>
#include <QString>

class QWidget;
class ScrollView;

// A table of scroll keys for a screen's test: each row names where the
// screen's scroll view starts, the keys pressed, and where it ends, as
// places of that view ("top", "top+line", "middle-page", "bottom"...): a
// line is ScrollView::kKeyLine, a page the height between its insets less a
// line, the ends its resting range's. The view must be more than two pages
// long.
namespace lanyu::test {

// Adds the columns "from", "keys" (QKeyCombination::toCombined()) and "to",
// and the rows.
void addScrollKeyRows();
// The offset that a row's place names on `view`.
qreal scrollKeyPlace(const ScrollView *view, const QString &place);
// Presses the keys through the window system, as a keyboard does.
void pressKeys(QWidget *window, const QList<int> &keys);

} // namespace lanyu::test
