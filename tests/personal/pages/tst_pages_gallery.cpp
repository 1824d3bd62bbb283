/*
 * Takes themed screenshots of the feedback and about screens. Each test slot runs once for each
 * row from addThemeRows. A row switches to its theme, pushes the screen by scene name onto a new
 * window and stack, and grabs images before and after one interaction. cleanup drops the window
 * after every row so the next row starts from nothing, and cleanupTestCase puts theme "0" back for
 * the tests that follow.
 */
#include "PagesFixture.h"

#include "personal/about/AboutViewController.h"
#include "personal/feedback/FeedbackViewController.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/Window.h"
#include "support/ScreenDriver.h"
#include "support/ShownStack.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "support/ThemeSwitch.h"
#include "ui/SceneNames.h"
#include "ui/base/TessioBaseViewController.h"

#include <QTest>

#include <memory>

using namespace lanyu::test;

// Screenshots of feedback and about, by day and by night.
class TestPagesGallery : public QObject
{
    Q_OBJECT
    std::unique_ptr<Window> m_window;
    // A QPointer, so a stack that has been destroyed reads as null rather than dangling.
    QPointer<NavigationController> m_nav;

    template <typename Screen> Screen *open(QLatin1String scene)
    {
        // The result may be null, so each caller checks it with QVERIFY before using it.
        return pages::pushScene<Screen>(scene, m_window, m_nav);
    }
    void shoot(const QString &name, const QString &theme)
    {
        // Waits for the window to be exposed so the grab captures painted content. Appending the
        // theme's suffix keeps each theme row's image apart from the others.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(!grabScreenshot(m_window.get(), name + themeSuffix(theme)).isEmpty());
    }

private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        // Gives the event loop a turn after the window is dropped, and fails the row if that turn
        // is not passed.
        QVERIFY(passTurn());
    }
    void cleanupTestCase() { QVERIFY(switchTheme(QStringLiteral("0"))); }

    void feedback_data() { addThemeRows(); }
    void feedback()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        auto *screen = open<FeedbackViewController>(SceneName::FeedbackViewController);
        QVERIFY(screen);
        shoot("feedback_empty", theme);
        // Fills the text field so the second shot shows the screen with content in it.
        screen->customText()->setText(QStringLiteral("希望夜间模式下正文再暗一些，另外离线下载能否按栏目分别设置图片？"
                                                     "联系电话 000-5550199"));
        shoot("feedback_text", theme);
    }

    void about_data() { addThemeRows(); }
    void about()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        auto *screen = open<AboutViewController>(SceneName::AboutViewController);
        QVERIFY(screen);
        shoot("about", theme);
        // TestTime is created before the tap so the sheet's slide runs while it is in effect, and
        // advance can then move past the slide.
        TestTime time;
        screen->clickTel();
        // Polls until a widget named actionSheet exists under the window, since the tap opens it
        // asynchronously.
        QTRY_VERIFY(find<QWidget>(m_window.get(), QStringLiteral("actionSheet")));
        time.advance(400); // the sheet slides up
        shoot("about_sheet", theme);
    }
};

LANYU_TEST(TestPagesGallery)
#include "tst_pages_gallery.moc"
