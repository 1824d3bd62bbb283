/*
 * Grabs screenshots of the settings screen for each theme row: first logged out, then after a
 * stored platform login announced by notification. Before each grab it waits for the cache detail,
 * the expected count of command 1209 in the server's log, and a server round trip, so the header
 * and the cache row are filled in. cleanupTestCase puts theme "0" back.
 */
#include "SettingsFixture.h"

#include "platform/core/NotificationCenter.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/NotificationNames.h"

using namespace lanyu::test;

// The settings screen by day and by night, logged out and logged in.
class TestSettingsGallery : public QObject
{
    Q_OBJECT
    SettingsFixture m_f;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_f.start()); }
    void cleanupTestCase()
    {
        m_f.stop();
        QVERIFY(switchTheme(QStringLiteral("0")));
    }
    void init() { QVERIFY(m_f.fresh()); }
    void cleanup() { m_f.close(); }

    void screens_data() { addThemeRows(); }
    void screens()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        const QString suffix = themeSuffix(theme);
        QVERIFY(m_f.show());
        QTRY_VERIFY(m_f.detailOf(1).startsWith(QStringLiteral("当前缓存")));
        // The log count adds up across the row: 1 before the login and 2 after it.
        QTRY_COMPARE(m_f.control.log(1209).size(), 1);
        QVERIFY(serverRoundTrip()); // the header's score is in
        QVERIFY(!grabScreenshot(m_f.window.get(), QStringLiteral("settings_logged_out") + suffix).isEmpty());

        writeWeiboLogin();
        // The record is written first so the screen finds the login when it rebuilds on this
        // notification.
        NotificationCenter::defaultCenter().post(kLoginNotification, QVariant(true));
        // Six rows means the logout row has appeared.
        QTRY_COMPARE(m_f.settings->listData().size(), 6);
        QTRY_VERIFY(m_f.detailOf(1).startsWith(QStringLiteral("当前缓存")));
        QTRY_COMPARE(m_f.control.log(1209).size(), 2);
        QVERIFY(serverRoundTrip());
        QVERIFY(!grabScreenshot(m_f.window.get(), QStringLiteral("settings_logged_in") + suffix).isEmpty());
    }
};

LANYU_TEST(TestSettingsGallery)
#include "tst_settings_gallery.moc"
