/*
 * Builds a modal network warning: a translucent, screen-sized widget holding a rounded card with a
 * title, a wrapped message and one button. The constructor lays the card out at fixed sizes.
 * customInit must then be called to stretch the widget over the main screen and to colour the
 * card, button and labels from the theme. resizeEvent keeps the card centred, and the button's
 * click runs clickKnow, which removes the alert.
 */
#include "reading/SCNetworkAlertView.h"

#include "platform/widgets/Label.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/theme/BSThemeManager.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// Formats a colour for a style sheet, with alpha as a fraction from 0 to 1. For example,
// QColor(255, 0, 0, 128) gives "rgba(255,0,0,0.501961)".
QString cssColor(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// The rounded card in the theme's pop-up colour.
class AlertCard : public QWidget
{
public:
    using QWidget::QWidget;
    QColor color;
    qreal radius = 7;

protected:
    // Paints only the filled rounded rectangle, so the dimmed parent shows through at the corners.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        p.fillPath(path, color);
    }
};

} // namespace

SCNetworkAlertView::SCNetworkAlertView(QWidget *parent)
    : QWidget(parent)
    , m_alertView(new AlertCard(this))
    , m_konwButton(new QPushButton(m_alertView))
    , m_title(new Label(m_alertView))
    , m_content(new Label(m_alertView))
{
    setObjectName(QStringLiteral("networkAlertView"));
    m_alertView->setObjectName(QStringLiteral("alertView"));
    m_konwButton->setObjectName(QStringLiteral("konwButton"));
    m_title->setObjectName(QStringLiteral("alertTitle"));
    m_content->setObjectName(QStringLiteral("alertContent"));

    // The nib: a dimmed screen with a 270 x 160 card in its middle.
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the dim on this widget alone, so the card and its labels don't take
    // the translucent background.
    setStyleSheet(QStringLiteral("#networkAlertView{background-color: rgba(0,0,0,0.4);}"));
    m_alertView->resize(270, 160);
    m_title->setText(QStringLiteral("温馨提示"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setGeometry(15, 15, 240, 24);
    m_content->setText(QStringLiteral("您当前未连接WiFi,播放视频将消耗手机流量。"));
    m_content->setWordWrap(true);
    m_content->setAlignment(Qt::AlignCenter);
    QFont contentFont = m_content->font();
    contentFont.setPixelSize(14);
    m_content->setFont(contentFont);
    m_content->setGeometry(20, 45, 230, 54);
    m_konwButton->setText(QStringLiteral("知道了"));
    // A width of 120 at x 75 centres the button in the 270-wide card. Its bottom edge at 144
    // leaves 16 points below it.
    m_konwButton->setGeometry(75, 110, 120, 34);
    connect(m_konwButton, &QPushButton::clicked, this, &SCNetworkAlertView::clickKnow);
}

SCNetworkAlertView *SCNetworkAlertView::fromNib(QWidget *parent)
{
    return new SCNetworkAlertView(parent);
}

void SCNetworkAlertView::customInit()
{
    const QSize screen = Window::mainScreenSize();
    setGeometry(0, 0, screen.width(), screen.height());

    // The cast holds because the constructor always creates m_alertView as an AlertCard.
    auto *card = static_cast<AlertCard *>(m_alertView);
    card->color = BSThemeManager::getColorWithColorUse(NewsContent_pop_bg);
    card->radius = 7;
    card->update();

    // Half the height rounds the ends fully: the 34-high button gets a 17px radius.
    const int radius = m_konwButton->height() / 2;
    const QString outline = cssColor(BSThemeManager::getColorWithColorUse(NewsContent_pop_btn_outline_blue));
    const QString text = cssColor(BSThemeManager::getColorWithColorUse(NewsContent_pop_btn_blue_textColor));
    m_konwButton->setStyleSheet(
        QStringLiteral("QPushButton{background: transparent; border: 1px solid %1; border-radius: %2px; color: %3;}"
                       "QPushButton:pressed{color: %3;}")
            .arg(outline)
            .arg(radius)
            .arg(text));

    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, BSThemeManager::getColorWithColorUse(NewsContent_pop_title_textColor));
    m_title->setPalette(titlePalette);
    QPalette contentPalette = m_content->palette();
    contentPalette.setColor(QPalette::WindowText,
                            BSThemeManager::getColorWithColorUse(NewsContent_pop_contents_textColor));
    m_content->setPalette(contentPalette);
}

void SCNetworkAlertView::clickKnow()
{
    hide();
    // The alert is hidden at once but deleted only once control returns to the event loop, because
    // this runs from the button's own clicked signal.
    deleteLater();
}

void SCNetworkAlertView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Centres the card. On a 320 x 568 screen its top-left corner lands at (25, 204).
    m_alertView->move((width() - m_alertView->width()) / 2, (height() - m_alertView->height()) / 2);
}
