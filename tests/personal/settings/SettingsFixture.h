/*
 * Shared setup for the settings tests. start brings up the sample server with its store and
 * installs a local social client with one identity for each of three platforms. fresh resets the
 * reader before each test, show builds a new settings screen on its own stack, and close drops the
 * window. start must run before the rest, and stop clears the shared social client again. The row
 * helpers read the titles and details from the cells the screen has at that moment.
 */
#pragma once

#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/menu/BSMenuBottomView.h"
#include "browsing/menu/BSMenuViewController.h"
#include "net/CheckVersionHelper.h"
#include "personal/settings/VqSettingTableViewController.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/ShownStack.h"
#include "support/TestTime.h"

#include <QPointer>
#include <QTest>

#include <memory>

namespace lanyu::test {

// The settings screen on its own stack against the sample server, with the
// local social client answering logins.
struct SettingsFixture
{
    AppServerFixture control;
    // Held by value and installed by address in start, so stop must clear the shared pointer
    // before this fixture goes away.
    LocalSocialClient social;
    std::unique_ptr<Window> window;
    QPointer<NavigationController> nav;
    QPointer<VqSettingTableViewController> settings;

    bool start()
    {
        if (!control.startWithStore())
            return false;
        // From here on, logins that go through SocialClient are answered by this local client with
        // the identities set below.
        SocialClient::setShared(&social);
        social.setIdentity(SocialPlatform::Microblog, {QStringLiteral("微博读者"), QString(), QStringLiteral("wb-1")});
        social.setIdentity(SocialPlatform::QZone, {QStringLiteral("QQ读者"), QString(), QStringLiteral("qq-1")});
        social.setIdentity(SocialPlatform::WeChatMoments,
                           {QStringLiteral("微信读者"), QString(), QStringLiteral("wx-1")});
        return true;
    }
    void stop() { SocialClient::setShared(nullptr); }
    // A reader logged out, and no guide waiting on the home tree's screens.
    bool fresh()
    {
        if (!control.freshReader())
            return false;
        // Emptied for each test so that checks on loginRequests see only that test's logins.
        social.loginRequests.clear();
        // Each guide key gets the current app version, which is what the comment above relies on.
        for (const char *key :
             {BSMenuViewController::kGuideVersionKey, SUNSlideSwitchDemoViewController::kGuideVersionKey})
            UserDefaults::standard().setInteger(CheckVersionHelper::appVersion(), QLatin1String(key));
        return true;
    }
    void close()
    {
        window.reset();
        // QVERIFY in a void function returns only from close, but it still marks the running test
        // as failed.
        QVERIFY(lanyu::test::passTurn());
    }

    bool show()
    {
        // A new screen on every call. The QPointer turns null once the screen is destroyed with
        // its window.
        settings = new VqSettingTableViewController;
        return showInStack(settings, window, nav);
    }
    // The titles of the rows on screen, in order.
    QStringList shownTitles() const
    {
        QStringList titles;
        // Walks listData rather than the visible cells. A row with no cell yields an empty string,
        // so each position still matches its row in listData.
        for (int row = 0; row < settings->listData().size(); ++row) {
            BSCurrentSetTableViewCell *cell = settings->cellForRow(row);
            titles << (cell ? cell->titleLabel()->text() : QString());
        }
        return titles;
    }
    QString detailOf(int row) const
    {
        BSCurrentSetTableViewCell *cell = settings->cellForRow(row);
        // An empty string when the row has no cell yet, which lets QTRY checks keep polling
        // instead of crashing.
        return cell ? cell->subTitleLabel()->text() : QString();
    }
};

// Writes a platform login into the record as a login would.
inline void writeWeiboLogin()
{
    UserInfo::updateUserInfo([](UserInfo &record) {
        record.loginStaus = UserInfo::LoginWeibo;
        record.weiboUserName = QStringLiteral("澜屿试读者·新浪微博");
        record.weiboUID = QStringLiteral("wb-1");
    });
}

} // namespace lanyu::test
