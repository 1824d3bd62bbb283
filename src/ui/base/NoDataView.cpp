#include "ui/base/NoDataView.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/base/CentredLabel.h"

#include <QLabel>

namespace {

// The nib's labels span the screen's width at a fixed height.
QLabel *makeLabel(QWidget *parent, const QString &name, int pixelSize, const QColor &color, int y)
{
    QLabel *label = makeCentredLabel(parent, name, pixelSize, color);
    label->setGeometry(0, y, Window::mainScreenSize().width(), pixelSize + 8);
    return label;
}

} // namespace

// The nib: a 120 x 120 logo near the upper third, the main text and the hint
// under it; connecting the two labels lays the view out over the screen.
NoDataView *NoDataView::loadFromNib(QWidget *parent)
{
    auto *view = new NoDataView(parent);
    view->setAboutLabel(makeLabel(view, QStringLiteral("aboutLabel"), 17, QColor(102, 102, 102), 330));
    view->setReminderLabel(makeLabel(view, QStringLiteral("reminderLabel"), 14, QColor(153, 153, 153), 360));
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
