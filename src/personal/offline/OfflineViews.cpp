/*
 * Helpers that style the offline screens' widgets. Colours are looked up by use name through the
 * theme manager, and backgrounds are set through each widget's palette. Outlined buttons get a
 * generated style sheet. Separators are child widgets found again by object name, so repeated
 * calls reuse one line per name and row. BackgroundImageButton paints its own picture and title
 * instead of the style's button frame.
 */
#include "personal/offline/OfflineViews.h"

#include "ui/theme/BSThemeManager.h"

#include <QPainter>

namespace OfflineViews {

QColor color(const char *use)
{
    return BSThemeManager::getColorWithColorUse(QLatin1String(use));
}

void setBackground(QWidget *view, const QColor &colour)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    // Auto-fill only for a colour that is not fully transparent, so alpha 0 lets the parent show
    // through instead of painting a window colour.
    view->setAutoFillBackground(colour.alpha() > 0);
}

void styleOutlinedButton(QPushButton *button, const QColor &title, const QColor &outline)
{
    // Half the current height gives round ends, e.g. a 36-high button gets an 18px radius; the
    // button must have its final height before this is called.
    const int radius = button->height() / 2;
    // HexArgb keeps the colours' alpha in the style sheet; a disabled button's title takes the
    // outline colour.
    button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %2;"
                                         "border-radius:%3px;font-size:14px;}"
                                         "QPushButton:disabled{color:%4;}")
                              .arg(title.name(QColor::HexArgb), outline.name(QColor::HexArgb))
                              .arg(radius)
                              .arg(outline.name(QColor::HexArgb)));
}

void showSeparator(QWidget *row, const char *name, bool top, bool shown, const QColor &colour)
{
    // Only direct children are searched, so a same-named line inside a nested widget is never
    // reused here.
    auto *line = row->findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (!shown) {
        if (line)
            line->hide();
        return;
    }
    if (!line) {
        line = new QWidget(row);
        line->setObjectName(QLatin1String(name));
        // Taps on the line fall through to the row beneath it.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Set on every call so the line follows the row's current size, e.g. a 320×44 row with a
    // bottom line gives (10, 43, 300, 1).
    line->setGeometry(10, top ? 0 : row->height() - 1, row->width() - 20, 1);
    setBackground(line, colour);
    line->show();
    // Raised so views added to the row after the line cannot cover it.
    line->raise();
}

BackgroundImageButton::BackgroundImageButton(const QPixmap &background, QWidget *parent)
    : QPushButton(parent)
    , m_background(background)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void BackgroundImageButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (isDown())
        painter.setOpacity(0.5);
    painter.drawPixmap(rect(), m_background);
    // The title colour comes from the palette's ButtonText, taken from the disabled group when the
    // button is disabled.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace OfflineViews
