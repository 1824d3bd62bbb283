/*
 * Finds layout faults on a widget window that a phone would not show. These are children clipped
 * by a parent that does not scroll, texts clipped by a parent or the window's edge, label and
 * button texts larger than their room, and overlapping sibling texts or hint pictures. cutViews
 * walks every descendant once, collecting clip and fit faults and grouping text and hint widgets
 * by parent. It then compares each group pair by pair and appends what overlaps() reports. Text
 * rectangles come from font metrics, or from a QTextDocument laid out as QLabel would lay it out.
 */
#include "support/CutViews.h"

#include "support/Overlaps.h"

#include "platform/widgets/ScrollView.h"
#include "ui/guide/NGNewcomerGuide.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QRegion>
#include <QStyle>
#include <QTest>
#include <QTextDocument>

namespace lanyu::test {

namespace {

// Half a point of slack: a glyph's last fraction of a point is its bearing.
constexpr qreal kSlack = 0.5;

QString describe(const QWidget *widget)
{
    // Builds the class name, then "#objectName" when one is set, then up to 24 characters of a
    // label's or button's text in quotes, e.g. QLabel#title "Hello".
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QLatin1Char('#') + widget->objectName();
    QString shown;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        shown = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        shown = button->text();
    if (!shown.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(shown.left(24));
    return text;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What scrolls: the view cuts its content, and the content its rows, on purpose.
bool scrolls(const QWidget *parent)
{
    // True for a ScrollView itself, for its content view, for the viewport of a
    // QAbstractScrollArea, or for a QAbstractScrollArea whose own parent is not a scroll area.
    if (qobject_cast<const ScrollView *>(parent))
        return true;
    if (const auto *view = qobject_cast<const ScrollView *>(parent->parentWidget());
        view && view->contentView() == parent)
        return true;
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()))
        return area->viewport() == parent;
    return qobject_cast<const QAbstractScrollArea *>(parent) != nullptr;
}

// Whether the widget lies in a scrolling view, which may show it in part.
bool scrolled(const QWidget *widget, const QWidget *window)
{
    // Starts at the parent and stops before the window, so a window that is itself a scroll view
    // does not count.
    for (const QWidget *above = widget->parentWidget(); above && above != window; above = above->parentWidget()) {
        if (qobject_cast<const ScrollView *>(above) || qobject_cast<const QAbstractScrollArea *>(above))
            return true;
    }
    return false;
}

// The label's rectangle for text, as QLabel lays it out.
QRect labelLayoutRect(const QLabel *label)
{
    // contentsRect already leaves out the contents margins; QLabel's margin() comes off each side
    // on top of that.
    const int m = label->margin();
    return label->contentsRect().adjusted(m, m, -m, -m);
}

QString plainText(const QLabel *label)
{
    if (label->textFormat() == Qt::PlainText)
        return label->text();
    // Rich text, declared or guessed, is parsed as HTML to get what the reader sees; Markdown and
    // plain-looking auto text are returned unchanged.
    if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) {
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }
    return label->text();
}

bool isRichText(const QLabel *label)
{
    // An AutoText label counts as rich only when its text looks like markup; MarkdownText never
    // counts as rich here.
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

QSizeF richTextSize(const QLabel *label)
{
    // Lays the HTML out in the label's font with no document margin, wrapped to the layout width
    // only for a wrapping label. idealWidth is the widest line, so an unbreakable word still shows
    // up as extra width.
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    document.setHtml(label->text());
    if (label->wordWrap())
        document.setTextWidth(labelLayoutRect(label).width());
    return {document.idealWidth(), document.size().height()};
}

// Lines of a wrapped text in the font, laid out as QLabel lays them out.
int wrappedLines(const QFontMetricsF &metrics, const QString &text, qreal width)
{
    const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 100000), Qt::TextWordWrap, text);
    // The bounding height is n line spacings less one leading, so adding the leading back and
    // dividing counts the lines. With lineSpacing 17 and leading 1, a box 50 high gives (50+1)/17
    // = 3; an empty text still counts as one line.
    return qMax(1, qRound((box.height() + metrics.leading()) / metrics.lineSpacing()));
}

// Whether a label shows its whole text, or ends what it cannot show in "…".
QString labelCut(const QLabel *label)
{
    const QString text = label->text();
    // A label marked truncatesTail ends its own text in an ellipsis, so an overlong text is not a
    // fault there; an empty text cannot be cut.
    if (text.isEmpty() || label->property("truncatesTail").toBool())
        return {};
    const QRect area = labelLayoutRect(label);
    if (isRichText(label)) {
        const QSizeF needed = richTextSize(label);
        if (needed.width() > area.width() + kSlack)
            return QStringLiteral("needs %1 points of width, has %2").arg(qCeil(needed.width())).arg(area.width());
        return {};
    }
    const QFontMetricsF metrics(label->font());
    if (!label->wordWrap()) {
        // Without wrapping, each explicit line must fit on its own, and only the first line that
        // is too wide is reported.
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const qreal needed = metrics.horizontalAdvance(line);
            if (needed > area.width() + kSlack)
                return QStringLiteral("needs %1 points of width, has %2").arg(qCeil(needed)).arg(area.width());
        }
        return {};
    }
    const int lines = wrappedLines(metrics, text, area.width());
    const QRectF box = metrics.boundingRect(QRectF(area), Qt::TextWordWrap | label->alignment(), text);
    // A box wider than the area means a single word cannot break. Height counts only from two
    // lines up, so one line taller than a short label is not reported.
    if (box.width() > area.width() + kSlack)
        return QStringLiteral("a word needs %1 points of width, has %2").arg(qCeil(box.width())).arg(area.width());
    if (lines > 1 && box.height() > area.height() + kSlack)
        return QStringLiteral("%1 lines need %2 points of height, has %3")
            .arg(lines)
            .arg(qCeil(box.height()))
            .arg(area.height());
    return {};
}

QString buttonCut(const QAbstractButton *button)
{
    const QString text = button->text();
    if (text.isEmpty())
        return {};
    const qreal needed = QFontMetricsF(button->font()).horizontalAdvance(text);
    // Compared with the whole button width, with no room taken off for the style's padding or an
    // icon.
    if (needed > button->width() + kSlack)
        return QStringLiteral("needs %1 points of width, has %2").arg(qCeil(needed)).arg(button->width());
    return {};
}

// Whether the parent's cut hides anything the widget draws where a phone
// would show it: a phone draws a view past its parent's bounds, but not past
// the screen's edge nor past a scrolling view, and a transparent margin cut
// hides nothing.
bool hidesPixels(QWidget *widget, QWidget *window)
{
    const QWidget *parent = widget->parentWidget();
    // Takes the part of the widget's rectangle outside its parent, in widget coordinates, then
    // narrows it to the window and to each scrolling ancestor below the window. Example: a
    // 100-wide child at x = -20 gives the strip x 0..19.
    QRegion hidden = QRegion(widget->rect()) - QRegion(QRect(widget->mapFrom(parent, QPoint(0, 0)), parent->size()));
    hidden &= QRect(widget->mapFrom(window, QPoint(0, 0)), window->size());
    for (const QWidget *above = parent; above && above != window; above = above->parentWidget()) {
        if (qobject_cast<const ScrollView *>(above) || qobject_cast<const QAbstractScrollArea *>(above))
            hidden &= QRect(widget->mapFrom(above, QPoint(0, 0)), above->size());
    }
    if (hidden.isEmpty())
        return false;
    // Premultiplied ARGB filled transparent, so any pixel in the hidden region with alpha above
    // zero was painted; the first such pixel ends the search.
    QImage picture(widget->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Without the window background: only what the widget itself paints.
    widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    for (const QRect &r : hidden) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (qAlpha(picture.pixel(x, y)) > 0)
                    return true;
            }
        }
    }
    return false;
}

bool isHintPicture(const QWidget *widget)
{
    // Children of the newcomer guide overlay count as hint pictures, except those whose object
    // name ends in "_arrow".
    return qobject_cast<const NGNewcomerGuide *>(widget->parentWidget()) &&
           !widget->objectName().endsWith(QLatin1String("_arrow"));
}

// Two rectangles that share more than a hairline.
bool overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    // Rectangles meeting in a strip one pixel wide or high do not count, e.g. (0,0 10x10) and (9,0
    // 10x10) share only a 1x10 column.
    return common.width() > 1 && common.height() > 1;
}

} // namespace

QString describeWidget(const QWidget *widget)
{
    return describe(widget);
}

QString describeRect(const QRect &rect)
{
    return rectText(rect);
}

QRect drawnTextRect(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty())
            return {};
        // A label that knows where it draws its text says so.
        const QVariant told = label->property("textRect");
        // A label's textRect property, when valid, is returned as given, without being clipped to
        // the label.
        if (told.isValid())
            return told.toRect();
        const QRect area = labelLayoutRect(label);
        QRectF box;
        if (isRichText(label)) {
            const QSizeF size = richTextSize(label);
            // Rich text is placed by its size and alignment inside the layout rectangle rather
            // than measured glyph by glyph.
            box = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size.toSize(), area);
        } else {
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            box = QFontMetricsF(label->font()).boundingRect(QRectF(area), flags, plainText(label));
        }
        // Rounded outward to whole pixels and clipped to the widget, so it never extends past it;
        // text too big for its widget is left to labelCut and buttonCut.
        return box.toAlignedRect().intersected(label->rect());
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (button->text().isEmpty())
            return {};
        const QRectF box =
            QFontMetricsF(button->font()).boundingRect(QRectF(button->rect()), Qt::AlignCenter, button->text());
        return box.toAlignedRect().intersected(button->rect());
    }
    return {};
}

QStringList cutViews(QWidget *window)
{
    QStringList found;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    QHash<QWidget *, QList<QWidget *>> texts;
    QHash<QWidget *, QList<QWidget *>> pictures;
    for (QWidget *widget : all) {
        // Skips top-level windows, widgets hidden relative to the window and zero-sized widgets.
        // Each remaining widget is a non-window descendant, so its parentWidget is never null.
        if (widget->isWindow() || !widget->isVisibleTo(window) || widget->size().isEmpty())
            continue;
        QWidget *parent = widget->parentWidget();
        const QRect frame = widget->geometry();
        const QRect bounds = parent->rect();
        // A clip fault needs four things: a parent that does not scroll, a frame partly but not
        // wholly outside the parent, a frame not wholly inside it, and painted pixels in the
        // clipped part.
        if (!scrolls(parent) && frame.intersects(bounds) && !bounds.contains(frame) && hidesPixels(widget, window))
            found << QStringLiteral("%1 %2 is cut by its parent %3 (%4x%5)")
                         .arg(describe(widget), rectText(frame), describe(parent))
                         .arg(bounds.width())
                         .arg(bounds.height());

        // A text or a hint is meant to be read whole: whatever cuts it, its
        // parent or the screen's edge, is a fault.
        const QRect drawn = isHintPicture(widget) ? frame : drawnTextRect(widget).translated(frame.topLeft());
        // The window's rectangle in the parent's coordinates, the same space as drawn, which the
        // frame's top-left has moved into the parent's coordinates.
        const QRect onScreen = QRect(parent->mapFrom(window, QPoint(0, 0)), window->size());
        // Faults when a non-scrolling parent does not hold the text wholly. Outside any scrolling
        // view it also faults when the text crosses the window's edge; a text wholly off the
        // window fails only the first test.
        if (!drawn.isEmpty() &&
            ((!scrolls(parent) && !bounds.contains(drawn)) ||
             (!scrolled(widget, window) && drawn.intersects(onScreen) && !onScreen.contains(drawn))))
            found << QStringLiteral("%1 %2 is cut at the edge of its parent %3 (%4x%5) or of the screen")
                         .arg(describe(widget), rectText(drawn), describe(parent))
                         .arg(bounds.width())
                         .arg(bounds.height());

        QString cut;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            cut = labelCut(label);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            cut = buttonCut(button);
        if (!cut.isEmpty())
            found << QStringLiteral("%1 %2 is cut: %3").arg(describe(widget), rectText(frame), cut);

        // Widgets that draw text, or else hint pictures, are grouped by parent for the pair checks
        // below; no widget is in both groups.
        if (!drawnTextRect(widget).isEmpty())
            texts[parent] << widget;
        else if (isHintPicture(widget))
            pictures[parent] << widget;
    }

    // Compares each unordered pair of one group once (j > i): three siblings give three pairs, n
    // give n(n-1)/2.
    const auto overlapping = [&found](const QList<QWidget *> &siblings, const auto &area, const char *what) {
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            for (qsizetype j = i + 1; j < siblings.size(); ++j) {
                const QRect a = area(siblings.at(i));
                const QRect b = area(siblings.at(j));
                if (overlap(a, b))
                    found << QStringLiteral("%1 %2 and %3 %4 overlap (%5)")
                                 .arg(describe(siblings.at(i)), rectText(a), describe(siblings.at(j)), rectText(b),
                                      QLatin1String(what));
            }
        }
    };
    // Both groups are QHash, so the order of overlap faults across parents is not fixed.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        overlapping(
            it.value(), [](QWidget *w) { return drawnTextRect(w).translated(w->pos()); }, "texts");
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        overlapping(
            it.value(), [](QWidget *w) { return w->geometry(); }, "hint pictures");
    return found + overlaps(window);
}

void expectNothingCut(QWidget *window, const QString &where)
{
    const QStringList found = cutViews(window);
    // With LANYU_CUT_VIEWS_WARN set, each fault is printed as a warning headed "CUT" and the
    // place, and the test goes on without failing.
    if (qEnvironmentVariableIsSet("LANYU_CUT_VIEWS_WARN")) {
        for (const QString &f : found)
            qWarning().noquote() << "CUT" << where << f;
        return;
    }
    // The failure message is the place followed by one indented fault per line.
    QVERIFY2(found.isEmpty(), qPrintable(where + QStringLiteral(":\n  ") + found.join(QStringLiteral("\n  "))));
}

} // namespace lanyu::test
