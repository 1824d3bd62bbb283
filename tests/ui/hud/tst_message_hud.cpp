/*
 * Exercises the message HUD, the toast and the animated loading indicator as screens use them,
 * with their fades and dismiss timers running on a held test clock. Each test gets a fresh key
 * window whose host widget fills it; init builds them and cleanup tears them down. The helpers
 * load a HUD or toast from its nib, show it in a host and read back what the host shows as direct
 * children. Tests then move the clock forward and use guarded pointers to see when views are
 * freed, when dismiss blocks run and which view is left when a second HUD or toast arrives.
 */
#include "platform/widgets/Animation.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "ui/hud/MRCustomHUD.h"
#include "ui/hud/MRVTQCustomActivityIndicatorView.h"
#include "ui/hud/MRVTQCustomHUD.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

// Only direct children count, so the tests see what a host itself shows and not views nested
// inside its other children.
template <typename T> QList<T *> shown(QWidget *host)
{
    return host->findChildren<T *>(QString(), Qt::FindDirectChildrenOnly);
}

// A message HUD as a screen shows it: from the nib, centred, in its host.
MRVTQCustomHUD *showHUD(QWidget *host, qint64 type, const QString &text, double life,
                        MRVTQCustomHUD::DismissBlock block = {})
{
    MRVTQCustomHUD *hud = MRVTQCustomHUD::loadFromNib();
    hud->setType(type);
    hud->setDismissAfterWithTime(life);
    // The centre is set from the host's rect before showing, so a HUD is centred in its host
    // unless the code moves it.
    Animation::setCenter(hud, QRectF(host->rect()).center());
    hud->setTitleStr(text);
    hud->setDismissBlock(std::move(block));
    // Kind, life, text and block are all set before showInView, because showing may hand them to
    // an already shown HUD that is updated in place (see secondHUDUpdatesTheFirst).
    hud->showInView(host);
    return hud;
}

MRCustomHUD *showToast(QWidget *host, const QString &text, const QString &rich = {})
{
    MRCustomHUD *toast = MRCustomHUD::loadFromNib();
    // The rich text is set before showing. An empty one leaves the plain text in charge. A
    // non-empty one gives the taller rich layout checked in richToastReplacesOlderOnes.
    toast->setAttributeStr(rich);
    toast->showHUDInView(host, 0, text, MRCustomHUD::LayoutSingleLabel);
    return toast;
}

// Centred to the nearest whole point.
bool centredOn(QWidget *view, const QRect &area)
{
    // For example, a 150-wide view at x 112 in a 375-wide host has its centre at 187 against the
    // host's 187.5, and a gap of 0.5 passes.
    const QPointF d = Animation::center(view) - QRectF(area).center();
    return qAbs(d.x()) <= 0.5 && qAbs(d.y()) <= 0.5;
}

QImage named(const char *name)
{
    // Expected icons come from the same lookup by name that the HUD uses, so a comparison checks
    // which icon was chosen.
    return Images::imageNamed(QString::fromLatin1(name));
}

} // namespace

// The message HUD, the toast and the loading indicator: kinds, lives, reuse,
// and how the HUD and the toast exclude each other.
class TestMessageHUD : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The HUDs' fades and lives run on held time.
        m_time = std::make_unique<lanyu::test::TestTime>();
        // Every test starts from a new key window, so HUDs and toasts left on the window by an
        // earlier test cannot be reused or removed here.
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
        m_host = new QWidget(m_window.get());
        // The host covers the whole window, so its rect and the window's rect are the same area.
        m_host->setGeometry(m_window->rect());
        m_host->show();
    }

    void cleanup()
    {
        // Resetting the window frees the host and everything shown in it. Views already queued
        // with deleteLater are then freed while the held clock still exists.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_time.reset();
    }

    void iconsAndMarksByKind_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QImage>("pic");
        QTest::addColumn<QImage>("mark");
        // Kinds 0, 1 and 3 each have their own icon; kind 2 is covered by
        // otherKindsAndNilTextKeepTheNib.
        QTest::newRow("success") << qint64(0) << named("Compose_HUD_success") << named("pop_icon_ok");
        QTest::newRow("notice") << qint64(1) << named("Compose_HUD_notice") << named("pop_icon_no");
        QTest::newRow("failure") << qint64(3) << named("Compose_HUD_failure") << named("pop_icon_no");
    }

    void iconsAndMarksByKind()
    {
        QFETCH(qint64, type);
        QFETCH(QImage, pic);
        QFETCH(QImage, mark);
        // Without this guard, two null images would compare equal and the test would pass on a
        // missing file.
        QVERIFY(!pic.isNull() && !mark.isNull());
        MRVTQCustomHUD *hud = showHUD(m_host, type, "已收藏", 5);
        QCOMPARE(hud->pic()->image(), pic);
        QCOMPARE(hud->bottomImage()->image(), mark);
        QCOMPARE(hud->title()->text(), QStringLiteral("已收藏"));
        QCOMPARE(hud->parentWidget(), m_host);
    }

    void otherKindsAndNilTextKeepTheNib()
    {
        // A throwaway nib instance gives the defaults. A kind with no icon of its own and a null
        // text must leave them as they are.
        MRVTQCustomHUD *nib = MRVTQCustomHUD::loadFromNib();
        const QImage pic = nib->pic()->image(), mark = nib->bottomImage()->image();
        const QString text = nib->title()->text();
        delete nib;
        MRVTQCustomHUD *hud = showHUD(m_host, 2, QString(), 5);
        QCOMPARE(hud->pic()->image(), pic);
        QCOMPARE(hud->bottomImage()->image(), mark);
        QCOMPARE(hud->title()->text(), text);
    }

    void fadesInLivesAndGoesWithItsBlock()
    {
        QList<bool> calls;
        QPointer<MRVTQCustomHUD> hud = showHUD(m_host, 0, "成功", 0.3, [&](bool finished) { calls << finished; });
        // The HUD starts fully transparent, and it has no dismiss timer until the fade-in
        // completes.
        QCOMPARE(Animation::alpha(hud), 0.0);
        QVERIFY(!hud->hasPendingDismiss()); // the life starts after the fade-in
        ADVANCE_VERIFY(hud->hasPendingDismiss());
        QCOMPARE(Animation::alpha(hud), 1.0);
        ADVANCE_VERIFY(!hud);
        // 0.25 fade-in + 0.3 + 0.25 fade-out, to the frame
        QVERIFY2(m_time->elapsed() >= 800 && m_time->elapsed() <= 800 + 32,
                 qPrintable(QString::number(m_time->elapsed())));
        // The block runs exactly once, with true, as the HUD goes.
        QCOMPARE(calls, QList<bool>{true});
        QVERIFY(shown<MRVTQCustomHUD>(m_host).isEmpty());
    }

    void lifeZeroMeansDefault()
    {
        MRVTQCustomHUD *hud = showHUD(m_host, 1, "提示", 0);
        // A life of 0 is replaced by the default of 1.25 seconds.
        QCOMPARE(hud->dismissAfterWithTime(), 1.25);
    }

    void secondHUDUpdatesTheFirst()
    {
        int firstBlock = 0, secondBlock = 0;
        QList<std::pair<QString, QWidget *>> announced;
        connect(HUDMessages::shared(), &HUDMessages::shown, this, [&](const QString &text, QWidget *host) {
            announced.append({text, host});
        });
        // Disconnecting on scope exit keeps the lambda, which captures locals, from being called
        // by later tests.
        const auto stopListening = qScopeGuard([this] { HUDMessages::shared()->disconnect(this); });
        QPointer<MRVTQCustomHUD> first = showHUD(m_host, 0, "第一条", 30, [&](bool) { ++firstBlock; });
        ADVANCE_VERIFY(first->hasPendingDismiss());
        // While the first HUD is still shown, a second call updates the first instead of showing
        // itself. It takes the new text, icon and life but keeps the first's mark and the first's
        // block, so firstBlock ends at 1 and secondBlock at 0.
        QPointer<MRVTQCustomHUD> second = showHUD(m_host, 3, "第二条", 0.2, [&](bool) { ++secondBlock; });

        QCOMPARE(second->preHUD(), first.data());
        QCOMPARE(shown<MRVTQCustomHUD>(m_host), QList<MRVTQCustomHUD *>{first.data()});
        QCOMPARE(first->title()->text(), QStringLiteral("第二条"));
        QCOMPARE(first->pic()->image(), named("Compose_HUD_failure"));
        QCOMPARE(first->bottomImage()->image(), named("pop_icon_ok")); // the mark stays
        QCOMPARE(first->dismissAfterWithTime(), 0.2);
        // Both texts are told, the reused HUD's too.
        const QList<std::pair<QString, QWidget *>> told{{QStringLiteral("第一条"), m_host},
                                                        {QStringLiteral("第二条"), m_host}};
        QCOMPARE(announced, told);
        ADVANCE_VERIFY(!second); // never shown, freed
        // Goes with the second's life, not the first's 30 s.
        ADVANCE_VERIFY(!first);
        QCOMPARE(firstBlock, 1);
        QCOMPARE(secondBlock, 0);
    }

    void hostsShowTheirOwnHUDs()
    {
        auto *other = new QWidget(m_window.get());
        other->setGeometry(0, 300, 375, 300);
        other->show();
        showHUD(m_host, 0, "一", 5);
        // A HUD in another host is not treated as the one already shown in m_host, so each host
        // keeps one.
        showHUD(other, 0, "二", 5);
        QCOMPARE(shown<MRVTQCustomHUD>(m_host).size(), 1);
        QCOMPARE(shown<MRVTQCustomHUD>(other).size(), 1);
    }

    void shadeCoversTheHost()
    {
        MRVTQCustomHUD *hud = MRVTQCustomHUD::loadFromNib();
        hud->setIsWithShade(true);
        hud->showInView(m_host);
        // With a shade, the HUD covers the host's whole rect instead of just its box.
        QCOMPARE(hud->geometry(), m_host->rect());
    }

    void otherAnimationTypesStayUntilRemoved()
    {
        MRVTQCustomHUD *hud = MRVTQCustomHUD::loadFromNib();
        // With a non-default animation type there is no fade and no dismiss timer. Even dismiss()
        // and two seconds of time leave the HUD shown.
        hud->setAnimationType(1);
        hud->setDismissAfterWithTime(0.05);
        hud->showInView(m_host);
        QCOMPARE(Animation::alpha(hud), 1.0);
        QVERIFY(!hud->hasPendingDismiss());
        hud->dismiss();
        m_time->advance(2000);
        QCOMPARE(shown<MRVTQCustomHUD>(m_host).size(), 1);
    }

    void hudAndToastExcludeEachOther()
    {
        // A HUD in a screen's view removes a toast on the key window.
        QPointer<MRCustomHUD> toast = showToast(m_window.get(), "积分+5");
        QCOMPARE(shown<MRCustomHUD>(m_window.get()).size(), 1);
        showHUD(m_host, 0, "成功", 5);
        // The toast leaves the window's children at once, and it is freed later.
        QVERIFY(shown<MRCustomHUD>(m_window.get()).isEmpty());
        ADVANCE_VERIFY(!toast);

        // A toast removes message HUDs of the key window and of its host.
        QPointer<MRVTQCustomHUD> onWindow = MRVTQCustomHUD::showWithTitle("无网络\n请检查网络", 2.0, 3);
        QVERIFY(onWindow);
        QCOMPARE(onWindow->parentWidget(), m_window.get());
        QVERIFY(centredOn(onWindow, m_window->rect()));
        // A toast in the host removes message HUDs from both the host and the key window.
        showToast(m_host, "积分+2");
        QVERIFY(shown<MRVTQCustomHUD>(m_host).isEmpty());
        QVERIFY(shown<MRVTQCustomHUD>(m_window.get()).isEmpty());
        ADVANCE_VERIFY(!onWindow);
    }

    void secondToastUpdatesTheFirst()
    {
        QPointer<MRCustomHUD> first = showToast(m_host, "积分+1");
        // The nib's own size, kept for a short text.
        QCOMPARE(first->size(), QSize(150, 40));
        QVERIFY(centredOn(first, m_host->rect()));
        QPointer<MRCustomHUD> second = showToast(m_host, "积分+3");
        // As with the HUD, the second toast updates the first and is freed without being shown.
        // Only the single label is left visible.
        QCOMPARE(shown<MRCustomHUD>(m_host), QList<MRCustomHUD *>{first.data()});
        QCOMPARE(first->singleLabel()->text(), QStringLiteral("积分+3"));
        QVERIFY(first->hasPendingDismiss());
        QVERIFY(first->textLabel()->isHidden() && first->customImage()->isHidden());
        ADVANCE_VERIFY(!second);
        ADVANCE_VERIFY(!first); // 1.25 s after the second call, then the fade
    }

    void richToastReplacesOlderOnes()
    {
        QPointer<MRCustomHUD> plain = showToast(m_host, "积分+1");
        // A rich toast is not merged into the plain one: it replaces it, at 150 by 65.
        QPointer<MRCustomHUD> rich = showToast(m_host, QString(), "<b>积分+10</b><br>连续签到第3天");
        QVERIFY(shown<MRCustomHUD>(m_host).contains(rich.data()));
        QVERIFY(!shown<MRCustomHUD>(m_host).contains(plain.data()));
        QCOMPARE(rich->size(), QSize(150, 65));
        QVERIFY(centredOn(rich, m_host->rect()));
        QCOMPARE(rich->singleLabel()->textFormat(), Qt::RichText);
    }

    // A text wider than the HUD widens it, up to the screen less its margins,
    // before the font gets any smaller; a HUD updated with such a text too.
    void hudGrowsWithItsTextBeforeTheFontShrinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reused");
        QTest::addColumn<bool>("shrinks");
        const QString failure = QStringLiteral("哎哟，分享失败了，稍后再试吧！");
        QTest::newRow("share failure") << failure << false << false;
        QTest::newRow("share failure, updating a shown HUD") << failure << true << false;
        QTest::newRow("wider than the screen") << failure + failure << false << true;
    }
    void hudGrowsWithItsTextBeforeTheFontShrinks()
    {
        QFETCH(QString, text);
        QFETCH(bool, reused);
        QFETCH(bool, shrinks);
        // A 320-wide key window: with 20-point margins on each side, the widest box is 320 - 2 *
        // 20 = 280.
        Window small(QSize(320, 480));
        small.makeKeyAndVisible();
        QPointer<MRVTQCustomHUD> hud = MRVTQCustomHUD::showWithTitle(reused ? "收藏成功" : text, 30, 3);
        QVERIFY(hud);
        if (reused) {
            // In the reused row the short text first gives the nib's 150-wide box. The second call
            // then widens that same HUD.
            QCOMPARE(hud->findChild<QWidget *>("hudBox")->width(), 150);
            MRVTQCustomHUD::showWithTitle(text, 30, 3);
        }
        const QWidget *box = hud->findChild<QWidget *>("hudBox");
        // The box's rect in window coordinates, so the bounds checked below are the screen's.
        const QRect onScreen(box->mapTo(&small, QPoint()), box->size());
        QVERIFY(onScreen.width() > 150);
        QVERIFY2(onScreen.left() >= 20 && onScreen.right() < 300, qPrintable(QString::number(onScreen.width())));
        QVERIFY(centredOn(hud, small.rect()));
        QLabel *title = hud->title();
        QCOMPARE(title->text(), text);
        QVERIFY(title->geometry().right() < box->width());
        QVERIFY(QFontMetrics(title->font()).horizontalAdvance(text) <= title->width());
        // The icon stays in the middle of the box.
        QVERIFY(qAbs(hud->pic()->geometry().center().x() - box->width() / 2) <= 1);
        ADVANCE_COMPARE(Animation::alpha(hud), 1.0);
        lanyu::test::grabScreenshot(&small, QStringLiteral("hud_grown_") + QTest::currentDataTag());
        // Only a text too wide even for 280 points makes the title font smaller than its usual 15
        // pixels.
        if (shrinks) {
            QCOMPARE(onScreen.width(), 280);
            QVERIFY(title->font().pixelSize() < 15);
        } else {
            QCOMPARE(title->font().pixelSize(), 15);
        }
    }

    void toastGrowsWithItsText()
    {
        const QString text = QStringLiteral("积分+5，今日阅读任务已完成");
        QPointer<MRCustomHUD> toast = showToast(m_host, text);
        QVERIFY(toast->width() > 150);
        QVERIFY(centredOn(toast, m_host->rect()));
        // The toast widens for its text at the usual 16-pixel font.
        QCOMPARE(toast->singleLabel()->font().pixelSize(), 16);
        QVERIFY(QFontMetrics(toast->singleLabel()->font()).horizontalAdvance(text) <= toast->singleLabel()->width());
        // A short text keeps the nib's size.
        QPointer<MRCustomHUD> again = showToast(m_window.get(), "积分+5");
        QCOMPARE(again->size(), QSize(150, 40));
    }

    void toastWithoutHostShowsNothing()
    {
        QPointer<MRCustomHUD> toast = MRCustomHUD::loadFromNib();
        // With no host the toast is never shown, and it is freed.
        toast->showHUDInView(nullptr, 0, "积分+1", 1);
        ADVANCE_VERIFY(!toast);
    }

    void freedViewsGetNoTimerCall()
    {
        int blocks = 0;
        QPointer<MRVTQCustomHUD> hud = showHUD(m_host, 0, "再见", 0.05, [&](bool) { ++blocks; });
        QPointer<MRCustomHUD> toast = showToast(m_window.get(), "积分+1");
        ADVANCE_VERIFY(hud && hud->hasPendingDismiss());
        // Both views are deleted while their timers are still pending. Then the clock runs past
        // all of them, and the dismiss block must not run.
        delete hud;
        delete toast;
        m_time->advance(1700); // past every timer both had
        QCOMPARE(blocks, 0);
    }

    void indicatorPlaysItsAnimation()
    {
        MRVTQCustomActivityIndicatorView indicator;
        // The default constructor gives a 100 by 100 view whose running movie plays in a child
        // that fills it.
        QCOMPARE(indicator.size(), QSize(100, 100));
        QVERIFY(indicator.movie());
        QCOMPARE(indicator.movie()->state(), QMovie::Running);
        QVERIFY(indicator.movie()->frameCount() > 1);
        auto *image = indicator.findChild<QWidget *>("gifImageView");
        QVERIFY(image);
        QCOMPARE(image->geometry(), QRect(0, 0, 100, 100));

        // The rect constructor takes the given geometry and has no movie and no image child.
        MRVTQCustomActivityIndicatorView plain(QRect(5, 6, 30, 40), nullptr);
        QCOMPARE(plain.geometry(), QRect(5, 6, 30, 40));
        QVERIFY(!plain.movie());
        QVERIFY(!plain.findChild<QWidget *>("gifImageView"));
    }

    // The animation runs while the indicator shows, and rests while it or
    // its screen is hidden, where decoding its frames would only cost the
    // main thread.
    void indicatorRestsWhileHidden()
    {
        auto *indicator = new MRVTQCustomActivityIndicatorView(m_host);
        QVERIFY(indicator->movie());
        indicator->show();
        QCOMPARE(indicator->movie()->state(), QMovie::Running);
        indicator->hide();
        // Hiding pauses the movie, and so does hiding the host.
        QCOMPARE(indicator->movie()->state(), QMovie::Paused);
        indicator->show();
        QCOMPARE(indicator->movie()->state(), QMovie::Running);
        m_host->hide();
        QCOMPARE(indicator->movie()->state(), QMovie::Paused);
        m_host->show();
        QCOMPARE(indicator->movie()->state(), QMovie::Running);
        delete indicator;
    }

private:
    std::unique_ptr<Window> m_window;
    std::unique_ptr<lanyu::test::TestTime> m_time;
    // A child of m_window, freed along with it in cleanup.
    QWidget *m_host = nullptr;
};

LANYU_TEST(TestMessageHUD)
#include "tst_message_hud.moc"
