#include "NotesFixture.h"

#include "personal/notes/BSNoteDetailHeadView.h"
#include "personal/notes/NoteDeatailVoiceTableViewCell.h"
#include "personal/notes/NoteDetailArticleTableViewCell.h"
#include "personal/notes/NoteDetailContentTableViewCell.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/ImageView.h"
#include "support/TestRegistry.h"
#include "ui/NotificationNames.h"

#include <QPushButton>
#include <QTemporaryDir>

using namespace notes;

namespace {

BSNoteDetailTableViewCell *rowAt(NoteDetailTableViewController *screen, int row)
{
    return qobject_cast<BSNoteDetailTableViewCell *>(screen->tableView()->cellForRowAtIndexPath({0, row}));
}

} // namespace

// The note detail: the head, the rows, deleting notes with their
// recordings, and names that lead out of the voice-note folder. Playback of
// real recordings is in tst_note_playback.
class TestNoteDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { VqDBManager::defaultDBManager()->createDB(); }
    void init()
    {
        clearArticles();
        clearNotes();
    }

    // Newest first: the voice note with its length and the still play
    // image, the text note with its text; the head filled from the article.
    void rowsAndHead()
    {
        auto article = storeArticle(7, "海堤工程今日完工", at("2026-12-10 08:30:00"), {});
        article->summary = QStringLiteral("城东新区海堤工程历时三年，今日正式完工。");
        ArticlesHelper().updateArticles(article, Store::noOwner);
        drainStore();
        storeNote(7, "2026-12-11 09:00:00", "值得去看看");
        storeNote(7, "2026-12-11 10:00:05", QString(), "7202612111000053.caf");
        writeBytes(TQDocumentManager::noteRecordPath("7202612111000053.caf"));
        Stack stack;
        NoteDetailTableViewController *screen = openDetail(stack, 7);
        QCOMPARE(screen->title(), QStringLiteral("笔记详情"));
        QCOMPARE(screen->playIndex(), 0);
        QTRY_COMPARE(screen->tableView()->numberOfRowsInSection(0), 2);
        QTRY_VERIFY(rowAt(screen, 1));

        BSNoteDetailTableViewCell *voice = rowAt(screen, 0);
        QCOMPARE(voice->timeLabel()->text(), QStringLiteral("2026-12-11 10:00:05"));
        QVERIFY(voice->voiceBack()->isVisible());
        QVERIFY(!voice->noteDetailLabel()->isVisible());
        // A recording no player can read counts 0 seconds.
        QCOMPARE(voice->duration()->text(), QStringLiteral("0.0''"));
        QCOMPARE(voice->playImage()->property("imageName"), QVariant("BoardSide_note_btn_speak_play"));
        QVERIFY(!voice->playImage()->image().isNull());
        QVERIFY(!voice->titleImage()->image().isNull());

        BSNoteDetailTableViewCell *text = rowAt(screen, 1);
        QCOMPARE(text->noteDetailLabel()->text(), QStringLiteral("值得去看看"));
        QVERIFY(text->noteDetailLabel()->isVisible());
        QVERIFY(!text->voiceBack()->isVisible());
        QCOMPARE(screen->tableView()->rectForRowAtIndexPath({0, 1}).height(),
                 qreal(BSNoteDetailTableViewCell::fittingHeight(screen->listData().at(1))));

        QTRY_VERIFY(screen->headView());
        BSNoteDetailHeadView *head = screen->headView();
        QCOMPARE(head->newsTitle()->text(), QStringLiteral("海堤工程今日完工"));
        QCOMPARE(head->newsDetail()->text(), QStringLiteral("城东新区海堤工程历时三年，今日正式完工。"));
        QCOMPARE(head->timeLabel()->text(), QStringLiteral("2026-12-10 08:30:00"));
        QVERIFY(head->height() >= head->timeLabel()->geometry().bottom());
        // The rows stand below the head once it is in.
        QTRY_VERIFY(screen->tableView()->rectForRowAtIndexPath({0, 0}).top() >= head->height());

        // A tap on a text note does nothing.
        QTest::mouseClick(text, Qt::LeftButton);
        QCOMPARE(screen->playIndex(), 0);
        QVERIFY(!screen->player());
    }

    // The length reads "%0.1f''" however long it is, never cut by its
    // bubble, and the bubble stays inside the row.
    void durationFitsItsBubble_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << QStringLiteral("0.0''");
        QTest::newRow("a short note") << 3.5 << QStringLiteral("3.5''");
        QTest::newRow("rounded") << 59.94 << QStringLiteral("59.9''");
        QTest::newRow("half an hour") << 1800.0 << QStringLiteral("1800.0''");
        QTest::newRow("days") << 204800.0 << QStringLiteral("204800.0''");
        QTest::newRow("years") << 123456789.0 << QStringLiteral("123456789.0''");
    }
    void durationFitsItsBubble()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        storeNote(7, "2026-12-11 10:00:05", QString(), "7202612111000053.caf");
        Stack stack;
        NoteDetailTableViewController *screen = openDetail(stack, 7);
        QTRY_VERIFY(rowAt(screen, 0));
        BSNoteDetailTableViewCell *voice = rowAt(screen, 0);
        voice->setDuration(seconds);
        QCOMPARE(voice->duration()->text(), text);
        const QLabel *label = voice->duration();
        QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= label->width(),
                 qPrintable(QStringLiteral("%1 px of text in %2 px")
                                .arg(label->fontMetrics().horizontalAdvance(text))
                                .arg(label->width())));
        QVERIFY(label->geometry().right() < voice->voice()->width());
        QVERIFY(voice->voiceBack()->geometry().right() < voice->contentView()->width());
    }

    // No stored article: a head with empty texts, the notes still listed.
    void missingArticle()
    {
        storeNote(8, "2026-12-11 09:00:00", "孤儿笔记");
        Stack stack;
        NoteDetailTableViewController *screen = openDetail(stack, 8);
        QTRY_VERIFY(screen->headView());
        QCOMPARE(screen->headView()->newsTitle()->text(), QString());
        QCOMPARE(screen->headView()->newsDetail()->text(), QString());
        QCOMPARE(screen->headView()->timeLabel()->text(), QString());
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 1);
    }

    // A deleted voice note loses its row, its store row and its file; the
    // notes list behind it reads again; the last note leaves the head over
    // an empty table and the article leaves the list.
    void deleteVoiceNote()
    {
        storeArticle(7, "海堤", at("2026-12-10 08:30:00"), {});
        storeNote(7, "2026-12-11 09:00:00", "文字");
        storeNote(7, "2026-12-11 10:00:00", QString(), "7202612111000001.caf");
        writeBytes(TQDocumentManager::noteRecordPath("7202612111000001.caf"));
        Stack stack;
        NoteListTableViewController *list = openList(stack);
        QCOMPARE(shownSummary(list, 7)->count, 2);
        NoteDetailTableViewController *screen = openDetail(stack, 7);
        QList<QVariant> posted;
        NotificationCenter::defaultCenter().addObserver(screen, kReloadNotelist, QVariant(),
                                                        [&](const Notification &n) { posted << n.object; });
        QTRY_VERIFY(rowAt(screen, 0));
        QVERIFY(swipeDelete(screen->tableView(), {0, 0}));
        QCOMPARE(screen->listData().size(), 1);
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 1);
        QVERIFY(!recordingExists("7202612111000001.caf"));
        QCOMPARE(NoteHelper().listNoteByArticleId(7).size(), 1);
        // Posted once the delete has returned, with the screen.
        QVERIFY(posted.isEmpty());
        QTRY_COMPARE(posted.size(), 1);
        QCOMPARE(posted.first().value<QObject *>(), screen);
        QCOMPARE(shownSummary(list, 7)->count, 1);

        QVERIFY(swipeDelete(screen->tableView(), {0, 0}));
        QTRY_VERIFY(!shownSummary(list, 7));
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 0);
        QVERIFY(screen->headView());
        stack.nav->popViewController(false);
        QVERIFY(list->noContentView()->isVisible());
    }

    // A voice-note folder that is a link to a folder elsewhere goes as a
    // link: a deleted note's recording of the same name there stays.
    void deleteNeverFollowsALinkedFolder()
    {
        QTemporaryDir outside;
        const QString elsewhere = writeBytes(outside.filePath("7202612111000001.caf"));
        QVERIFY(!elsewhere.isEmpty());
        const QString folder = TQDocumentManager::tessoGetDocument() + "/noteRecord";
        QVERIFY(Sandbox::removeTree(folder));
        QVERIFY(QFile::link(outside.path(), folder));
        storeArticle(7, "海堤", at("2026-12-10 08:30:00"), {});
        storeNote(7, "2026-12-11 10:00:00", QString(), "7202612111000001.caf");
        Stack stack;
        NoteDetailTableViewController *screen = openDetail(stack, 7);
        QTRY_VERIFY(rowAt(screen, 0));
        QVERIFY(swipeDelete(screen->tableView(), {0, 0}));
        QCOMPARE(NoteHelper().listNoteByArticleId(7).size(), 0);
        QVERIFY(QFile::exists(elsewhere));
        QVERIFY(QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink());
    }

    // A recording name that leads out of the voice-note folder (a path,
    // "..", ".") is never played nor deleted: the row goes, the file stays.
    void outsideNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("outsideFile");
        static QTemporaryDir outside;
        QTest::newRow("absolute") << outside.filePath("elsewhere.caf") << outside.filePath("elsewhere.caf");
        QTest::newRow("up") << "../beside.caf" << TQDocumentManager::tessoGetDocument() + "/beside.caf";
        QTest::newRow("nested") << "sub/inner.caf" << TQDocumentManager::noteRecordPath("sub/inner.caf");
        QTest::newRow("parent") << ".." << QString();
        QTest::newRow("self") << "." << QString();
    }
    void outsideNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, outsideFile);
        if (!outsideFile.isEmpty())
            QVERIFY(!writeBytes(outsideFile).isEmpty());
        storeArticle(7, "海堤", at("2026-12-10 08:30:00"), {});
        storeNote(7, "2026-12-11 10:00:00", QString(), name);
        Stack stack;
        NoteDetailTableViewController *screen = openDetail(stack, 7);
        QTRY_VERIFY(rowAt(screen, 0));
        QCOMPARE(rowAt(screen, 0)->duration()->text(), QStringLiteral("0.0''"));
        QTest::mouseClick(rowAt(screen, 0), Qt::LeftButton);
        QVERIFY(!screen->player());
        QVERIFY(!screen->initPlayer(name));
        QVERIFY(swipeDelete(screen->tableView(), {0, 0}));
        QCOMPARE(NoteHelper().listNoteByArticleId(7).size(), 0);
        if (!outsideFile.isEmpty())
            QVERIFY(QFile::exists(outsideFile));
        QVERIFY(QDir(TQDocumentManager::noteRecordPath(QString())).exists());
    }

    // The older cells: the voice row's picture follows isPlay and a tap on
    // its control tells the delegate; the screen answers a tap on a
    // recording it cannot open by doing nothing.
    void olderCells()
    {
        NoteDetailArticleTableViewCell article;
        QVERIFY(article.titleLabel() && article.dateLabel() && article.summarizeTextView());
        NoteDetailContentTableViewCell content;
        QVERIFY(content.dateLabel() && content.contentTextView());

        NoteDeatailVoiceTableViewCell voice;
        QCOMPARE(voice.playButton()->property("imageName"), QVariant("article_comment_btn_speak_word_play"));
        voice.setIsPlay(true);
        QCOMPARE(voice.playButton()->property("imageName"), QVariant("article_comment_btn_speak_word_stop"));
        QVERIFY(!voice.playButton()->icon().isNull());
        voice.setIsPlay(false);
        voice.setNoteVoicePath("missing.caf");

        Stack stack;
        NoteDetailTableViewController *screen = openDetail(stack, 7);
        voice.setDelegate(screen);
        QTest::mouseClick(voice.playButton(), Qt::LeftButton);
        QCOMPARE(screen->selectedVoiceCell(), &voice);
        QVERIFY(!screen->player());
        QVERIFY(!voice.isPlay());
    }
};

LANYU_TEST(TestNoteDetail)
#include "tst_note_detail.moc"
