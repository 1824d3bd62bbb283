#pragma once

#include "ui/base/TessioBaseViewController.h"

#include <QPointer>

class ImageView;
class QPushButton;

// The theme chooser, "更换主题": one button for the day theme ("0"), one for
// the night theme ("1"); after either, `test` shows the theme's preview
// picture "theme_1".
class BSChangeThemeViewController : public TessioBaseViewController
{
    Q_OBJECT
public:
    explicit BSChangeThemeViewController(QObject *parent = nullptr);

    ImageView *test() const { return m_test; }
    QPushButton *classicsButton() const { return m_classics; }
    QPushButton *nightButton() const { return m_night; }

    void clickClassics();
    void clickNight();

    void themeChanged(const Notification *notification) override;

protected:
    void viewDidLoad() override;

private:
    void showThemeImage();
    void layoutParts();

    QPointer<ImageView> m_test;
    QPointer<QPushButton> m_classics;
    QPointer<QPushButton> m_night;
    bool m_showsThemeImage = false;
};
