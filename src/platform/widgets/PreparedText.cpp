#include "platform/widgets/PreparedText.h"

#include <QApplication>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleOption>
#include <QThreadPool>
#include <QWaitCondition>

#include <memory>
#include <utility>

bool PreparedTextSpec::operator==(const PreparedTextSpec &other) const
{
    return text == other.text && sameLook(other);
}

bool PreparedTextSpec::sameLook(const PreparedTextSpec &other) const
{
    return font == other.font && color == other.color && size == other.size && alignment == other.alignment &&
           qFuzzyCompare(devicePixelRatio, other.devicePixelRatio);
}

namespace {

// A text prepared: its spec (whose text is known once its image is), its
// image once drawn. Kept for repaints.
struct Entry
{
    PreparedTextSpec spec;
    std::function<QString()> makeText; // until drawn
    QFont font;                        // its own: a font's engine cache is not shared across threads
    QImage image;
    bool drawn = false;
};

QMutex g_mutex;
QWaitCondition g_idle;
QList<std::shared_ptr<Entry>> g_entries; // every text prepared, in order
qsizetype g_nextToDraw = 0;
bool g_drawing = false;
QList<QPointer<QWidget>> g_waitingWidgets; // main thread only

QImage drawText(const PreparedTextSpec &spec, const QFont &font)
{
    const qreal ratio = spec.devicePixelRatio > 0 ? spec.devicePixelRatio : 1;
    QImage image((QSizeF(spec.size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(spec.color);
    p.drawText(QRect(QPoint(0, 0), spec.size), int(spec.alignment), spec.text);
    return image;
}

void repaintWaitingWidgets()
{
    const QList<QPointer<QWidget>> widgets = std::exchange(g_waitingWidgets, {});
    for (const QPointer<QWidget> &w : widgets) {
        if (w)
            w->update();
    }
}

// Draws the queued texts, one after another, until none is left.
void drawQueued()
{
    QMutexLocker lock(&g_mutex);
    while (g_nextToDraw < g_entries.size()) {
        const std::shared_ptr<Entry> entry = g_entries.at(g_nextToDraw++);
        PreparedTextSpec spec = entry->spec;
        const std::function<QString()> makeText = entry->makeText;
        const QFont font = entry->font;
        lock.unlock();
        if (makeText)
            spec.text = makeText();
        const QImage image = drawText(spec, font);
        lock.relock();
        entry->spec.text = spec.text;
        entry->image = image;
        entry->drawn = true;
        entry->makeText = {};
        entry->font = QFont();
        // Those that drew nothing hear of it on the main thread.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, repaintWaitingWidgets, Qt::QueuedConnection);
    }
    g_drawing = false;
    g_idle.wakeAll();
}

} // namespace

namespace PreparedText {

void prepare(const QList<Item> &items)
{
    if (items.isEmpty())
        return;
    static const bool waitsAtExit = [] {
        qAddPostRoutine(waitForAll);
        return true;
    }();
    Q_UNUSED(waitsAtExit)

    QMutexLocker lock(&g_mutex);
    for (const Item &item : items) {
        auto entry = std::make_shared<Entry>();
        entry->spec = item.spec;
        entry->makeText = item.makeText;
        // Made from its description, so that it shares nothing with the font
        // the main thread draws with.
        entry->font = QFont(item.spec.font.families());
        entry->font.fromString(item.spec.font.toString());
        entry->font.setFamilies(item.spec.font.families());
        g_entries.append(entry);
    }
    if (!std::exchange(g_drawing, true))
        QThreadPool::globalInstance()->start(drawQueued);
}

bool draw(QPainter &painter, const QPoint &at, const PreparedTextSpec &spec, QWidget *widget)
{
    bool pending = false;
    QImage image;
    {
        QMutexLocker lock(&g_mutex);
        for (const std::shared_ptr<Entry> &e : std::as_const(g_entries)) {
            if (!e->drawn) {
                // Its text may not be known yet; any such text may be this one.
                pending = pending || (e->spec.sameLook(spec) && (e->makeText || e->spec.text == spec.text));
            } else if (e->spec == spec) {
                image = e->image;
                break;
            }
        }
    }
    if (!image.isNull()) {
        painter.drawImage(at, image);
        return true;
    }
    if (!pending)
        return false;
    if (widget)
        g_waitingWidgets.append(widget);
    return true;
}

void waitForAll()
{
    QMutexLocker lock(&g_mutex);
    while (g_drawing)
        g_idle.wait(&g_mutex);
}

} // namespace PreparedText

PreparedTextLabel::PreparedTextLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

PreparedTextSpec PreparedTextLabel::spec() const
{
    // Only what a plain label draws as one run of text into its contents.
    if (textFormat() != Qt::PlainText || wordWrap() || margin() != 0 || indent() > 0 || text().isEmpty())
        return {};
    QStyleOption opt;
    opt.initFrom(this);
    // A label aligns its text by the text's own direction.
    const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    return {text(),
            font(),
            opt.palette.color(foregroundRole()),
            contentsRect().size(),
            QStyle::visualAlignment(direction, alignment()),
            devicePixelRatioF()};
}

PreparedTextSpec PreparedTextLabel::specFor(const QString &text, const QFont &font, const QColor &color, QSize size,
                                            Qt::Alignment alignment)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    return {text,
            font,
            color,
            size,
            QStyle::visualAlignment(direction, alignment),
            screen ? screen->devicePixelRatio() : 1.0};
}

void PreparedTextLabel::paintEvent(QPaintEvent *event)
{
    const PreparedTextSpec s = spec();
    if (!s.text.isEmpty()) {
        QPainter p(this);
        if (PreparedText::draw(p, contentsRect().topLeft(), s, this))
            return;
    }
    QLabel::paintEvent(event);
}
