#include "platform/widgets/PreparedText.h"

#include "platform/core/DispatchQueue.h"

#include <QApplication>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleOption>

#include <memory>
#include <utility>

bool TextSetting::operator==(const TextSetting &other) const
{
    return text == other.text && sameLook(other);
}

bool TextSetting::sameLook(const TextSetting &other) const
{
    return font == other.font && color == other.color && size == other.size && alignment == other.alignment &&
           qFuzzyCompare(devicePixelRatio, other.devicePixelRatio);
}

namespace {

// A text prepared: its setting (whose text is known once its image is; one
// worked out on the drawing thread is not known before) and its image once
// drawn. Kept for repaints.
struct Entry
{
    TextSetting setting;
    bool textWorkedOut = false;
    QImage image;
    bool drawn = false;
};

QMutex g_mutex;
QList<std::shared_ptr<Entry>> g_entries;   // every text prepared, in order
QList<QPointer<QWidget>> g_waitingWidgets; // main thread only

// One thread draws every text, in order, so that each font loads once; it
// ends before the application does (its fonts go with it).
DispatchQueue &drawingQueue()
{
    return DispatchQueue::untilApplicationEnds(QStringLiteral("lanyu.prepared-text"));
}

QImage drawText(const TextSetting &setting, const QFont &font)
{
    const qreal ratio = setting.devicePixelRatio > 0 ? setting.devicePixelRatio : 1;
    QImage image((QSizeF(setting.size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(setting.color);
    p.drawText(QRect(QPoint(0, 0), setting.size), int(setting.alignment), setting.text);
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

} // namespace

namespace PreparedText {

void prepare(const QList<Item> &items)
{
    if (items.isEmpty())
        return;
    for (const Item &item : items) {
        auto entry = std::make_shared<Entry>();
        entry->setting = item.setting;
        entry->textWorkedOut = bool(item.makeText);
        // Made from its description, so that it shares nothing with the font
        // the main thread draws with (a font's engine cache is not shared
        // across threads).
        QFont font(item.setting.font.families());
        font.fromString(item.setting.font.toString());
        font.setFamilies(item.setting.font.families());
        {
            QMutexLocker lock(&g_mutex);
            g_entries.append(entry);
        }
        drawingQueue().async(nullptr, [entry, font, makeText = item.makeText] {
            TextSetting setting = entry->setting; // written only here, later
            if (makeText)
                setting.text = makeText();
            const QImage image = drawText(setting, font);
            {
                QMutexLocker lock(&g_mutex);
                entry->setting.text = setting.text;
                entry->image = image;
                entry->drawn = true;
            }
            // Those that drew nothing hear of it on the main thread.
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, repaintWaitingWidgets, Qt::QueuedConnection);
        });
    }
}

bool draw(QPainter &painter, const QPoint &at, const TextSetting &setting, QWidget *widget)
{
    bool pending = false;
    QImage image;
    {
        QMutexLocker lock(&g_mutex);
        for (const std::shared_ptr<Entry> &e : std::as_const(g_entries)) {
            if (!e->drawn) {
                // Its text may not be known yet; any such text may be this one.
                pending =
                    pending || (e->setting.sameLook(setting) && (e->textWorkedOut || e->setting.text == setting.text));
            } else if (e->setting == setting) {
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
    drawingQueue().sync([] {});
}

} // namespace PreparedText

PreparedTextLabel::PreparedTextLabel(QWidget *parent)
    : Label(parent)
{}

TextSetting PreparedTextLabel::setting() const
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

TextSetting PreparedTextLabel::settingFor(const QString &text, const QFont &font, const QColor &color, QSize size,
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
    const TextSetting s = setting();
    if (!s.text.isEmpty()) {
        QPainter p(this);
        if (PreparedText::draw(p, contentsRect().topLeft(), s, this))
            return;
    }
    Label::paintEvent(event);
}
