/*
 * Seeds the store once with five articles, their text notes and one voice note with a real
 * recording, then screenshots the notes list and article 200's notes for each theme row. Each shot
 * switches theme, builds a fresh stack, waits until the screen shows its data, and grabs the
 * window. The theme goes back to "0" when the case ends.
 */
#include "NotesFixture.h"

#include "platform/services/AudioPlayer.h"

#include "support/PrivateAudioServer.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "support/ThemeSwitch.h"

using namespace notes;
using namespace lanyu::test;
using lanyu::test::PrivateAudioServer;

// Screenshots of the notes list and of an article's notes, by day and by night.
class TestNotesGallery : public QObject
{
    Q_OBJECT

    static void storeNotes()
    {
        const QStringList titles{"城东新区海堤工程今日完工，市民周末可前往参观", "市图书馆新馆开放首日迎来万名读者",
                                 "澜屿港集装箱吞吐量再创新高", "老城区骑楼修缮完成，街巷焕发新貌",
                                 "本周末全市气温回落，注意添衣保暖"};
        for (int i = 0; i < titles.size(); ++i) {
            // Article ids run 200 to 204, each dated one day before the one above it.
            auto article = storeArticle(200 + i, titles[i], at("2026-12-10 08:30:00").addDays(-i), {});
            article->summary = QStringLiteral("历时三年建设的海堤工程今日正式完工，新海堤全长四公里，"
                                              "沿线设有步道与观景平台。");
            ArticlesHelper().updateArticles(article, Store::noOwner);
            // For i = 0..4 this gives 1, 2, 3, 1, 2 notes; their day steps back by i / 2 (0, 0, 1,
            // 1, 2) and each further note is ten minutes earlier.
            for (int n = 0; n <= i % 3; ++n)
                storeNote(200 + i,
                          at("2026-12-12 09:00:00").addDays(-(i / 2)).addSecs(-n * 600).toString("yyyy-MM-dd HH:mm:ss"),
                          QStringLiteral("海堤步道很适合周末散步，带孩子去看看。"));
        }
        // At 10:15 this voice note is newer than article 200's 09:00 text note, so it is row 0 on
        // the detail screen that noteDetail taps.
        storeNote(200, "2026-12-12 10:15:00", QString(), "2002026121210150042.caf");
        QVERIFY(writeVoiceNote("2002026121210150042.caf", 12.5));
        drainStore();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(PrivateAudioServer::start(&error), qPrintable(error));
        VqDBManager::defaultDBManager()->createDB();
        clearArticles();
        clearNotes();
        storeNotes();
    }
    // Leaves the default theme for whatever runs after this case.
    void cleanupTestCase() { QVERIFY(switchTheme(QStringLiteral("0"))); }

    void notesList_data() { addThemeRows(); }
    void notesList()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        Stack stack;
        NoteListTableViewController *screen = openList(stack);
        // The days are 12-12, 12-11 and 12-10, from the i / 2 day offsets above.
        QTRY_COMPARE(screen->keyArray().size(), 3);
        // Closes the oldest day, so the shot shows a closed section too.
        screen->clickSectionView(2);
        QVERIFY(QTest::qWaitForWindowExposed(stack.window.get()));
        QVERIFY(!grabScreenshot(stack.window.get(), "notes_list" + themeSuffix(theme)).isEmpty());
    }

    void noteDetail_data() { addThemeRows(); }
    void noteDetail()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        Stack stack;
        NoteDetailTableViewController *screen = openDetail(stack, 200);
        QTRY_VERIFY(screen->headView());
        QTRY_VERIFY(screen->tableView()->cellForRowAtIndexPath({0, 0}));
        TableViewCell *voice = screen->tableView()->cellForRowAtIndexPath({0, 0});
        TestTime time;
        QTest::mouseClick(voice, Qt::LeftButton);
        // The shot waits until the tap's selection has cleared.
        QTRY_VERIFY(!voice->isSelected() && !voice->isHighlighted());
        QVERIFY(screen->player() && screen->player()->isPlaying());
        // The tap's highlight fades out over a quarter of a second.
        time.advance(300);
        QVERIFY(QTest::qWaitForWindowExposed(stack.window.get()));
        QVERIFY(!grabScreenshot(stack.window.get(), "notes_detail" + themeSuffix(theme)).isEmpty());
    }
};

LANYU_TEST(TestNotesGallery)
#include "tst_notes_gallery.moc"
