/*
 * Takes screenshots of the personal centre and the theme chooser, once for each row that
 * addThemeRows adds. Each test switches to the row's theme and shows a plain ViewController in a
 * new window and stack through showInStack. It then pushes the scene that Scenes::make builds,
 * without animation, and waits until that scene is on top and its content has loaded. Only then
 * does it grab the window.
 */
#include "personal/centre/BSPersonalCenterViewController.h"
#include "personal/settingmenu/BSChangeThemeViewController.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Window.h"
#include "support/ScreenDriver.h"
#include "support/ShownStack.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/SceneNames.h"

#include <QPushButton>
#include <QTest>

#include <memory>

using namespace lanyu::test;

// Screenshots of the personal centre and of the theme chooser, by day and by night.
class TestCentreGallery : public QObject
{
    Q_OBJECT
    std::unique_ptr<Window> m_window;
    QPointer<NavigationController> m_nav;

private Q_SLOTS:
    // Dropping the window after every row makes the next row's showInStack build a new window and
    // stack.
    void cleanup() { m_window.reset(); }
    // Returns to theme "0" so that tests run after this case do not start under the last row's
    // theme.
    void cleanupTestCase() { QVERIFY(switchTheme("0")); }

    void personalCentre_data() { addThemeRows(); }
    void personalCentre()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        // Under a screen of its own, so the bar shows its back button.
        QVERIFY(showInStack(new ViewController, m_window, m_nav));
        auto *centre =
            qobject_cast<BSPersonalCenterViewController *>(Scenes::make(SceneName::BSPersonalCenterViewController));
        QVERIFY(centre);
        m_nav->pushViewController(centre, false);
        QTRY_COMPARE(m_nav->topViewController(), centre);
        // Waits for the cell at index 4 to exist, so the shot shows the list built down to that
        // row.
        QTRY_VERIFY(centre->tableView()->cellForRowAtIndexPath({0, 4}));
        QVERIFY(!grabScreenshot(m_window.get(), "personal_centre" + themeSuffix(theme)).isEmpty());
    }

    void themeChooser_data() { addThemeRows(); }
    void themeChooser()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        QVERIFY(showInStack(new ViewController, m_window, m_nav));
        auto *chooser =
            qobject_cast<BSChangeThemeViewController *>(Scenes::make(SceneName::BSChangeThemeViewController));
        QVERIFY(chooser);
        m_nav->pushViewController(chooser, false);
        QTRY_COMPARE(m_nav->topViewController(), chooser);
        // The button of the theme in use, which shows its picture.
        QVERIFY(click(theme == "1" ? chooser->nightButton() : chooser->classicsButton()));
        // The grab waits until the picture has loaded; without the wait the shot could catch an
        // empty image.
        QTRY_VERIFY(!chooser->test()->image().isNull());
        QVERIFY(!grabScreenshot(m_window.get(), "theme_chooser" + themeSuffix(theme)).isEmpty());
    }
};

LANYU_TEST(TestCentreGallery)
#include "tst_centre_gallery.moc"
