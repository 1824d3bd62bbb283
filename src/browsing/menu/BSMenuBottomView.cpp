/*
 * Builds the side menu's bottom bar: a 90 x 40 tappable area holding a 22-point icon and a white
 * 14-pixel title. The constructor only lays out the widgets. customInit must run afterwards to
 * load the icon, attach the tap recognizer and set the title from the shared BSThemeManager's
 * current id. A tap calls clickFirst, which swaps the theme between kDay and kNight and relabels
 * the title with the theme the next tap would pick.
 */
#include "browsing/menu/BSMenuBottomView.h"

#include "platform/widgets/Gestures.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Label.h"
#include "ui/theme/BSThemeManager.h"

namespace {
// Compared as strings with BSThemeManager::themeId(); any other id leaves both the title and the
// theme unchanged.
const QString kDay = QStringLiteral("0");
const QString kNight = QStringLiteral("1");
} // namespace

BSMenuBottomView *BSMenuBottomView::loadFromNib()
{
    return new BSMenuBottomView;
}

BSMenuBottomView::BSMenuBottomView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BSMenuBottomView"));
    resize(250, 50);
    m_firstBackGround = new QWidget(this);
    m_firstBackGround->setObjectName(QStringLiteral("firstBackGround"));
    m_firstBackGround->setGeometry(14, 5, 90, 40);
    m_firstImage = new ImageView(m_firstBackGround);
    m_firstImage->setObjectName(QStringLiteral("firstImage"));
    m_firstImage->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_firstImage->setGeometry(10, 9, 22, 22);
    m_firstTitle = new Label(m_firstBackGround);
    m_firstTitle->setObjectName(QStringLiteral("firstTitle"));
    m_firstTitle->setGeometry(40, 0, 50, 40);
    QFont font = m_firstTitle->font();
    font.setPixelSize(14);
    m_firstTitle->setFont(font);
    QPalette pal = m_firstTitle->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_firstTitle->setPalette(pal);
}

void BSMenuBottomView::customInit()
{
    m_firstImage->setImage(Images::named(QStringLiteral("BoardSide_icon_skin")).toImage());
    // The lambda holds this, so each tap on the background area runs clickFirst on this view.
    new TapGestureRecognizer(m_firstBackGround, [this](GestureRecognizer *) { clickFirst(); });
    const QString theme = BSThemeManager::shareThemeManager()->themeId();
    if (theme == kDay)
        m_firstTitle->setText(QStringLiteral("夜间"));
    else if (theme == kNight)
        m_firstTitle->setText(QStringLiteral("日间"));
}

void BSMenuBottomView::clickFirst()
{
    BSThemeManager *manager = BSThemeManager::shareThemeManager();
    const QString theme = manager->themeId();
    // The title changes before the theme does and names the theme a tap returns to: from kDay the
    // title becomes "日间" while the theme becomes kNight.
    if (theme == kDay) {
        m_firstTitle->setText(QStringLiteral("日间"));
        manager->changeTheme(kNight);
    } else if (theme == kNight) {
        m_firstTitle->setText(QStringLiteral("夜间"));
        manager->changeTheme(kDay);
    }
}
