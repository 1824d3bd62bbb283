/*
 * The reader bar and its buttons. Each ReaderBarButton shows only a 36-point theme icon, swapping
 * between its normal and selected image names, and records the name in an "imageName" property.
 * The bar places a divider, a title label and four buttons using the main screen's width. reskin
 * repaints all of them from the current theme; it runs in the constructor and again whenever the
 * owner calls it.
 */
#include "personal/readlater/ReadLaterReaderBar.h"

#include "platform/widgets/Label.h"
#include "platform/widgets/Window.h"
#include "ui/theme/BSThemeManager.h"

#include <QPalette>

namespace {

constexpr int kButton = 36;

// The theme colour fills the widget's window role, and auto-fill makes the widget paint it.
void fill(QWidget *widget, const QString &colourUse)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, BSThemeManager::getColorWithColorUse(colourUse));
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

} // namespace

ReaderBarButton::ReaderBarButton(const QString &imageName, const QString &selectedImageName, QWidget *parent)
    : QPushButton(parent)
    , m_imageName(imageName)
    , m_selectedImageName(selectedImageName)
{
    setFixedSize(kButton, kButton);
    setFlat(true);
    setIconSize(QSize(kButton, kButton));
    setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    reskin();
}

void ReaderBarButton::setSelected(bool selected)
{
    // An unchanged state does nothing, so no icon reload.
    if (m_selected == selected)
        return;
    m_selected = selected;
    reskin();
}

void ReaderBarButton::reskin()
{
    // An empty selected name falls back to the normal image, so previous, next and stop look the
    // same when selected.
    const QString name = m_selected && !m_selectedImageName.isEmpty() ? m_selectedImageName : m_imageName;
    setIcon(QIcon(BSThemeManager::themeImageNamed(name)));
    setProperty("imageName", name);
}

ReadLaterReaderBar::ReadLaterReaderBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("voiceOperationView"));
    const int width = Window::mainScreenSize().width();
    // Sized from the main screen's width, not from the parent.
    resize(width, kHeight);
    m_divider = new QWidget(this);
    // A one-pixel divider along the bar's top edge.
    m_divider->setGeometry(0, 0, width, 1);
    m_showTitleLabel = new Label(QStringLiteral("稍后阅读"), this);
    m_showTitleLabel->setObjectName(QStringLiteral("showTitleLabel"));
    QFont font = m_showTitleLabel->font();
    font.setPixelSize(13);
    m_showTitleLabel->setFont(font);
    // The label holds the left 80 points below the divider.
    m_showTitleLabel->setGeometry(15, 1, 80, kHeight - 1);
    m_preButton = new ReaderBarButton(QStringLiteral("BoardSide_late_btn_pre"), {}, this);
    m_preButton->setObjectName(QStringLiteral("preButton"));
    m_playOrPauseButton = new ReaderBarButton(QStringLiteral("BoardSide_late_btn_play"),
                                              QStringLiteral("BoardSide_late_btn_pause"), this);
    m_playOrPauseButton->setObjectName(QStringLiteral("playOrPauseButton"));
    m_nextButton = new ReaderBarButton(QStringLiteral("BoardSide_late_btn_next"), {}, this);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_stopButton = new ReaderBarButton(QStringLiteral("BoardSide_late_btn_stop"), {}, this);
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    // The four controls stand evenly over the bar's right part.
    const int left = 100;
    // E.g. width 375: step (375 − 100 − 15) / 4 = 65, buttons at x 114, 179, 244, 309 and y (50 −
    // 36) / 2 = 7.
    const int step = (width - left - 15) / 4;
    int x = left + (step - kButton) / 2;
    for (ReaderBarButton *button :
         {m_preButton.data(), m_playOrPauseButton.data(), m_nextButton.data(), m_stopButton.data()}) {
        button->move(x, (kHeight - kButton) / 2);
        x += step;
    }
    reskin();
}

void ReadLaterReaderBar::reskin()
{
    fill(this, QStringLiteral("NewsContent_more_pop_bg"));
    fill(m_divider, QStringLiteral("BoardSide_late_div"));
    QPalette p = m_showTitleLabel->palette();
    p.setColor(QPalette::WindowText,
               BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_late_time_textColor_nor")));
    m_showTitleLabel->setPalette(p);
    // findChildren is recursive and reaches all four buttons.
    for (ReaderBarButton *button : findChildren<ReaderBarButton *>())
        button->reskin();
}
