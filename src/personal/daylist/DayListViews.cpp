/*
 * Builds the widgets the day-grouped lists share: a tappable day header, a row divider and the
 * delete-all alert, each coloured by a theme colour-use name that is painted through the widget
 * palette by setBackground. It also measures title heights. measureThen and wrappedTextHeight work
 * as a pair: measure runs off the main thread and fills wrappedTextHeight's cache, so the row
 * heights asked for afterwards on the main thread are mostly lookups.
 */
#include "personal/daylist/DayListViews.h"

#include "platform/widgets/AlertView.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"

#include "platform/core/Dispatch.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QMutex>
#include <QPalette>
#include <QPointer>

namespace DayList {

namespace {

int screenWidth()
{
    return Window::mainScreenSize().width();
}

// Setting the palette colour alone paints nothing; autoFillBackground makes the widget fill its
// ground with the Window role.
void setBackground(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

} // namespace

QWidget *makeHeader(int section, const QString &day, bool expanded, std::function<void(int)> tapped)
{
    const int width = screenWidth();
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("dayHeader_%1").arg(section));
    // The band is 40 points high in the 35 points the table gives the day:
    // as on a phone it shows whole, over the top of the day's first row.
    header->setMinimumHeight(kBandHeight);
    header->resize(width, kBandHeight);
    auto *label = Labels::make(
        header, "dayHeaderLabel",
        Labels::size(15)
            .colour(BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_note_newsTime_textColor_nor")))
            .align(Qt::AlignLeft | Qt::AlignVCenter),
        QStringLiteral("    %1").arg(day));
    // The band starts 10 points in and stops 30 points short of the right edge, so on a 375-point
    // screen it is 335 wide.
    label->setGeometry(10, 0, width - 40, kBandHeight);
    setBackground(label, BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_note_timeclass_bg")));
    // The section rides on the label, so the tap handler below reads it back from the recognizer's
    // view.
    label->setProperty("tag", section);
    // The arrow stands 40 points from the screen's right edge, past the
    // band's end, centred on the band: it is the header's, so that it shows
    // whole where the band stops, and a tap on it reaches the band below.
    auto *arrow = new ImageView(header);
    arrow->setObjectName(QStringLiteral("dayHeaderArrow"));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centred vertically: (40 - 16) / 2 = 12 points from the top.
    arrow->setGeometry(width - 40, (kBandHeight - 16) / 2, 16, 16);
    arrow->setImage(BSThemeManager::themeImageNamed(expanded ? QStringLiteral("theme_btn_shrink")
                                                             : QStringLiteral("theme_btn_spread"))
                        .toImage());
    // Records the name of the arrow image that is shown, next to the image itself.
    arrow->setProperty("imageName", expanded ? QStringLiteral("theme_btn_shrink") : QStringLiteral("theme_btn_spread"));
    // A header built without a callback still takes taps; they do nothing.
    new TapGestureRecognizer(label, [tapped = std::move(tapped)](GestureRecognizer *recognizer) {
        if (tapped)
            tapped(recognizer->view()->property("tag").toInt());
    });
    return header;
}

void fillColour(QWidget *widget, const QString &colourUse)
{
    setBackground(widget, BSThemeManager::getColorWithColorUse(colourUse));
}

void replaceDivider(QWidget *contentView, int top, const QString &colourUse, bool show)
{
    // On a 375-point screen a divider is 355 x 1, and the search below matches exactly that size.
    const QSize dividerSize(screenWidth() - 20, 1);
    const auto children = contentView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Any direct child of exactly the divider size is taken as a divider and deleted. This keeps a
    // reused cell at one divider rather than one per reuse.
    for (QWidget *child : children) {
        if (child->size() == dividerSize)
            delete child;
    }
    if (!show)
        return;
    auto *divider = new QWidget(contentView);
    divider->setObjectName(QStringLiteral("rowDivider"));
    divider->setGeometry(QRect(QPoint(10, top), dividerSize));
    setBackground(divider, BSThemeManager::getColorWithColorUse(colourUse));
    // A child added to a parent that is already on screen stays hidden until it is shown.
    divider->show();
}

void setSwipeBackEnabled(ViewController *screen, bool enabled)
{
    // A screen that is not in a navigation stack is left as it is.
    if (NavigationController *nav = screen->navigationController())
        nav->interactivePopGestureRecognizer()->setEnabled(enabled);
}

AlertView *confirmDeleteAll(const QString &message, AlertViewDelegate *delegate, QWidget *from)
{
    auto *alert =
        new AlertView(QStringLiteral("提醒"), message, delegate, QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setObjectName(QStringLiteral("deleteAllAlert"));
    alert->show(from);
    return alert;
}

void measureThen(QObject *context, std::function<void()> measure, std::function<void()> ready)
{
    // The guard tracks context across the thread hop. ready is posted with the application as its
    // context, so it is queued even after context is destroyed, and the check skips it then.
    // measure runs either way.
    QPointer<QObject> guard(context);
    Dispatch::global(context, [guard, measure = std::move(measure), ready = std::move(ready)] {
        measure();
        Dispatch::main(qApp, [guard, ready] {
            if (guard)
                ready();
        });
    });
}

int wrappedTextHeight(const QString &text, int pixelSize, int width)
{
    // The cache spares a reload of a long list measuring every title again.
    static QMutex mutex;
    static QHash<QString, int> cache;
    // Size and width lead the key, as in "15/355/" + text, so one title measured at two widths is
    // kept twice.
    const QString key = QStringLiteral("%1/%2/").arg(pixelSize).arg(width) + text;
    {
        QMutexLocker lock(&mutex);
        const auto found = cache.constFind(key);
        if (found != cache.constEnd())
            return *found;
    }
    QFont font;
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const int height =
        text.isEmpty()
            ? metrics.height()
            : metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignLeft, text).height();
    QMutexLocker lock(&mutex);
    // Bounds the memory used: past 50000 entries the whole cache starts over.
    if (cache.size() > 50000)
        cache.clear();
    cache.insert(key, height);
    return height;
}

} // namespace DayList
