/*
 * Builds the text-size panel, with a small and a large "A" on either side of a slider that runs
 * from kMinimum to kMaximum and starts at kNormal. The constructor lays the panel out at a fixed
 * width. customInit then stretches it to the screen, ties its colours to the theme and adds a tap
 * recognizer. Each slider change reaches the delegate through valueChange, and setFontSize moves
 * the slider from code.
 */
#include "reading/FontSizeSettingView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/Window.h"
#include "reading/ReadingIcons.h"
#include "reading/detail/DetailStyle.h"
#include "ui/Labels.h"
#include "ui/NotificationNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>

FontSizeSettingView::FontSizeSettingView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fontSizeSettingView"));
    // The 320 width is only a starting size, because customInit replaces it with the screen's
    // width.
    setGeometry(0, 0, 320, kHeight);
    auto *small = Labels::make(this, "fontSmallLabel", Labels::size(13).align(Qt::AlignCenter), "A");
    small->setGeometry(10, 20, 30, 30);
    auto *large = Labels::make(this, "fontLargeLabel", Labels::size(22).align(Qt::AlignCenter), "A");
    large->setGeometry(280, 20, 30, 30);
    m_slider = new Slider(this);
    m_slider->setObjectName(QStringLiteral("fontSizeSlider"));
    m_slider->setMinimumValue(kMinimum);
    m_slider->setMaximumValue(kMaximum);
    m_slider->setValue(kNormal);
    // The slider runs from 45 to 275, leaving 5 points between it and each label (10 to 40 on the
    // left, 280 to 310 on the right).
    m_slider->setGeometry(45, 20, 230, 31);
    connect(m_slider, &Slider::valueChanged, this, [this] { valueChange(); });
}

FontSizeSettingView *FontSizeSettingView::fromNib(QWidget *parent)
{
    return new FontSizeSettingView(parent);
}

void FontSizeSettingView::customInit()
{
    // On a 375-wide screen the slider becomes 285 wide (45 to 330), and the large label moves to x
    // 335, so it ends 10 points from the edge just as the small one starts 10 points in.
    const int width = Window::mainScreenSize().width();
    setGeometry(x(), y(), width, height());
    // The nib's springs: the slider stretches, the large "A" keeps to the right.
    m_slider->setGeometry(45, m_slider->y(), width - 90, m_slider->height());
    // Only the slider is kept as a member, so the large label is found by its object name; if it
    // is not found, it is left where it is.
    if (QLabel *large = findChild<QLabel *>(QStringLiteral("fontLargeLabel")))
        large->move(width - 40, large->y());
    DetailStyle::followTheme(this, [this] { applyColors(); });
    new TapGestureRecognizer(this, [this](GestureRecognizer *) { tap(); });
}

void FontSizeSettingView::applyColors()
{
    DetailStyle::setBackground(this, BSThemeManager::getColorWithColorUse(NewsContent_more_size_pop_bg));
    m_slider->setThumbImage(ReadingIcons::image(QStringLiteral("NewsContent_btn_textsize")));
    m_slider->setMinimumTrackTintColor(BSThemeManager::getColorWithColorUse(NewsContent_pop_btn_outline_blue));
    // Every child QLabel is covered, so both "A" labels take the text colour.
    for (QLabel *label : findChildren<QLabel *>())
        DetailStyle::setTextColor(label, BSThemeManager::getColorWithColorUse(NewsContent_pop_contents_textColor));
}

void FontSizeSettingView::setFontSize(float size)
{
    // The size is stored before the slider moves, so fontSize() returns exactly what was passed
    // in; the true argument animates the slider's move.
    m_fontSize = size;
    m_slider->setValue(size, true);
}

void FontSizeSettingView::valueChange()
{
    // With no delegate set, slider changes go nowhere.
    if (m_delegate)
        m_delegate->fontSliderValueChange(this);
}
