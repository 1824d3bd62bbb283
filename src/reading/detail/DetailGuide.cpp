/*
 * Shows the reading page's newcomer overlay over the key window, skipping it when the value stored
 * under the page's key equals the current app version. That value is written only after the
 * overlay is shown. The overlay leaves clear holes over the listen and share buttons and lays hint
 * pictures around them. The page, not this object, is the overlay's delegate.
 */
#include "reading/detail/DetailGuide.h"

#include "net/CheckVersionHelper.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "ui/guide/NGNewcomerGuide.h"

#include <QPushButton>

DetailGuide::DetailGuide(DetailViewController *page)
    : QObject(page)
    , m_page(page)
{}

DetailGuide::~DetailGuide()
{
    // Only an overlay still alive is detached from the page and deleted later.
    if (m_mask) {
        m_mask->setDelegate(nullptr);
        m_mask->deleteLater();
    }
}

void DetailGuide::showMask()
{
    UserDefaults &defaults = UserDefaults::standard();
    const qint64 version = CheckVersionHelper::createAppVersion().toLongLong();
    if (defaults.integerForKey(DetailViewController::appearVersionKey()) == version)
        return;
    Window *window = Window::keyWindow();
    // With no key window nothing is shown and the version stays unwritten, so a later call tries
    // again.
    if (!window)
        return;

    m_mask = new NGNewcomerGuide(QRect(QPoint(0, 0), Window::mainScreenSize()), window);
    m_mask->setObjectName(QStringLiteral("detailNewcomerGuide"));
    m_mask->setProperty("tag", 300);
    m_mask->setDelegate(m_page);

    QWidget *view = m_page->view();
    QPushButton *speak = m_page->speakButton();
    QPushButton *shareButton = m_page->buttonShare();
    QRectF listen(speak->mapTo(view, QPoint(0, 0)), speak->size());
    listen.adjust(-8, 0, 8, 0);
    QRectF share(shareButton->mapTo(view, QPoint(0, 0)), shareButton->size());
    share.adjust(-10, 0, 10, 0);
    m_mask->setClearBoundsArray({NGNewcomerGuide::stringFromRect(listen), NGNewcomerGuide::stringFromRect(share)});

    const auto picture = [&](const char *name, const QRectF &frame) {
        auto *image = new ImageView(Images::imageNamed(QLatin1String(name)), m_mask);
        image->setObjectName(QLatin1String(name));
        image->setGeometry(frame.toRect());
    };
    // Its right edge sits 30 points left of the listen hole's right edge, 20 below it: a hole
    // spanning x 292–352 with bottom 64 gives x 116–322, y 84–144.
    const QRectF play(listen.right() - 236, listen.bottom() + 20, 206, 60);
    picture("guide_playnews_arrow", QRectF(listen.x(), listen.bottom() + 3, 40, 48));
    picture("guide_playnews", play);
    const QRectF arrow(share.center().x(), share.y() - 3 - 55, 24, 55);
    picture("guide_sharenews_arrow", arrow);
    // On a short phone the share hint would cover the listen hint's foot: it
    // comes down onto its arrow's top instead.
    const qreal shareTop = qMax(arrow.y() - 100, play.bottom() + 2);
    picture("guide_sharenews", QRectF(arrow.x() - 120, shareTop, 180, 98));
    m_mask->show();
    m_mask->raise();

    // Written only after the overlay is up, so a call that returned early leaves the next one free
    // to show it.
    defaults.setInteger(version, DetailViewController::appearVersionKey());
    defaults.synchronize();
}
