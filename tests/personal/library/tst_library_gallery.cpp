/*
 * Builds one small library of six articles and screenshots the collections, history and read-later
 * screens for each theme row that addThemeRows adds. initTestCase stores the articles and installs
 * the recording speech factory once, so every data row shows the same library. Each test switches
 * the theme, pushes its screen on a fresh Stack, waits for the rows to arrive and for the window
 * to be exposed, then grabs it under a name carrying the theme's suffix. cleanupTestCase removes
 * the factory and switches the theme back.
 */
#include "LibraryFixture.h"
#include "personal/collect/CollectTableViewController.h"
#include "personal/history/HistoryViewController.h"
#include "personal/readlater/ReadLaterTableViewController.h"
#include "platform/services/SpeechSynthesizer.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/SceneNames.h"

#include <QTest>

using namespace library;
using namespace lanyu::test;

// Screenshots of the reader's library screens for review, by day and by night.
class TestLibraryGallery : public QObject
{
    Q_OBJECT

    static void storeLibrary()
    {
        const QStringList titles{"城东新区海堤工程今日完工，市民周末可前往参观",
                                 "市图书馆新馆开放首日迎来万名读者",
                                 "澜屿港集装箱吞吐量再创新高",
                                 "老城区骑楼修缮完成，街巷焕发新貌",
                                 "本周末全市气温回落，注意添衣保暖",
                                 "青年创业园区首批企业入驻"};
        for (int i = 0; i < titles.size(); ++i) {
            // Two articles per day over three days, ten minutes apart. For example, i = 3 gives
            // 2026-12-11 08:30. This is why the collections and the history each have the three
            // days the tests wait for.
            const QDateTime publish = at("2026-12-12 09:00:00").addDays(-(i / 2)).addSecs(-i * 600);
            // The marks are collect, read later and read, set one, two and three hours after
            // publishing. The read mark loses a minute per row, so i = 3 is read at 11:27.
            storeArticle(100 + i, titles[i], publish,
                         {publish.addSecs(3600), publish.addSecs(7200), publish.addSecs(10800 - i * 60)},
                         QStringLiteral("<p>%1</p>").arg(titles[i]));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        VqDBManager::defaultDBManager()->createDB();
        clearArticles();
        storeLibrary();
        SpeechSynthesizer::setFactory([](QObject *parent) { return new RecordingSpeechSynthesizer(parent); });
    }
    void cleanupTestCase()
    {
        SpeechSynthesizer::setFactory({});
        // Puts theme "0" back so that the tests after this one do not start in the last data row's
        // theme.
        QVERIFY(switchTheme(QStringLiteral("0")));
    }

    void collections_data() { addThemeRows(); }
    void collections()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        Stack stack;
        auto *screen = stack.push<CollectTableViewController>(SceneName::CollectTableViewController);
        QTRY_COMPARE(screen->keysArray().size(), 3);
        // Collapsing the second day puts a header with no rows under it into the shot.
        screen->clickSectionView(1);
        QTRY_COMPARE(screen->tableView()->numberOfRowsInSection(1), 0);
        QVERIFY(QTest::qWaitForWindowExposed(stack.window.get()));
        QVERIFY(!grabScreenshot(stack.window.get(), "library_collections" + themeSuffix(theme)).isEmpty());
    }

    void history_data() { addThemeRows(); }
    void history()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        Stack stack;
        auto *screen = stack.push<HistoryViewController>(SceneName::HistoryViewController);
        QTRY_COMPARE(screen->keysArray().size(), 3);
        QVERIFY(QTest::qWaitForWindowExposed(stack.window.get()));
        QVERIFY(!grabScreenshot(stack.window.get(), "library_history" + themeSuffix(theme)).isEmpty());
    }

    void readLater_data() { addThemeRows(); }
    void readLater()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        Stack stack;
        auto *screen = stack.push<ReadLaterTableViewController>(SceneName::ReadLaterTableViewController);
        QTRY_COMPARE(screen->listData().size(), 6);
        QVERIFY(click(screen->nextButton()));
        QVERIFY(click(screen->playOrPauseButton()));
        QVERIFY(screen->isSpeaking());
        QVERIFY(QTest::qWaitForWindowExposed(stack.window.get()));
        QVERIFY(!grabScreenshot(stack.window.get(), "library_read_later" + themeSuffix(theme)).isEmpty());
    }
};

LANYU_TEST(TestLibraryGallery)
#include "tst_library_gallery.moc"
