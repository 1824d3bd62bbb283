/*
 * Builds the theme chooser's screen: two flat buttons side by side, with a preview image centred
 * below them, placed from the view's width. Either button asks the shared theme manager to switch,
 * to "0" or "1", and then shows the preview. From then on themeChanged reloads the preview and
 * restyles both buttons with colours from the current theme, so the screen follows a switch that
 * lands after the tap.
 */
#include "personal/settingmenu/BSChangeThemeViewController.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/Storyboard.h"
#include "ui/theme/BSThemeManager.h"

#include <QPushButton>

LANYU_REGISTER_SCENE(BSChangeThemeViewController)

namespace {

// The top edge of the button row, 94 px; the preview starts 30 px below the buttons.
constexpr int kTop = 64 + 30;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 40;
constexpr int kPreviewWidth = 120;
constexpr int kPreviewHeight = 180;

QPushButton *makeButton(const QString &name, const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

BSChangeThemeViewController::BSChangeThemeViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

void BSChangeThemeViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("BSChangeThemeViewController"));
    setTitle(QStringLiteral("更换主题"));
    m_classics = makeButton(QStringLiteral("classicsButton"), QStringLiteral("经典"), view());
    m_night = makeButton(QStringLiteral("nightButton"), QStringLiteral("夜间"), view());
    connect(m_classics, &QPushButton::clicked, this, [this] { clickClassics(); });
    connect(m_night, &QPushButton::clicked, this, [this] { clickNight(); });
    m_test = new ImageView(view());
    m_test->setObjectName(QStringLiteral("test"));
    m_test->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    layoutParts();
    // Gives the buttons the current theme's style as soon as they exist; m_showsThemeImage is
    // still false here, so no preview is loaded yet.
    themeChanged(nullptr);
}

void BSChangeThemeViewController::layoutParts()
{
    const int width = view()->width();
    // The two buttons and the three equal gaps around them fill the width. For a 375 px view, gap
    // = (375 - 240) / 3 = 45, so the buttons start at x 45 and 210, and the preview sits at x (375
    // - 120) / 2 = 127, y 94 + 40 + 30 = 164.
    const int gap = (width - 2 * kButtonWidth) / 3;
    m_classics->setGeometry(gap, kTop, kButtonWidth, kButtonHeight);
    m_night->setGeometry(2 * gap + kButtonWidth, kTop, kButtonWidth, kButtonHeight);
    m_test->setGeometry((width - kPreviewWidth) / 2, kTop + kButtonHeight + 30, kPreviewWidth, kPreviewHeight);
}

void BSChangeThemeViewController::clickClassics()
{
    BSThemeManager::shareThemeManager()->changeTheme(QStringLiteral("0"));
    showThemeImage();
}

void BSChangeThemeViewController::clickNight()
{
    BSThemeManager::shareThemeManager()->changeTheme(QStringLiteral("1"));
    showThemeImage();
}

void BSChangeThemeViewController::showThemeImage()
{
    // This is set first so that every later themeChanged reloads the picture. Both buttons ask for
    // the same image name, so any difference in the picture comes from the theme manager's current
    // theme.
    m_showsThemeImage = true;
    if (m_test)
        m_test->setImage(BSThemeManager::themeImageNamed(QStringLiteral("theme_1")).toImage());
}

void BSChangeThemeViewController::themeChanged(const Notification *notification)
{
    TessioBaseViewController::themeChanged(notification);
    // Until viewDidLoad has built the buttons there is nothing to restyle.
    if (!m_classics)
        return;
    // A switch to the night theme may end after the tap (its package is
    // unpacked first): the picture follows the theme as it lands.
    if (m_showsThemeImage)
        showThemeImage();
    const QString style = QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; "
                                         "border-radius: 4px; font-size: 16px; }")
                              .arg(BSThemeManager::getColorWithColorUse(BoardSide_person_column_textColor_nor).name(),
                                   BSThemeManager::getColorWithColorUse(NewsContent_bg).name(),
                                   BSThemeManager::getColorWithColorUse(BoardSide_person_div).name());
    m_classics->setStyleSheet(style);
    m_night->setStyleSheet(style);
}
