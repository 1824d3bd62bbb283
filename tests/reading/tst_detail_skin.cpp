/*
 * Checks that DetailTitleBlock and DetailToolBar, built on a bare widget, take their text colours,
 * background and pictures from BSThemeManager each time switchTheme changes the theme, and that
 * day and night really differ.
 */
#include "platform/widgets/ImageView.h"
#include "reading/ReadingIcons.h"
#include "reading/detail/DetailTitleBlock.h"
#include "reading/detail/DetailToolBar.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using lanyu::test::switchTheme;

namespace {

// QIcon has no equality, so icons are compared as 24-by-24 pixel images of a single state.
QImage iconImage(const QIcon &icon, QIcon::State state = QIcon::Off)
{
    return icon.pixmap(QSize(24, 24), QIcon::Normal, state).toImage();
}

} // namespace

// The reading page's title block and toolbar take the theme's colours and
// pictures when it changes, with the page open.
class TestDetailSkin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleBlockAndToolBarFollowTheTheme()
    {
        QVERIFY(switchTheme(QStringLiteral("0")));
        QWidget page;
        auto *block = new DetailTitleBlock(&page, 375);
        auto *bar = new DetailToolBar(&page, QSize(375, 667));
        // Praise is marked and tread is not, so one selected and one plain picture are checked in
        // every theme.
        block->showMarks(true, false);

        // Compares each widget with the colour or picture the current theme gives for its use;
        // shared by all three theme checks.
        const auto shows = [&](const QString &themeId) {
            const auto color = &BSThemeManager::getColorWithColorUse;
            QCOMPARE(BSThemeManager::shareThemeManager()->themeId(), themeId);
            QCOMPARE(block->titleTextView()->palette().color(QPalette::WindowText), color(NewsContent_title_textColor));
            QCOMPARE(block->hitCountLabel()->palette().color(QPalette::WindowText), color(NewsContent_read_textColor));
            QCOMPARE(bar->palette().color(QPalette::Window), color(NewsContent_bg));
            // A mark stays shown in the new theme's picture.
            QCOMPARE(block->praiseImageView()->image(),
                     ReadingIcons::image(QStringLiteral("NewsContent_btn_like_sel")));
            QCOMPARE(block->treadImageView()->image(), ReadingIcons::image(QStringLiteral("NewsContent_btn_dislike")));
            QCOMPARE(iconImage(bar->buttonShare()->icon()),
                     iconImage(ReadingIcons::icon(QStringLiteral("NewsContent_btn_share"))));
            QCOMPARE(iconImage(bar->buttonLike()->icon(), QIcon::On),
                     iconImage(ReadingIcons::icon(QStringLiteral("NewsContent_btn_collect")), QIcon::On));
        };
        shows(QStringLiteral("0"));
        // A failed QCOMPARE returns only from the lambda, so the test has to stop here itself.
        if (QTest::currentTestFailed())
            return;
        // Day values kept to prove below that the night theme changed them.
        const QColor dayTitle = block->titleTextView()->palette().color(QPalette::WindowText);
        const QImage dayShare = iconImage(bar->buttonShare()->icon());

        QVERIFY(switchTheme(QStringLiteral("1")));
        shows(QStringLiteral("1"));
        if (QTest::currentTestFailed())
            return;
        // The night theme is another look, so the checks above saw a change.
        QVERIFY(block->titleTextView()->palette().color(QPalette::WindowText) != dayTitle);
        QVERIFY(iconImage(bar->buttonShare()->icon()) != dayShare);

        // Back to day, checking that the widgets follow a second change too.
        QVERIFY(switchTheme(QStringLiteral("0")));
        shows(QStringLiteral("0"));
    }
};

LANYU_TEST(TestDetailSkin)
#include "tst_detail_skin.moc"
