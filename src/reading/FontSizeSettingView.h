#pragma once

#include <QWidget>

class FontSizeSettingView;
class Slider;

class FontSizeSettingViewDlegate
{
public:
    virtual ~FontSizeSettingViewDlegate() = default;
    virtual void fontSliderValueChange(FontSizeSettingView *view) { Q_UNUSED(view); }
};

// The font panel: one slider for the article's text size, in percent of the
// normal size (kMinimum to kMaximum, kNormal in the middle of the reader's
// sense). Every move the reader makes goes to the delegate.
class FontSizeSettingView : public QWidget
{
    Q_OBJECT
public:
    static constexpr float kMinimum = 80;
    static constexpr float kMaximum = 150;
    static constexpr float kNormal = 100;
    static constexpr int kHeight = 70;

    static FontSizeSettingView *fromNib(QWidget *parent = nullptr);

    void setDelegate(FontSizeSettingViewDlegate *delegate) { m_delegate = delegate; }
    FontSizeSettingViewDlegate *delegate() const { return m_delegate; }

    // Screen-wide, in the theme's colour, the slider's thumb image set.
    void customInit();

    float fontSize() const { return m_fontSize; }
    // Keeps the size and moves the slider to it, animated; the delegate
    // hears nothing.
    void setFontSize(float size);

    // One slider serves both: its value is the size and its thumb is themed.
    Slider *fontSizeSlider() const { return m_slider; }
    Slider *slider() const { return m_slider; }

    void valueChange();
    void tap() {}

private:
    explicit FontSizeSettingView(QWidget *parent);
    void applyColors();

    FontSizeSettingViewDlegate *m_delegate = nullptr;
    float m_fontSize = kNormal;
    Slider *m_slider = nullptr;
};
