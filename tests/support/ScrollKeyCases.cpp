/*
 * Builds a data-driven table of scroll key cases and the two helpers a test uses with it: the rows
 * name places, scrollKeyPlace turns a place into a content offset of a given ScrollView, and
 * pressKeys sends a row's keys. The keys travel through the table as ints and are split back into
 * key and modifiers when pressed.
 */
#include "ScrollKeyCases.h"

#include "platform/widgets/ScrollView.h"

#include <QHash>
#include <QTest>
#include <QWindow>

#include <cmath>

namespace lanyu::test {

void addScrollKeyRows()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("to");
    // Each combination is stored as an int through toCombined, so the column can be a QList<int>.
    const auto keys = [](std::initializer_list<QKeyCombination> combinations) {
        QList<int> list;
        for (QKeyCombination key : combinations)
            list.append(key.toCombined());
        return list;
    };
    QTest::newRow("Down") << "top" << keys({Qt::Key_Down}) << "top+line";
    QTest::newRow("Up") << "middle" << keys({Qt::Key_Up}) << "middle-line";
    QTest::newRow("Page Down") << "top" << keys({Qt::Key_PageDown}) << "top+page";
    QTest::newRow("Page Up") << "middle" << keys({Qt::Key_PageUp}) << "middle-page";
    QTest::newRow("Space") << "top" << keys({Qt::Key_Space}) << "top+page";
    QTest::newRow("Shift+Space") << "middle" << keys({Qt::ShiftModifier | Qt::Key_Space}) << "middle-page";
    QTest::newRow("End") << "top" << keys({Qt::Key_End}) << "bottom";
    QTest::newRow("Home") << "middle" << keys({Qt::Key_Home}) << "top";
    // At the bottom Down does nothing, so the Up that follows lands one line above the bottom; the
    // row after checks the same at the top.
    QTest::newRow("Down at the end, then Up") << "bottom" << keys({Qt::Key_Down, Qt::Key_Up}) << "bottom-line";
    QTest::newRow("Page Up at the top, then Down") << "top" << keys({Qt::Key_PageUp, Qt::Key_Down}) << "top+line";
}

qreal scrollKeyPlace(const ScrollView *view, const QString &place)
{
    const qreal top = view->minimumContentOffset().y();
    const qreal bottom = view->maximumContentOffset().y();
    // Rounded to whole pixels: a top of 0 and a bottom of 1001 give 500.5, rounded to 501.
    const qreal middle = std::round((top + bottom) / 2);
    const EdgeInsets inset = view->contentInset();
    const qreal line = ScrollView::kKeyLine;
    // A page is the view's height between its insets less one line; e.g. a height of 800 with
    // insets of 60 and 40 gives 700 less a line.
    const qreal page = view->height() - inset.top - inset.bottom - line;
    const QHash<QString, qreal> places{
        {"top", top},       {"top+line", top + line},       {"top+page", top + page},
        {"middle", middle}, {"middle-line", middle - line}, {"middle-page", middle - page},
        {"bottom", bottom}, {"bottom-line", bottom - line},
    };
    // A name not in the table ends the run, so a misspelt row cannot pass.
    if (!places.contains(place))
        qFatal("no such place: %s", qPrintable(place));
    return places.value(place);
}

void pressKeys(QWidget *window, const QList<int> &keys)
{
    for (int combined : keys) {
        const QKeyCombination key = QKeyCombination::fromCombined(combined);
        // Sent to the window's handle, so the key goes the way a real key press does and reaches
        // whichever widget has focus.
        QTest::keyClick(window->windowHandle(), key.key(), key.keyboardModifiers());
    }
}

} // namespace lanyu::test
