/*
 * Builds the reading page's bottom toolbar. It holds four flat, borderless buttons made by one
 * helper and tagged 10 to 13, laid out side by side by tag, with a one-point line along the top
 * edge. Icons and colours are set once in the constructor and again by a theme-change observer, so
 * the buttons must exist before applyColors first runs.
 */
#include "reading/detail/DetailToolBar.h"

#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Window.h"
#include "reading/ReadingIcons.h"
#include "reading/detail/DetailStyle.h"
#include "ui/NotificationNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QPushButton>

namespace {

// A toolbar button whose selection shows a state of the article (collected):
// the state is set from what the article is, never flipped by the tap alone.
class StateButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // Left empty so a click never toggles the checked state: a checkable button here changes only
    // through setChecked.
    void nextCheckState() override {}
};

QPushButton *toolButton(QWidget *parent, const char *name, int tag)
{
    auto *b = new StateButton(parent);
    b->setObjectName(QLatin1String(name));
    // customToolBar finds each button's slot by this tag, so a button without one is never placed.
    b->setProperty("tag", tag);
    b->setFlat(true);
    b->setIconSize(QSize(24, 24));
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    return b;
}

} // namespace

DetailToolBar::DetailToolBar(QWidget *parent, QSize screen)
    : QWidget(parent)
{
    const int w = screen.width();
    setObjectName(QStringLiteral("myToolBar"));
    // Pinned to the bottom edge: on an 812-point-high screen the bar starts at y 763.
    setGeometry(0, screen.height() - kHeight, w, kHeight);
    m_buttonComment = toolButton(this, "buttonComment", 10);
    m_buttonLike = toolButton(this, "buttonLike", 11);
    m_buttonLike->setCheckable(true);
    m_buttonShare = toolButton(this, "buttonShare", 12);
    m_buttonShare->setCheckable(true);
    m_buttonMore = toolButton(this, "buttonMore", 13);
    m_line = new QWidget(this);
    m_line->setObjectName(QStringLiteral("toolBarLine"));
    m_line->setGeometry(0, 0, w, 1);
    // Runs after all four buttons exist, since it places only the children it finds by tag.
    customToolBar();

    applyColors();
    NotificationCenter::defaultCenter().addObserver(this, TQChangeThemeNotification, QVariant(),
                                                    [this](const Notification &) { applyColors(); });
}

void DetailToolBar::applyColors()
{
    m_buttonComment->setIcon(ReadingIcons::icon(QStringLiteral("NewsContent_btn_comment")));
    m_buttonLike->setIcon(ReadingIcons::icon(QStringLiteral("NewsContent_btn_collect")));
    m_buttonShare->setIcon(ReadingIcons::icon(QStringLiteral("NewsContent_btn_share")));
    m_buttonMore->setIcon(ReadingIcons::icon(QStringLiteral("NewsContent_btn_more")));
    DetailStyle::setBackground(this, BSThemeManager::getColorWithColorUse(NewsContent_bg));
    DetailStyle::setBackground(m_line, BSThemeManager::getColorWithColorUse(NewsContent_div));
}

void DetailToolBar::customToolBar()
{
    // The main screen's width, less 100 points for five 20-point gaps, split four ways: 375 wide
    // gives 68 per button, at x 20, 108, 196 and 284.
    const int w = (Window::mainScreenSize().width() - 100) / 4;
    for (int i = 0; i < 4; ++i) {
        for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->property("tag").toInt() == 10 + i)
                child->setGeometry(20 + i * (w + 20), 0, w, height());
        }
    }
}

void DetailToolBar::setActionsEnabled(bool enabled)
{
    // The comment button is left out, so it stays enabled whatever the page's state.
    for (QPushButton *b : {m_buttonLike, m_buttonShare, m_buttonMore})
        b->setEnabled(enabled);
}
