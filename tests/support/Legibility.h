#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

// Whether a reader can read what a window shows. Every visible text is taken
// in the colour its widget paints it (a label's, each colour of a rich text
// and its links, a button's title, each segment's title of a segmented
// control, a field's or a text view's text or, while it is empty, its
// placeholder, a newcomer guide's hint picture in the colour of its
// strokes), as seen through the see-through layers over it (the night
// veil), against the ground under it: the window drawn without its texts
// (under a hint, the guide's shade or a window it leaves lit).
// Anti-aliased edges never count, so small text is judged as drawn.
namespace lanyu::test {

constexpr double kTextContrast = 4.5;
constexpr double kPlaceholderContrast = 3.0;

struct ShownText
{
    QString where; // object names from the window down, "/"-separated
    QString text;
    QColor colour; // as seen
    QColor ground; // the ground at the contrast that nine tenths of it reach
    double contrast = 21;
    double needed = kTextContrast;

    bool legible() const { return contrast >= needed; }
    QString describe() const;
};

// Every text a reader sees in window now: on top where it is drawn (under
// nothing but see-through layers), not clipped away, not faded out.
QList<ShownText> shownTexts(QWidget *window);

// A text whose colour is kept as the phone app drew it, and why: the
// widget's object name and the colour it keeps.
struct KeptColour
{
    const char *objectName;
    QRgb colour;
    const char *reason;
};

// A colour that widget paints, as the reader sees it through the
// see-through layers over the widget (for what draws its own text, such as
// a web page).
QColor asSeen(QWidget *window, QWidget *widget, const QColor &colour);

// The texts below the contrast they need, short of those kept.
QList<ShownText> illegibleTexts(const QList<ShownText> &texts, const QList<KeptColour> &kept = {});

// The day texts whose colours the app keeps from the phone app.
const QList<KeptColour> &keptDayColours();

// Fails the running test with every text that falls short in the current
// theme (by day short of keptDayColours()). screen names the screen in the
// message.
void expectLegible(const QList<ShownText> &texts, const QString &screen);
void expectLegible(QWidget *window, const QString &screen);

} // namespace lanyu::test
