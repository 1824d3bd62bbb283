#pragma once

#include "platform/widgets/Label.h"

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;
class QPoint;

// Text set into an image on a worker thread ahead of the first frame. The
// first thread that draws with a font loads its face (each thread its own),
// which for the Chinese collection costs tens of milliseconds; a first frame
// drawn from images made elsewhere does not wait for that.
//
// A text and how it is set; a prepared image is found by all of it.
struct TextSetting
{
    QString text;
    QFont font;
    QColor color;
    QSize size; // points; the text is laid out in (0, 0, size)
    Qt::Alignment alignment;
    qreal devicePixelRatio = 1; // of the screen it is drawn for

    bool operator==(const TextSetting &other) const;
    // The same but for the text.
    bool sameLook(const TextSetting &other) const;
};

namespace PreparedText {

// A text to prepare. When makeText is given, the text is what it returns,
// worked out on the drawing thread first: for text that is slow to work out.
struct Item
{
    Item(TextSetting s, std::function<QString()> make = {})
        : setting(std::move(s))
        , makeText(std::move(make))
    {}
    TextSetting setting;
    std::function<QString()> makeText;
};

// Queues the texts to be drawn on a worker thread. All texts are drawn one
// after another on one thread, in the order they were queued, so that each
// font is loaded once.
void prepare(const QList<Item> &items);

// Draws the text of setting at a point (its top-left) from its prepared image.
// While that image is still being drawn it draws nothing and repaints the
// widget once the image is there. False when nothing was prepared for setting:
// the caller draws the text itself.
bool draw(QPainter &painter, const QPoint &at, const TextSetting &setting, QWidget *widget);

// Waits for every text being drawn. Runs before the application goes away
// (the fonts go with it).
void waitForAll();

} // namespace PreparedText

// A plain-text label that draws its text from a prepared image when one
// matches it exactly (text, font, colour, size, alignment and screen), and
// as any label otherwise.
class PreparedTextLabel : public Label
{
    Q_OBJECT
public:
    explicit PreparedTextLabel(QWidget *parent = nullptr);

    // What the label would draw, as prepared text.
    TextSetting setting() const;
    // The same for text, font, colour, size and alignment given ahead of the
    // label, on the primary screen. A label draws with its class's font.
    static TextSetting settingFor(const QString &text, const QFont &font, const QColor &color, QSize size,
                                  Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent *event) override;
};
