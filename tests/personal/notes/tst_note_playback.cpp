#include "NotesFixture.h"

#include "platform/services/AudioPlayer.h"
#include "platform/widgets/ImageView.h"
#include "support/PrivateAudioServer.h"
#include "support/TestRegistry.h"

using namespace notes;

namespace {

BSNoteDetailTableViewCell *playbackRowAt(NoteDetailTableViewController *screen, int row)
{
    return qobject_cast<BSNoteDetailTableViewCell *>(screen->tableView()->cellForRowAtIndexPath({0, row}));
}

QString playImageOf(NoteDetailTableViewController *screen, int row)
{
    BSNoteDetailTableViewCell *cell = playbackRowAt(screen, row);
    return cell ? cell->playImage()->property("imageName").toString() : QString();
}

void tap(NoteDetailTableViewController *screen, int row)
{
    QTest::mouseClick(playbackRowAt(screen, row), Qt::LeftButton);
}

QString playingFile(NoteDetailTableViewController *screen)
{
    return screen->player() ? QFileInfo(screen->player()->path()).fileName() : QString();
}

const QString kPlaying = QStringLiteral("BoardSide_note_btn_speak_playing");
const QString kStill = QStringLiteral("BoardSide_note_btn_speak_play");

} // namespace

// Playing an article's voice notes through the process's private audio
// server: play, pause and resume, the end of a recording, switching to
// another note, deleting while playing, leaving the screen.
class TestNotePlayback : public QObject
{
    Q_OBJECT

    // Newest first: long (row 0), a text note (row 1), short (row 2), other (row 3).
    NoteDetailTableViewController *openFour(Stack &stack)
    {
        storeArticle(7, "海堤", at("2026-12-10 08:30:00"), {});
        storeNote(7, "2026-12-11 12:00:00", QString(), "long.caf");
        storeNote(7, "2026-12-11 11:00:00", "文字笔记");
        storeNote(7, "2026-12-11 10:00:00", QString(), "short.caf");
        storeNote(7, "2026-12-11 09:00:00", QString(), "other.caf");
        if (!writeVoiceNote("long.caf", 20) || !writeVoiceNote("short.caf", 0.4) || !writeVoiceNote("other.caf", 20))
            return nullptr;
        NoteDetailTableViewController *screen = openDetail(stack, 7);
        lanyu::test::waitFor([&] { return playbackRowAt(screen, 3) != nullptr; });
        return screen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(lanyu::test::PrivateAudioServer::start(&error), qPrintable(error));
        QVERIFY2(AudioFileCodec::shared(), "the audio module did not load");
        VqDBManager::defaultDBManager()->createDB();
    }
    void init()
    {
        clearArticles();
        clearNotes();
    }

    void durations()
    {
        Stack stack;
        NoteDetailTableViewController *screen = openFour(stack);
        QVERIFY(screen);
        QCOMPARE(playbackRowAt(screen, 0)->duration()->text(), QStringLiteral("20.0''"));
        QCOMPARE(playbackRowAt(screen, 2)->duration()->text(), QStringLiteral("0.4''"));
        QCOMPARE(BSNoteDetailTableViewCell::getVoiceLength("short.caf"), 0.4F);
        QCOMPARE(playImageOf(screen, 0), kStill);
    }

    // The first tap plays, the second pauses, the third plays on from there;
    // the row's image is animated only while it plays.
    void playPauseResume()
    {
        Stack stack;
        NoteDetailTableViewController *screen = openFour(stack);
        QVERIFY(screen);
        tap(screen, 0);
        QVERIFY(screen->player());
        QVERIFY(screen->player()->isPlaying());
        QCOMPARE(playingFile(screen), QStringLiteral("long.caf"));
        QCOMPARE(screen->playIndex(), 0);
        QCOMPARE(playImageOf(screen, 0), kPlaying);
        QVERIFY(playbackRowAt(screen, 0)->isAnimating());
        QCOMPARE(playImageOf(screen, 2), kStill);
        QTRY_VERIFY(screen->player()->currentTime() > 0.2);

        tap(screen, 0);
        QVERIFY(!screen->player()->isPlaying());
        const double pausedAt = screen->player()->currentTime();
        QVERIFY(pausedAt > 0.2);
        QCOMPARE(playImageOf(screen, 0), kStill);
        QVERIFY(!playbackRowAt(screen, 0)->isAnimating());

        // A tap on a text note leaves the playback alone.
        tap(screen, 1);
        QCOMPARE(screen->playIndex(), 0);
        QVERIFY(!screen->player()->isPlaying());

        tap(screen, 0);
        QVERIFY(screen->player()->isPlaying());
        QVERIFY(screen->player()->currentTime() >= pausedAt);
        QCOMPARE(playImageOf(screen, 0), kPlaying);
        tap(screen, 1);
        QVERIFY(screen->player()->isPlaying());
    }

    // Played to its end the player goes and playIndex is -1; the next tap
    // plays the recording again from the start.
    void playsToTheEndThenAgain()
    {
        Stack stack;
        NoteDetailTableViewController *screen = openFour(stack);
        QVERIFY(screen);
        tap(screen, 2);
        QCOMPARE(playingFile(screen), QStringLiteral("short.caf"));
        QCOMPARE(playImageOf(screen, 2), kPlaying);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->player(), 10000);
        QCOMPARE(screen->playIndex(), -1);
        QCOMPARE(playImageOf(screen, 2), kStill);

        tap(screen, 2);
        QVERIFY(screen->player());
        QVERIFY(screen->player()->isPlaying());
        QVERIFY(screen->player()->currentTime() < 0.4);
        QCOMPARE(screen->playIndex(), 2);
    }

    // A tap on another voice note stops the one playing and plays it; also
    // from a pause.
    void anotherNoteSwitches()
    {
        Stack stack;
        NoteDetailTableViewController *screen = openFour(stack);
        QVERIFY(screen);
        tap(screen, 0);
        QPointer<AudioPlayer> first = screen->player();
        tap(screen, 3);
        QVERIFY(!first);
        QCOMPARE(playingFile(screen), QStringLiteral("other.caf"));
        QVERIFY(screen->player()->isPlaying());
        QCOMPARE(screen->playIndex(), 3);
        QCOMPARE(playImageOf(screen, 0), kStill);
        QCOMPARE(playImageOf(screen, 3), kPlaying);

        tap(screen, 3); // paused
        tap(screen, 0);
        QCOMPARE(playingFile(screen), QStringLiteral("long.caf"));
        QVERIFY(screen->player()->isPlaying());
        QVERIFY(screen->player()->currentTime() < 1.0);
        QCOMPARE(playImageOf(screen, 3), kStill);
    }

    // Deleting a note above the one playing moves playIndex with it; deleting
    // the one playing stops it, and its file goes.
    void deleteWhilePlaying()
    {
        Stack stack;
        NoteDetailTableViewController *screen = openFour(stack);
        QVERIFY(screen);
        tap(screen, 3);
        QVERIFY(swipeDelete(screen->tableView(), {0, 0}));
        QVERIFY(!recordingExists("long.caf"));
        QCOMPARE(screen->playIndex(), 2);
        QCOMPARE(playingFile(screen), QStringLiteral("other.caf"));
        QVERIFY(screen->player()->isPlaying());
        QTRY_VERIFY(!screen->tableView()->isAnimatingRows());
        QCOMPARE(playImageOf(screen, 2), kPlaying);
        QCOMPARE(playImageOf(screen, 1), kStill);

        // The row that plays now stands at 2: tapping it pauses.
        tap(screen, 2);
        QVERIFY(!screen->player()->isPlaying());
        tap(screen, 2);
        QVERIFY(screen->player()->isPlaying());

        QVERIFY(swipeDelete(screen->tableView(), {0, 2}));
        QVERIFY(!screen->player());
        QCOMPARE(screen->playIndex(), -1);
        QVERIFY(!recordingExists("other.caf"));
        QCOMPARE(NoteHelper().listNoteByArticleId(7).size(), 2);
    }

    // The recording stops as the screen leaves its stack.
    void leavingStops()
    {
        Stack stack;
        NoteDetailTableViewController *screen = openFour(stack);
        QVERIFY(screen);
        tap(screen, 0);
        QPointer<AudioPlayer> player = screen->player();
        QVERIFY(player && player->isPlaying());
        stack.nav->popViewController(true);
        QVERIFY(!player);
        QVERIFY(stack.nav->interactivePopGestureRecognizer()->isEnabled());
    }
};

LANYU_TEST(TestNotePlayback)
#include "tst_note_playback.moc"
