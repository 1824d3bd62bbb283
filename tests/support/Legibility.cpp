/*
 * Judges whether each visible text in a window can be read. textsOf turns widgets into TextWidget
 * records whose strokes pair a colour with the box it is drawn in, and groundWithoutTexts grabs
 * the window once with those texts blanked, so the pixels read are the ground around the letters.
 * For each stroke, overlayOf sorts what is painted above into even see-through veils and hiding
 * paint, and contrastOn takes the contrast that nine tenths of the unhidden ground reach.
 * illegibleTexts and expectLegible compare each result with what it needs.
 */
#include "support/Legibility.h"

#include "platform/widgets/Controls.h"
#include "platform/widgets/GradientLabel.h"
#include "support/Contrast.h"
#include "support/Overlaps.h"
#include "ui/theme/BSThemeManager.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <functional>
#include <optional>

namespace lanyu::test {

namespace {

// One colour of a widget's text and the box it is drawn in (widget
// coordinates).
struct Stroke
{
    QColor colour;
    QRect box;
};

// One widget's text as found: text is what the report shows, strokes are the colours judged in
// their boxes (a text may have several), and needed is the contrast it must reach.
struct TextWidget
{
    QWidget *widget = nullptr;
    QString text;
    QList<Stroke> strokes;
    double needed = kTextContrast;
};

// Places size in within as alignment says, mirrored for right-to-left layouts, and clips to
// within: a 100x20 text centred in a 60x40 rect lands at x -20..79, y 10..29 and is judged only on
// x 0..59.
QRect aligned(const QWidget *widget, Qt::Alignment alignment, QSize size, const QRect &within)
{
    return QStyle::alignedRect(widget->layoutDirection(), QStyle::visualAlignment(widget->layoutDirection(), alignment),
                               size, within) &
           within;
}

// Follows QLabel's own choice: RichText always, AutoText only when Qt::mightBeRichText says so;
// any other format is measured as one plain run.
bool isRich(const QLabel *label)
{
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// Labels that stand in for a field's placeholder, shown while it is empty.
bool isPlaceholder(const QLabel *label)
{
    return label->objectName() == QLatin1String("placeHolderLabel");
}

// Plain labels give one stroke in the foreground role's colour, boxed by font metrics inside the
// contents rect less the margin. Rich labels are laid out in a QTextDocument with the label's
// font, and each non-blank fragment gives a stroke in its own colour.
std::optional<TextWidget> labelText(QLabel *label)
{
    if (label->text().trimmed().isEmpty())
        return std::nullopt;
    TextWidget found{label, label->text(), {}, isPlaceholder(label) ? kPlaceholderContrast : kTextContrast};
    const int margin = label->margin();
    const QRect inside = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const QColor plain = label->palette().color(label->foregroundRole());
    if (!isRich(label)) {
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        found.strokes << Stroke{plain, label->fontMetrics().boundingRect(inside, flags, label->text()) & inside};
        return found;
    }
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    document.setHtml(label->text());
    if (label->wordWrap())
        document.setTextWidth(inside.width());
    const QRect box = aligned(label, label->alignment(), document.size().toSize(), inside);
    found.text = document.toPlainText();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Whitespace-only runs have no letters to read.
            if (fragment.text().trimmed().isEmpty())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            QColor colour = plain;
            // An explicit foreground wins; an anchor without one is drawn in the palette's Link
            // colour; the rest keep the label's colour.
            if (format.foreground().style() != Qt::NoBrush)
                colour = format.foreground().color();
            else if (format.isAnchor())
                colour = label->palette().color(QPalette::Link);
            // Fragments are not placed one by one: each colour is judged over the whole text box,
            // and repeated colours are dropped in shownTexts.
            found.strokes << Stroke{colour, box};
        }
    }
    return found;
}

std::optional<TextWidget> buttonText(QAbstractButton *button)
{
    if (button->text().trimmed().isEmpty())
        return std::nullopt;
    const QSize size = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    return TextWidget{button,
                      button->text(),
                      {Stroke{button->palette().color(button->foregroundRole()),
                              aligned(button, Qt::AlignCenter, size, button->rect())}},
                      kTextContrast};
}

// A field's text, or its placeholder while it is empty.
std::optional<TextWidget> fieldText(QLineEdit *field)
{
    // A non-empty field is measured by displayText(), so a password field's mask is what gets
    // measured; an empty one by its placeholder, in the PlaceholderText colour and against
    // kPlaceholderContrast.
    const bool empty = field->text().isEmpty();
    const QString shown = empty ? field->placeholderText() : field->displayText();
    if (shown.trimmed().isEmpty())
        return std::nullopt;
    const QMargins margins = field->textMargins();
    const QRect inside = field->contentsRect().marginsRemoved(margins);
    const QSize size = field->fontMetrics().size(Qt::TextSingleLine, shown);
    return TextWidget{field,
                      shown,
                      {Stroke{field->palette().color(empty ? QPalette::PlaceholderText : QPalette::Text),
                              aligned(field, field->alignment(), size, inside)}},
                      empty ? kPlaceholderContrast : kTextContrast};
}

// Serves plain and rich text edits alike: the text wraps from the top-left of the viewport inset 4
// pixels a side, so a viewport at 1,1 sized 200x100 gives 5,5 sized 192x92.
std::optional<TextWidget> textViewText(QAbstractScrollArea *view, const QString &text, const QString &placeholder)
{
    const bool empty = text.isEmpty();
    const QString shown = empty ? placeholder : text;
    if (shown.trimmed().isEmpty())
        return std::nullopt;
    QWidget *area = view->viewport();
    const QRect inside = area->geometry().adjusted(4, 4, -4, -4);
    const QRect box = view->fontMetrics().boundingRect(inside, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    return TextWidget{view,
                      shown,
                      {Stroke{view->palette().color(empty ? QPalette::PlaceholderText : QPalette::Text), box & inside}},
                      empty ? kPlaceholderContrast : kTextContrast};
}

// A label whose colours meet at a split shows each colour on its own side.
std::optional<TextWidget> gradientText(GradientLabel *label)
{
    // With start and end at one point, or a single colour, the text splits at startPoint().x()
    // times the width: at 0.5 on a 120-wide label, letters left of 60 take the first colour and
    // the rest the second (or the first when there is none). A split at 0 leaves the left stroke
    // empty for shownTexts to skip. Otherwise each colour is judged over the whole box.
    const QList<QColor> colours = label->colors();
    if (label->text().trimmed().isEmpty() || colours.isEmpty())
        return std::nullopt;
    const QRect box =
        label->fontMetrics().boundingRect(label->rect(), int(label->alignment()), label->text()) & label->rect();
    TextWidget found{label, label->text(), {}, kTextContrast};
    if (label->startPoint() == label->endPoint() || colours.size() == 1) {
        const int split = qRound(label->startPoint().x() * label->width());
        found.strokes << Stroke{colours.first(), box & QRect(0, 0, split, label->height())};
        found.strokes << Stroke{colours.value(1, colours.first()),
                                box & QRect(split, 0, label->width(), label->height())};
    } else {
        for (const QColor &colour : colours)
            found.strokes << Stroke{colour, box};
    }
    return found;
}

// A segmented control paints its titles itself: each segment's title on its
// own segment, in the colour of a selected or an unselected one.
QList<TextWidget> segmentTexts(SegmentedControl *control)
{
    // One entry per segment, each carrying the control as its widget so groundWithoutTexts blanks
    // the control once; a title is measured in the font of its own state and centred in
    // segmentRect(i).
    QList<TextWidget> found;
    for (int i = 0; i < control->numberOfSegments(); ++i) {
        const QString title = control->items().at(i);
        if (title.trimmed().isEmpty())
            continue;
        const bool selected = i == control->selectedSegmentIndex();
        const QSize size = QFontMetrics(control->titleFont(selected)).size(Qt::TextSingleLine, title);
        found << TextWidget{
            control,
            title,
            {Stroke{control->titleColor(selected), aligned(control, Qt::AlignCenter, size, control->segmentRect(i))}},
            kTextContrast};
    }
    return found;
}

// A guide's hint is lettering drawn in a picture: read in the colour of
// its solid strokes, over whatever the guide leaves under it (its shade or
// one of its lit windows).
std::optional<TextWidget> captionText(QWidget *caption)
{
    const QRect ink = inkRect(caption, caption->rect());
    // With nothing inked there is nothing to read.
    if (ink.isEmpty())
        return std::nullopt;
    QImage picture(caption->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    caption->render(&picture, QPoint(), QRegion(caption->rect()), QWidget::RenderFlags());
    // The most opaque pixels are the strokes' insides: their commonest colour.
    int solid = 0;
    QHash<QRgb, int> counts;
    // Counts reset whenever a more opaque pixel appears, so only the highest alpha counts: alphas
    // 128, 255, 255, 200 in colours A, B, B, C leave B with 2. Alpha 0 pixels match the starting
    // level, so counts is never empty over a non-empty ink rect.
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        for (int x = ink.left(); x <= ink.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAlpha(pixel) > solid) {
                solid = qAlpha(pixel);
                counts.clear();
            }
            if (qAlpha(pixel) == solid)
                ++counts[qUnpremultiply(pixel)];
        }
    }
    // QHash iterators compare by value, so this picks the colour counted most; key() is that
    // colour.
    const auto commonest = std::max_element(counts.cbegin(), counts.cend());
    return TextWidget{caption, caption->objectName(), {Stroke{QColor::fromRgba(commonest.key()), ink}}, kTextContrast};
}

// Guide captions are tested before the type checks, so one is read as a picture whatever class it
// has; widgets of no listed kind yield nothing.
std::optional<TextWidget> textOf(QWidget *widget)
{
    if (isGuideCaption(widget))
        return captionText(widget);
    if (auto *label = qobject_cast<QLabel *>(widget))
        return labelText(label);
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return buttonText(button);
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        return fieldText(field);
    if (auto *view = qobject_cast<QPlainTextEdit *>(widget))
        return textViewText(view, view->toPlainText(), view->placeholderText());
    if (auto *view = qobject_cast<QTextEdit *>(widget))
        return textViewText(view, view->toPlainText(), view->placeholderText());
    if (auto *label = qobject_cast<GradientLabel *>(widget))
        return gradientText(label);
    return std::nullopt;
}

// Segmented controls give a record per segment, any other widget at most one.
QList<TextWidget> textsOf(QWidget *widget)
{
    if (auto *control = qobject_cast<SegmentedControl *>(widget))
        return segmentTexts(control);
    if (std::optional<TextWidget> found = textOf(widget))
        return {*found};
    return {};
}

// The widget's opacity as its fades leave it (1 when nothing fades it).
double opacityOf(const QWidget *widget)
{
    // Multiplies every enabled opacity effect from the widget up through its ancestors: 0.8 on the
    // widget and 0.5 on its parent give 0.4. A disabled effect counts as 1.
    double opacity = 1;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect()); effect && effect->isEnabled())
            opacity *= effect->opacity();
    }
    return opacity;
}

// Blends each channel linearly into an opaque colour; only alpha weighs top. White over black at
// 0.25 gives a grey of 0.25.
QColor over(const QColor &top, const QColor &under, double alpha)
{
    return QColor::fromRgbF(float(top.redF() * alpha + under.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + under.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + under.blueF() * (1 - alpha)));
}

// What is painted over a text's box (window coordinates) after its widget:
// see-through layers that let touches through and tint it evenly (the
// night veil), and whatever else hides parts of it (a HUD, a bar, a modal
// shade that takes the touches).
struct Overlay
{
    QList<QColor> veils; // bottom first
    QImage hidden;       // the box; a pixel painted over is hidden from the reader
};

// The one colour a layer lays over every pixel of area, if it does.
std::optional<QColor> evenTint(const QImage &paint, const QRect &area)
{
    // A clear first pixel adds nothing and an opaque one hides rather than tints, so neither is a
    // tint; any pixel unlike the first means the layer is not even. area must be non-empty and lie
    // in paint.
    const QRgb first = paint.pixel(area.topLeft());
    if (qAlpha(first) == 0 || qAlpha(first) == 255)
        return std::nullopt;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (paint.pixel(x, y) != first)
                return std::nullopt;
        }
    }
    return QColor::fromRgba(qUnpremultiply(first));
}

Overlay overlayOf(QWidget *window, QWidget *widget, const QRect &box)
{
    Overlay found;
    found.hidden = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    found.hidden.fill(Qt::transparent);
    QPainter hide(&found.hidden);
    // Above a widget: the later siblings of it and of each of its parents.
    for (QWidget *w = widget; w && w != window && w->parentWidget(); w = w->parentWidget()) {
        const QObjectList &siblings = w->parentWidget()->children();
        // Later children of one parent paint over earlier ones, so the widgets above w are those
        // after it in the child list.
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            auto *above = qobject_cast<QWidget *>(siblings.at(i));
            if (!above || above->isWindow() || !above->isVisible())
                continue;
            const QPoint at = above->mapTo(window, QPoint(0, 0));
            const QRect area = QRect(at, above->size()) & box;
            if (area.isEmpty())
                continue;
            QImage paint(box.size(), QImage::Format_ARGB32_Premultiplied);
            paint.fill(Qt::transparent);
            // Each layer is rendered alone with its children at its place in the box: a layer at
            // 100,50 over a box at 80,40 lands at 20,10, its source region shifted into its own
            // coordinates.
            above->render(&paint, area.topLeft() - box.topLeft(), QRegion(area.translated(-at)), QWidget::DrawChildren);
            const QRect inPaint = area.translated(-box.topLeft());
            const std::optional<QColor> tint = evenTint(paint, inPaint);
            // Only an even tint that lets touches through is a veil; an even shade that takes
            // touches, and anything uneven, hides the pixels it paints.
            if (tint && above->testAttribute(Qt::WA_TransparentForMouseEvents))
                found.veils.prepend(*tint);
            else
                hide.drawImage(0, 0, paint);
        }
    }
    return found;
}

// The text's colour, opaque, as the veils over it leave it.
QColor throughVeils(QColor colour, const QList<QColor> &veils)
{
    // The text's own alpha is applied later with the fades; each veil blends over by its alpha, so
    // white under a black veil of 0.4 reads as a grey of 0.6.
    colour.setAlpha(255);
    for (const QColor &veil : veils)
        colour = over(veil, colour, veil.alphaF());
    return colour;
}

// The window drawn with none of its texts: their grounds as the reader sees
// them around the letters.
QImage groundWithoutTexts(QWidget *window, const QList<TextWidget> &texts)
{
    // Each restore step captures the old state before its widget is blanked, and all run after the
    // grab, so the window is left as it was.
    QList<std::function<void()>> restore;
    QSet<QWidget *> blanked; // a widget that shows several texts is blanked once
    for (const TextWidget &t : texts) {
        if (blanked.contains(t.widget))
            continue;
        blanked.insert(t.widget);
        if (auto *label = qobject_cast<QLabel *>(t.widget)) {
            restore << [label, text = label->text()] { label->setText(text); };
            label->setText(QString());
        } else if (auto *button = qobject_cast<QAbstractButton *>(t.widget)) {
            restore << [button, text = button->text()] { button->setText(text); };
            button->setText(QString());
        } else if (auto *gradient = qobject_cast<GradientLabel *>(t.widget)) {
            restore << [gradient, text = gradient->text()] { gradient->setText(text); };
            gradient->setText(QString());
        } else if (auto *control = qobject_cast<SegmentedControl *>(t.widget)) {
            // As many segments, each as selected as it was, with no titles.
            restore << [control, items = control->items()] { control->setItems(items); };
            control->setItems(QStringList(control->numberOfSegments(), QString()));
        } else if (auto *field = qobject_cast<QLineEdit *>(t.widget)) {
            // Quietly: what the screen does when its fields change is not asked.
            const QSignalBlocker quiet(field);
            restore << [field, text = field->text(), placeholder = field->placeholderText(),
                        cursor = field->cursorPosition(), modified = field->isModified()] {
                const QSignalBlocker quiet(field);
                field->setText(text);
                field->setPlaceholderText(placeholder);
                field->setCursorPosition(cursor);
                field->setModified(modified);
            };
            field->setText(QString());
            field->setPlaceholderText(QString());
        } else if (isGuideCaption(t.widget)) {
            restore << [caption = t.widget] { caption->show(); };
            t.widget->hide();
        } else if (auto *view = qobject_cast<QPlainTextEdit *>(t.widget)) {
            const QSignalBlocker quiet(view);
            // Both position and anchor are kept so a selection comes back as it was, not just the
            // caret.
            const QTextCursor cursor = view->textCursor();
            restore << [view, text = view->toPlainText(), placeholder = view->placeholderText(), at = cursor.position(),
                        anchor = cursor.anchor()] {
                const QSignalBlocker quiet(view);
                view->setPlainText(text);
                view->setPlaceholderText(placeholder);
                QTextCursor back = view->textCursor();
                back.setPosition(anchor);
                back.setPosition(at, QTextCursor::KeepAnchor);
                view->setTextCursor(back);
            };
            view->setPlainText(QString());
            view->setPlaceholderText(QString());
        }
    }
    // Converted to RGB32 so contrastOn reads each scanline as opaque QRgb values; the device pixel
    // ratio stays on the image for contrastOn to scale by.
    const QImage ground = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const auto &step : std::as_const(restore))
        step();
    return ground;
}

// Joins object names from the window's child down to widget, skipping nameless ones and leaving
// out the window's own: a named "list" holding an unnamed row holding "title" gives "list/title".
QString pathOf(const QWidget *widget, const QWidget *window)
{
    QStringList names;
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            names.prepend(w->objectName());
    }
    return names.join(QLatin1Char('/'));
}

// How well colour reads on the ground under box: the contrast that nine
// tenths of the ground reach (a hairline or a corner under the text does
// not decide), and the ground there.
std::pair<double, QColor> contrastOn(const QImage &ground, const QRegion &area, const Overlay &overlay,
                                     const QPoint &boxAt, const QColor &colour, double alpha)
{
    QList<std::pair<double, QRgb>> seen;
    QHash<QRgb, double> known;
    const double ratio = ground.devicePixelRatio();
    for (const QRect &r : area) {
        // A logical rect is widened to every device pixel it touches: at ratio 2, x 3..5 becomes
        // pixels 6..11.
        const QRect pixels(QPoint(qFloor(r.left() * ratio), qFloor(r.top() * ratio)),
                           QPoint(qCeil((r.right() + 1) * ratio) - 1, qCeil((r.bottom() + 1) * ratio) - 1));
        const QRect inside = pixels & ground.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(ground.constScanLine(y));
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QPoint inBox = QPoint(qFloor(x / ratio), qFloor(y / ratio)) - boxAt;
                if (overlay.hidden.valid(inBox) && qAlpha(overlay.hidden.pixel(inBox)) > 0)
                    continue;
                const QRgb g = line[x];
                auto it = known.constFind(g);
                if (it == known.constEnd()) {
                    const QColor under(g);
                    it = known.insert(g, contrastRatio(alpha < 1 ? over(colour, under, alpha) : colour, under));
                }
                seen.append({it.value(), g});
            }
        }
    }
    // No unhidden pixel: an invalid ground tells shownTexts the stroke is wholly hidden.
    if (seen.isEmpty())
        return {21, QColor()};
    // The tenth-lowest contrast: of 50 pixels the sixth lowest, which nine tenths reach or beat;
    // under 10 pixels the lowest decides.
    const qsizetype tenth = seen.size() / 10;
    std::nth_element(seen.begin(), seen.begin() + tenth, seen.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    return {seen.at(tenth).first, QColor(seen.at(tenth).second)};
}

} // namespace

QString ShownText::describe() const
{
    // Text over 24 characters is cut to 23 and an ellipsis, giving for instance list/title
    // "Hello": #aaaaaa on #ffffff, 2.32:1 (needs 4.5:1).
    QString shown = text.simplified();
    if (shown.size() > 24)
        shown = shown.left(23) + QChar(0x2026);
    return QStringLiteral("%1 \"%2\": %3 on %4, %5:1 (needs %6:1)")
        .arg(where, shown, colour.name(), ground.name())
        .arg(contrast, 0, 'f', 2)
        .arg(needed, 0, 'f', 1);
}

// Collects texts from every visible, not wholly faded descendant, grabs the ground once for all of
// them, then judges each distinct stroke on the part its widget's visibleRegion() leaves.
QList<ShownText> shownTexts(QWidget *window)
{
    QList<TextWidget> texts;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || opacityOf(w) <= 0)
            continue;
        texts << textsOf(w);
    }
    const QImage ground = groundWithoutTexts(window, texts);
    QList<ShownText> shown;
    for (const TextWidget &t : std::as_const(texts)) {
        const QRegion visible = t.widget->visibleRegion();
        const double opacity = opacityOf(t.widget);
        const QString where = pathOf(t.widget, window);
        QList<Stroke> judged; // a colour shown twice in one box (a rich text's runs) is judged once
        for (const Stroke &stroke : t.strokes) {
            if (std::any_of(judged.cbegin(), judged.cend(),
                            [&](const Stroke &s) { return s.colour == stroke.colour && s.box == stroke.box; }))
                continue;
            judged << stroke;
            // Parts outside the widget's visible region are not judged; a stroke left with nothing
            // is skipped.
            const QRegion area = visible & stroke.box;
            if (area.isEmpty())
                continue;
            const QPoint offset = t.widget->mapTo(window, QPoint(0, 0));
            const QRegion inWindow = area.translated(offset);
            const QRect box = inWindow.boundingRect();
            const Overlay overlay = overlayOf(window, t.widget, box);
            const QColor seen = throughVeils(stroke.colour, overlay.veils);
            // The fades multiply the stroke's own alpha: alpha 0.5 under an opacity of 0.5 is
            // judged at 0.25 over each ground pixel.
            const double alpha = stroke.colour.alphaF() * opacity;
            const auto [contrast, under] = contrastOn(ground, inWindow, overlay, box.topLeft(), seen, alpha);
            if (!under.isValid())
                continue; // all of it hidden
            // A see-through text is told as it shows on that ground.
            shown << ShownText{where, t.text, alpha < 1 ? over(seen, under, alpha) : seen, under, contrast, t.needed};
        }
    }
    return shown;
}

QColor asSeen(QWidget *window, QWidget *widget, const QColor &colour)
{
    const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return throughVeils(colour, overlayOf(window, widget, box & window->rect()).veils);
}

QList<ShownText> illegibleTexts(const QList<ShownText> &texts, const QList<KeptColour> &kept)
{
    QList<ShownText> failing;
    for (const ShownText &t : texts) {
        if (t.legible())
            continue;
        // The last name in the path is the nearest named widget, the text's own when it has one.
        const QString name = t.where.section(QLatin1Char('/'), -1);
        const bool isKept = std::any_of(kept.begin(), kept.end(), [&](const KeptColour &k) {
            // Kept colours carry no alpha, so 0xaaaaaa is compared as 0xffaaaaaa with rgb(); a
            // colour changed by veils or fades no longer matches.
            return name == QLatin1String(k.objectName) && t.colour.rgb() == (k.colour | 0xff000000u);
        });
        if (!isKept)
            failing << t;
    }
    return failing;
}

const QList<KeptColour> &keptDayColours()
{
    static const QList<KeptColour> kept{
        {"title", 0xaaaaaa, "a read news row's title is the platform's light grey, faded on purpose"},
        {"time", 0xaaaaaa, "so is a read news row's source"},
    };
    return kept;
}

void expectLegible(QWidget *window, const QString &screen)
{
    expectLegible(shownTexts(window), screen);
}

void expectLegible(const QList<ShownText> &texts, const QString &screen)
{
    // Theme id "0" is taken as day; any other id is night, where nothing is kept.
    const bool night = BSThemeManager::shareThemeManager()->themeId() != QLatin1String("0");
    const QList<ShownText> failing = illegibleTexts(texts, night ? QList<KeptColour>() : keptDayColours());
    if (failing.isEmpty())
        return;
    QStringList lines{QStringLiteral("%1 by %2: texts that cannot be read").arg(screen, night ? "night" : "day")};
    for (const ShownText &t : failing)
        lines << t.describe();
    QTest::qFail(qPrintable(lines.join(QStringLiteral("\n  "))), __FILE__, __LINE__);
}

} // namespace lanyu::test
