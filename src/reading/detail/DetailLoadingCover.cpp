#include "reading/detail/DetailLoadingCover.h"

#include "platform/widgets/Animation.h"
#include "platform/widgets/ScrollView.h"
#include "reading/DetailViewController.h"
#include "reading/detail/DetailStyle.h"
#include "ui/theme/BSThemeManager.h"

DetailLoadingCover::DetailLoadingCover(DetailViewController *page)
    : QObject(page)
    , m_page(page)
{}

void DetailLoadingCover::loadSuccess(bool success)
{
    m_page->toolBar()->setActionsEnabled(success);
    // The page fades in from behind a cover in its background colour: an
    // opacity effect on the scroll view would draw the web engine's content
    // black while it runs.
    if (!m_cover) {
        m_cover = new QWidget(m_page->view());
        m_cover->setObjectName(QStringLiteral("loadingCover"));
        m_cover->stackUnder(m_page->toolBar());
    }
    m_cover->setGeometry(m_page->scrollview()->geometry());
    DetailStyle::setBackground(m_cover, BSThemeManager::getColorWithColorUse(NewsContent_bg));
    Animation::setAlpha(m_cover, 1);
    m_cover->show();
    if (success) {
        QPointer<QWidget> cover = m_cover;
        Animation::animate(0.25, Animation::Curve::EaseInOut, {{cover, {}, {}, 0.0, {}}}, [cover](bool finished) {
            if (finished && cover)
                cover->hide();
        });
    }
}
