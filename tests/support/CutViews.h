#pragma once

#include <QList>
#include <QPair>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

class QWidget;

// What a reader would see cut or piled up on a window, as a phone lays its
// views out and a Qt widget tree does not: a child drawn past its parent's
// bounds shows whole on a phone and is clipped here.
namespace lanyu::test {

// One line per fault found among the visible widgets of the window:
// - a child its parent cuts (partly outside the parent's rectangle), unless
//   the parent is a scrolling view or its content: what scrolls is cut by
//   the view on purpose;
// - texts of one parent that overlap, or hint pictures (not their arrows)
//   of a newcomer overlay that overlap;
// - a text that does not fit its label or button and is cut, with no "…"
//   (a wrapping label: a line or more below its bottom edge);
// - what overlaps() finds: a hint or the status bar over a text.
QStringList cutViews(QWidget *window);

// Where the widget's text is drawn, in its own coordinates (empty for a
// widget without text).
QRect drawnTextRect(const QWidget *widget);

// A widget as a fault names it: its class, object name and text.
QString describeWidget(const QWidget *widget);
// A rectangle as a fault names it: "(x,y wxh)".
QString describeRect(const QRect &rect);

// Fails the running test with the faults of cutViews(), the place named.
void expectNothingCut(QWidget *window, const QString &where);

// The phones a layout is checked on: the smallest and the default.
inline const QList<QSize> &checkedPhones()
{
    static const QList<QSize> phones{QSize(320, 480), QSize(375, 667)};
    return phones;
}

// A data row per phone, in the column "screen".
inline void addPhoneRows()
{
    QTest::addColumn<QSize>("screen");
    for (const QSize &phone : checkedPhones())
        QTest::addRow("%dx%d", phone.width(), phone.height()) << phone;
}

// A data row per phone and case: the columns "screen" and `column`.
template <typename T> void addPhoneRows(const char *column, const QList<QPair<const char *, T>> &cases)
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<T>(column);
    for (const QSize &phone : checkedPhones()) {
        for (const auto &[name, value] : cases)
            QTest::addRow("%s, %d wide", name, phone.width()) << phone << value;
    }
}

} // namespace lanyu::test
