/*
 * Saves screenshots of each kind of message box the app shows, once per theme row from
 * addThemeRows, over a page painted in the current theme's colours. Each row switches the theme
 * and waits for it to finish unpacking, then shows one overlay at a time. For each it waits until
 * the alpha reaches 1.0, so the fade-in is over, saves the window through save and removes the
 * overlay before the next. The busy HUD is hidden through the theme manager, while the newcomer
 * overlay stays for cleanup to remove with the window. cleanupTestCase resets the theme manager so
 * later tests do not run in the last theme.
 */
#include "platform/widgets/Animation.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/guide/NGNewcomerGuide.h"
#include "ui/hud/MRCustomHUD.h"
#include "ui/hud/MRVTQCustomActivityIndicatorView.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "ui/theme/BSThemeManager.h"

#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {

// A news page drawn in the theme's colours, for the HUDs to sit on.
class ThemedPage : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Black first, so a theme background with transparency lands on black rather than on
        // whatever was under the page.
        p.fillRect(rect(), Qt::black);
        p.fillRect(rect(), BSThemeManager::getColorWithColorUse(HomePage_list_bg));
        // A 64-high band across the top in the channel-switch colour.
        p.fillRect(QRect(0, 0, width(), 64), BSThemeManager::getColorWithColorUse(HomePage_switch_channel_pre));
        QFont font = p.font();
        font.setPixelSize(17);
        p.setFont(font);
        const QStringList titles{"澜屿港新航线开通 首班货轮今晨靠岸",     "老城区街巷改造完成 骑楼重现旧日风貌",
                                 "市民文化节开幕 百场活动免费向公众开放", "海岛公交夜班线路下月起延长运营时间",
                                 "本周末天气晴好 海滨步道迎来出游高峰",   "图书馆新馆试运行 预约入馆人数过万"};
        for (int i = 0; i < titles.size(); ++i) {
            // Rows sit 95 apart from 90: the sixth starts at 565 and its divider is at 635.
            const int y = 90 + i * 95;
            p.setPen(BSThemeManager::getColorWithColorUse(HomePage_news_title_textColor_nor));
            p.drawText(QRect(16, y, width() - 32, 24), Qt::AlignLeft | Qt::AlignVCenter, titles.at(i));
            p.setPen(BSThemeManager::getColorWithColorUse(HomePage_news_time_textColor_nor));
            // Each row drops to 12 pixels for the source line and goes back to 17 for the next
            // title.
            font.setPixelSize(12);
            p.setFont(font);
            p.drawText(QRect(16, y + 32, width() - 32, 18), Qt::AlignLeft, QStringLiteral("澜屿晨报 · 2小时前"));
            font.setPixelSize(17);
            p.setFont(font);
            p.fillRect(QRect(16, y + 70, width() - 32, 1), BSThemeManager::getColorWithColorUse(HomePage_news_div));
        }
    }
};

} // namespace

// Every HUD kind, the toast, the loading indicator, the busy HUD and the
// newcomer overlay on a page in the day and in the night theme, saved under
// test-output/screenshots for a person to look at.
class TestHUDGallery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<Window>();
        m_page = new ThemedPage(m_window.get());
        m_page->setGeometry(m_window->rect());
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { BSThemeManager::shareThemeManager()->reset(); }

    void gallery_data() { lanyu::test::addThemeRows(); }

    void gallery()
    {
        QFETCH(QString, theme);
        BSThemeManager *manager = BSThemeManager::shareThemeManager();
        manager->changeTheme(theme);
        QTRY_VERIFY(!manager->isUnpacking());
        QCOMPARE(manager->themeId(), theme);
        // Theme id "0" is saved as day; any other id is saved as night.
        const QString suffix = theme == "0" ? "-day" : "-night";

        const struct
        {
            qint64 type;
            const char *text;
            const char *name;
        } kinds[] = {{0, "收藏成功", "success"}, {1, "已经是最新内容了", "notice"}, {3, "网络不给力", "failure"}};
        for (const auto &kind : kinds) {
            MRVTQCustomHUD *hud = MRVTQCustomHUD::showWithTitle(QString::fromUtf8(kind.text), 30, kind.type);
            QVERIFY(hud);
            QTRY_COMPARE(Animation::alpha(hud), 1.0);
            save(QStringLiteral("hud-%1").arg(kind.name) + suffix);
            // Deleted at once so that the next kind is grabbed alone.
            delete hud;
        }

        MRVTQCustomHUD *shaded = MRVTQCustomHUD::loadFromNib();
        shaded->setType(0);
        shaded->setTitleStr(QStringLiteral("登录成功"));
        // Unlike the other HUDs, this one is placed in the page and has its shade turned on.
        shaded->setIsWithShade(true);
        shaded->setDismissAfterWithTime(30);
        shaded->showInView(m_page);
        QTRY_COMPARE(Animation::alpha(shaded), 1.0);
        save("hud-shade" + suffix);
        delete shaded;

        QPointer<MRVTQCustomHUD> noNetwork = MRVTQCustomHUD::showWithTitle(QStringLiteral("无网络\n请检查网络"), 30, 3);
        QTRY_COMPARE(Animation::alpha(noNetwork), 1.0);
        save("hud-no-network" + suffix);

        MRCustomHUD *toast = MRCustomHUD::loadFromNib();
        toast->showHUDInView(m_window.get(), 0, QStringLiteral("积分+5"), MRCustomHUD::LayoutSingleLabel);
        QTRY_COMPARE(Animation::alpha(toast), 1.0);
        save("toast" + suffix);
        delete toast;

        MRCustomHUD *rich = MRCustomHUD::loadFromNib();
        rich->setAttributeStr(QStringLiteral("<b>积分+10</b><br><span style='color:#f0c674'>连续签到第3天</span>"));
        // The text comes from the attribute string set above, so the plain text passed here is
        // empty.
        rich->showHUDInView(m_page, 0, QString(), MRCustomHUD::LayoutSingleLabel);
        QTRY_COMPARE(Animation::alpha(rich), 1.0);
        save("toast-rich" + suffix);
        delete rich;

        auto *indicator = new MRVTQCustomActivityIndicatorView(m_page);
        Animation::setCenter(indicator, QRectF(m_page->rect()).center());
        indicator->show();
        // With no movie there is nothing to wait for; otherwise a frame past 0 shows it is
        // playing.
        QTRY_VERIFY(!indicator->movie() || indicator->movie()->currentFrameNumber() > 0); // playing
        save("loading-indicator" + suffix);
        delete indicator;

        manager->showHUDInWindowWithText(QStringLiteral("切换中..."));
        QTRY_COMPARE(Animation::alpha(manager->HUD()), 1.0);
        save("busy-hud" + suffix);
        // Hiding removes the busy HUD later, so a guarded pointer is polled until it is gone.
        QPointer<ProgressHUD> busy = manager->HUD();
        manager->hideHUD();
        QTRY_VERIFY(!busy);

        auto *guide = new NGNewcomerGuide(QRect(), m_window.get());
        guide->setClearBoundsArray({NGNewcomerGuide::stringFromRect(QRectF(8, 24, 120, 36)),
                                    NGNewcomerGuide::stringFromRect(QRectF(10, 180, 355, 80))});
        // A child of the overlay, so it draws above the veil.
        auto *hint = new QLabel(QStringLiteral("点这里切换频道 ↑\n左右滑动浏览新闻"), guide);
        QFont font = hint->font();
        font.setPixelSize(18);
        hint->setFont(font);
        hint->setStyleSheet(QStringLiteral("color: white"));
        hint->setGeometry(40, 70, 300, 60);
        guide->show();
        save("newcomer-guide" + suffix);
    }

private:
    void save(const QString &name)
    {
        // grabScreenshot returns the saved path; a missing file fails the row and names the shot.
        const QString path = lanyu::test::grabScreenshot(m_window.get(), "gallery-" + name);
        QVERIFY2(QFileInfo::exists(path), qPrintable(name));
    }

    std::unique_ptr<Window> m_window;
    QWidget *m_page = nullptr;
};

LANYU_TEST(TestHUDGallery)
#include "tst_hud_gallery.moc"
