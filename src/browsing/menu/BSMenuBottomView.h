#pragma once

#include <QPointer>
#include <QWidget>

class ImageView;
class QLabel;

// The side menu's bottom bar: the day/night switch, labelled with the theme
// a tap switches to.
class BSMenuBottomView : public QWidget
{
    Q_OBJECT
public:
    static BSMenuBottomView *loadFromNib();

    explicit BSMenuBottomView(QWidget *parent = nullptr);

    ImageView *firstImage() const { return m_firstImage; }
    QLabel *firstTitle() const { return m_firstTitle; }
    QWidget *firstBackGround() const { return m_firstBackGround; }

    // The switch's icon, its tap and its title ("夜间" by day, "日间" by night).
    void customInit();
    // Switches day to night or night to day; other themes: nothing.
    void clickFirst();

private:
    QPointer<ImageView> m_firstImage;
    QPointer<QLabel> m_firstTitle;
    QPointer<QWidget> m_firstBackGround;
};
