/*
 * Checks the activity spinner and the busy HUD built on it by driving them inside shown widgets.
 * One test toggles the spinner's animation and its hides-when-stopped flag, and checks its size
 * for two styles. The other shows a HUD over a host, waits for its fade-in, checks that it keeps
 * covering the host when the host is resized, and waits for it to be destroyed after hiding.
 */
#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/ProgressHUD.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

// The spinner and the busy HUD built on it.
class TestProgressViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void spinnerShowsOnlyWhileAnimating()
    {
        QWidget page;
        auto *spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, &page);
        page.show();
        QCOMPARE(spinner->size(), QSize(20, 20));
        QVERIFY(spinner->isHidden());
        spinner->startAnimating();
        QVERIFY(spinner->isAnimating() && spinner->isVisible());
        spinner->stopAnimating();
        QVERIFY(!spinner->isAnimating() && spinner->isHidden());

        // With hides-when-stopped turned off, stopping leaves the spinner on screen.
        spinner->setHidesWhenStopped(false);
        spinner->startAnimating();
        spinner->stopAnimating();
        QVERIFY(spinner->isVisible());
        QCOMPARE(ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge).size(), QSize(37, 37));
    }

    void busyHUDCoversItsHostUntilHidden()
    {
        QWidget host;
        host.resize(375, 667);
        host.show();
        // The QPointer clears itself when the HUD is destroyed, so the final wait can tell that
        // hiding deleted it.
        QPointer<ProgressHUD> hud = new ProgressHUD;
        hud->setLabelText(QStringLiteral("登录中..."));
        hud->showInView(&host, true);
        QCOMPARE(hud->parentWidget(), &host);
        QCOMPARE(hud->geometry(), host.rect());
        QTRY_COMPARE(Animation::alpha(hud), 1.0);
        QVERIFY((host.rect().center() - hud->box()->geometry().center()).manhattanLength() <= 1); // centred
        QCOMPARE(hud->findChild<QLabel *>("progressHUDLabel")->text(), QStringLiteral("登录中..."));

        host.resize(320, 480); // follows its host
        QCOMPARE(hud->geometry(), host.rect());

        // Hiding is animated, so deletion comes later and must be awaited.
        hud->hide(true);
        QTRY_VERIFY(!hud);
    }
};

LANYU_TEST(TestProgressViews)
#include "tst_progress_views.moc"
