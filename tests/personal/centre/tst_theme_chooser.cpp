#include "personal/settingmenu/BSChangeThemeViewController.h"
#include "personal/settingmenu/ThemeSettingTableViewCell.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Window.h"
#include "support/ScreenDriver.h"
#include "support/ShownStack.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/SceneNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace lanyu::test;

// The theme chooser on the real theme manager: its two buttons switch day
// and night, and its picture follows the theme.
class TestThemeChooser : public QObject
{
    Q_OBJECT
    std::unique_ptr<Window> m_window;
    QPointer<NavigationController> m_nav;

private Q_SLOTS:
    void initTestCase() { QVERIFY(switchTheme("0")); }
    void cleanupTestCase()
    {
        m_window.reset();
        QVERIFY(switchTheme("0"));
    }

    void buttonsSwitchDayAndNight()
    {
        auto *chooser =
            qobject_cast<BSChangeThemeViewController *>(Scenes::make(SceneName::BSChangeThemeViewController));
        QVERIFY(chooser);
        QVERIFY(showInStack(chooser, m_window, m_nav));
        QCOMPARE(chooser->title(), QString("更换主题"));
        QVERIFY(chooser->test()->image().isNull());
        BSThemeManager *themes = BSThemeManager::shareThemeManager();

        QVERIFY(click(chooser->nightButton()));
        QTRY_COMPARE(themes->themeId(), QString("1"));
        QTRY_VERIFY(!themes->isUnpacking());
        const QImage night = BSThemeManager::themeImageNamed("theme_1").toImage();
        QVERIFY(!night.isNull());
        QTRY_COMPARE(chooser->test()->image(), night);

        QVERIFY(click(chooser->classicsButton()));
        QTRY_COMPARE(themes->themeId(), QString("0"));
        const QImage day = BSThemeManager::themeImageNamed("theme_1").toImage();
        QVERIFY(day != night);
        QTRY_COMPARE(chooser->test()->image(), day);

        // The night button again: the package is unpacked now, the switch is at once.
        QVERIFY(click(chooser->nightButton()));
        QTRY_COMPARE(themes->themeId(), QString("1"));
        QTRY_COMPARE(chooser->test()->image(), night);
    }

    // The theme list's row, as its nib builds it: the name on the left and
    // the mark at the right, both held by the row and going with it.
    void themeRowHoldsNameAndMark()
    {
        auto *row = ThemeSettingTableViewCell::loadFromNib();
        QCOMPARE(row->reuseIdentifier(), QStringLiteral("ThemeSettingTableViewCell"));
        QPointer<QLabel> name = row->titleLabel();
        QPointer<ImageView> mark = row->selectedImageView();
        QVERIFY(name && mark);
        QVERIFY(row->isAncestorOf(name) && row->isAncestorOf(mark));

        name->setText(QStringLiteral("夜间"));
        row->resize(375, 44);
        row->show();
        QVERIFY(QTest::qWaitForWindowExposed(row));
        const QRect nameFrame = name->geometry();
        const QRect markFrame = mark->geometry();
        QVERIFY(!nameFrame.intersects(markFrame));
        QVERIFY(nameFrame.right() < markFrame.left());
        QCOMPARE(markFrame.center().y(), row->contentView()->rect().center().y());

        delete row;
        QVERIFY(!name && !mark);
    }
};

LANYU_TEST(TestThemeChooser)
#include "tst_theme_chooser.moc"
