#include "ui/base/NoDataView.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"

#include <QLabel>

// The nib: a 120 x 120 logo near the upper third, the main text and the hint
// under it, each label across the screen's width at a fixed height;
// connecting the two labels lays the view out over the screen. The web pages
// it stands in for are white in both themes, so its greys are dark enough
// to read there under the night veil too.
NoDataView *NoDataView::loadFromNib(QWidget *parent)
{
    auto *view = new NoDataView(parent);
    const int width = Window::mainScreenSize().width();
    QLabel *about =
        Labels::make(view, "aboutLabel", Labels::size(17).colour(QColor(68, 68, 68)).align(Qt::AlignCenter));
    about->setGeometry(0, 330, width, 17 + 8);
    QLabel *reminder =
        Labels::make(view, "reminderLabel", Labels::size(14).colour(QColor(90, 90, 90)).align(Qt::AlignCenter));
    reminder->setGeometry(0, 360, width, 14 + 8);
    view->setAboutLabel(about);
    view->setReminderLabel(reminder);
    return view;
}

NoDataView::NoDataView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NoDataView"));
    resize(320, 480);
    auto *logo = new ImageView(this);
    logo->setObjectName(QStringLiteral("logoImageView"));
    logo->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    logo->setGeometry(100, 190, 120, 120);
    m_logoImageView = logo;
}

void NoDataView::layoutOnScreen()
{
    const QSize screen = Window::mainScreenSize();
    setGeometry(0, 0, screen.width(), screen.height());
    if (m_logoImageView) {
        QRect frame = m_logoImageView->geometry();
        frame.moveLeft(screen.width() / 2 - frame.width() / 2);
        m_logoImageView->setGeometry(frame);
    }
}

void NoDataView::setAboutLabel(QLabel *label)
{
    layoutOnScreen();
    m_aboutLabel = label;
}

void NoDataView::setReminderLabel(QLabel *label)
{
    layoutOnScreen();
    m_reminderLabel = label;
}

void NoDataView::setLogoImage(const QPixmap &image)
{
    m_logoImage = image;
    if (m_logoImageView)
        m_logoImageView->setImage(image.toImage());
}
