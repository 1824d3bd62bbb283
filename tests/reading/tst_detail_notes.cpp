/*
 * Drives the reading page's note panel and voice bar against a page server and checks what each
 * action leaves behind: panel status, the menu shown, HUD texts, stored note rows, recording files
 * and the point awards logged on the server control. Each case opens the stored article through
 * the fixture helpers, reaches the panel or bar, then acts through taps, direct calls or a
 * simulated finger. An audio server that cannot record and the article row are set up once; before
 * each case the page state is reset and all notes are cleared. The recording-name case scripts the
 * random draws, which cleanup undoes.
 */
#include "DetailNotesFixture.h"
#include "platform/services/AudioRecorder.h"
#include "platform/widgets/ImageButton.h"
#include "platform/widgets/KeyboardService.h"
#include "platform/widgets/TextInputs.h"
#include "reading/ReadingIcons.h"
#include "support/ClockAt.h"
#include "support/LoneVoiceBar.h"
#include "support/PrivateAudioServer.h"
#include "support/ServerReplies.h"
#include "support/TestRegistry.h"
#include "ui/theme/BSThemeManager.h"

namespace {

// Every call the voice bar makes, by name.
struct BarCalls : RecordDelegate
{
    // Calls are appended in arrival order, so cases compare whole sequences such as record then
    // stopRecord and can tell a missing or duplicated stop.
    QStringList calls;
    void goWriteNoteView(RecordView *) override { calls << QStringLiteral("goWriteNoteView"); }
    void record(RecordView *) override { calls << QStringLiteral("record"); }
    void stopRecord(RecordView *) override { calls << QStringLiteral("stopRecord"); }
};

// True only when both the normal image (stem plus _nor) and the pressed image (stem plus _pre)
// match, which is how cases tell the finish button from the speak button.
bool showsImages(ImageButton *button, const char *stem)
{
    return button->image() == ReadingIcons::image(QLatin1String(stem) + QStringLiteral("_nor")) &&
           button->highlightedImage() == ReadingIcons::image(QLatin1String(stem) + QStringLiteral("_pre"));
}

} // namespace

// Notes on the reading page: the note panel's text and its button, the
// voice bar's press to talk, the rows and files they leave and the points
// a text note earns.
class TestDetailNotes : public QObject
{
    Q_OBJECT
    ServerControl m_control;

private Q_SLOTS:
    void initTestCase()
    {
        // As on a machine without an audio server: no recording can start.
        QString error;
        QVERIFY2(lanyu::test::PrivateAudioServer::startWithout(&error), qPrintable(error));
        QVERIFY(startPageServer(m_control));
        // Stored once for the whole run; every case opens this same article id.
        storeCompleteRow(kArticle, QStringLiteral("笔记"), QStringLiteral("<p>第一段。</p>"));
    }
    void init()
    {
        QVERIFY(resetPageCase(m_control));
        // Each case starts with no notes, so savingText can expect exactly one row and the refusal
        // cases none.
        QVERIFY(clearNotes());
    }
    // recordingNames installs a lambda that refers to a list local to that case; resetting to an
    // empty function keeps later cases from calling into it after it is gone.
    void cleanup() { DetailNotes::setRandomSource({}); }

    // Only spaces and line feeds are refused; any other text is stored as
    // typed, its blanks kept, and earns points type 9.
    void savingText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        QTest::newRow("spaces") << QStringLiteral("   ") << false;
        QTest::newRow("line feeds") << QStringLiteral("\n\n") << false;
        QTest::newRow("spaces and line feeds") << QStringLiteral(" \n \n ") << false;
        // A tab is not one of the refused characters, so " \t " counts as text and is stored.
        QTest::newRow("tab") << QStringLiteral(" \t ") << true;
        // The ideographic space is likewise kept and stored.
        QTest::newRow("ideographic space") << QStringLiteral("\u3000") << true;
        QTest::newRow("blanks around a text") << QStringLiteral("  潮汐表\n记下 ") << true;
    }
    void savingText()
    {
        QFETCH(QString, text);
        QFETCH(bool, stored);
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        NoteView *panel = openNotePanel(open);
        QVERIFY(panel);
        // Collects only HUDs shown after the panel is open, so the comparisons below see just the
        // save's messages.
        HudLog huds;
        panel->textView()->setText(text);
        QCOMPARE(panel->status(), int(NoteView::HasText));
        QVERIFY(showsImages(panel->completeButton(), "NewsContent_tab_more_note_finish"));
        tapOn(open, panel->completeButton());

        // Either way the panel stays open, empty, ready to speak.
        QCOMPARE(page->panels()->showMenuType(), int(DetailPanels::NoteMenu));
        QCOMPARE(panel->textView()->text(), QString());
        QCOMPARE(panel->status(), int(NoteView::Empty));
        QVERIFY(showsImages(panel->completeButton(), "NewsContent_tab_more_note_speak"));
        // Blank input: exactly one prompt HUD, no row and no type 9 award.
        if (!stored) {
            QCOMPARE(huds.texts, QStringList{QStringLiteral("请输入文字")});
            QVERIFY(articleNotes().isEmpty());
            QVERIFY(awardsOf(m_control, 9).isEmpty());
            return;
        }
        // Only the first HUD is checked here.
        QCOMPARE(huds.texts.value(0), QStringLiteral("保存笔记成功！"));
        const QList<Note> rows = articleNotes();
        QCOMPARE(rows.size(), 1);
        // Stored verbatim, e.g. "  潮汐表\n记下 " keeps its leading spaces and inner line feed.
        QCOMPARE(rows.first().content, text);
        QCOMPARE(rows.first().voiceNotePath, QString());
        // The award reaches the server log asynchronously, so this waits for it.
        QTRY_COMPARE(awardsOf(m_control, 9), QList<qint64>{kArticle});
    }

    // The button follows the text; the backdrop closes the panel keeping
    // its text (status 48), and the panel rides on the keyboard.
    void statusAndKeyboard()
    {
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        NoteView *panel = openNotePanel(open);
        QVERIFY(panel);
        NCSubMenuOperationBackGroundView *container = page->notes()->noteBackView();
        QVERIFY(container->isCustomOperation());
        QCOMPARE(panel->textView()->placeholder(), QStringLiteral("写下你的笔记吧..."));
        QCOMPARE(panel->status(), int(NoteView::Empty));
        QVERIFY(showsImages(panel->completeButton(), "NewsContent_tab_more_note_speak"));
        panel->textView()->setText(QStringLiteral("涨潮"));
        QCOMPARE(panel->status(), int(NoteView::HasText));
        panel->textView()->clear();
        QCOMPARE(panel->status(), int(NoteView::Empty));
        QVERIFY(showsImages(panel->completeButton(), "NewsContent_tab_more_note_speak"));

        // The keyboard comes up and goes.
        const int screenHeight = Window::mainScreenSize().height();
        const int width = Window::mainScreenSize().width();
        // A 216-high keyboard at the screen bottom; the panel's bottom should sit on the
        // keyboard's top, e.g. with a height of 800 its y is 584 minus the panel height.
        KeyboardService::shared()->postFrameChange(QRectF(0, screenHeight - 216, width, 216), 0.05);
        QTRY_COMPARE(panel->y(), screenHeight - 216 - panel->height());
        QCOMPARE(panel->x(), 0);
        QCOMPARE(panel->width(), width);
        // The keyboard frame moves below the screen, the panel follows to the screen's bottom
        // edge, yet the note menu stays the current one.
        KeyboardService::shared()->postFrameChange(QRectF(0, screenHeight, width, 216), 0.05);
        QTRY_COMPARE(panel->y(), screenHeight);
        QCOMPARE(page->panels()->showMenuType(), int(DetailPanels::NoteMenu));

        panel->textView()->setText(QStringLiteral("退潮"));
        // Tapping the title block is the backdrop tap: the menu closes while the typed text and
        // HasText status stay.
        tapOn(open, page->titleBlock());
        QCOMPARE(page->panels()->showMenuType(), int(DetailPanels::NoMenu));
        QCOMPARE(panel->status(), int(NoteView::HasText));
        QTRY_VERIFY(container->isHidden());
        // Closed, the panel rests at the container's height, just below its visible area.
        QCOMPARE(panel->y(), container->height());

        // Reopening restores the same text and status rather than a fresh panel.
        page->writeNote();
        QTRY_VERIFY(isUp(container));
        QCOMPARE(page->panels()->showMenuType(), int(DetailPanels::NoteMenu));
        QCOMPARE(panel->textView()->text(), QStringLiteral("退潮"));
        QCOMPARE(panel->status(), int(NoteView::HasText));
    }

    // An empty panel's button opens the voice bar; its back control returns.
    void voiceBarAndBack()
    {
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        NoteView *panel = openNotePanel(open);
        QVERIFY(panel);
        // On an empty panel the button is the speak button: status becomes VoiceAsked and the
        // record menu replaces the note menu.
        tapOn(open, panel->completeButton());
        QCOMPARE(panel->status(), int(NoteView::VoiceAsked));
        QCOMPARE(page->panels()->showMenuType(), int(DetailPanels::RecordMenu));
        QTRY_VERIFY(isUp(page->notes()->recordBackView()));
        QTRY_VERIFY(page->notes()->noteBackView()->isHidden());
        RecordView *bar = page->notes()->recordView();
        // The bar reports to the page it was opened from.
        QCOMPARE(bar->ctl(), page);
        QCOMPARE(bar->talkView()->text(), QStringLiteral("按住说话"));

        // The talk button here works as the back control, returning to an empty note panel.
        tapOn(open, bar->talkButton());
        QCOMPARE(page->panels()->showMenuType(), int(DetailPanels::NoteMenu));
        QTRY_VERIFY(isUp(page->notes()->noteBackView()));
        QCOMPARE(panel->status(), int(NoteView::Empty));
        QTRY_VERIFY(page->notes()->recordBackView()->isHidden());
    }

    // A press records only inside the talk area; whatever ends it (release,
    // tap, drag's end, the bar hiding) stops it, and a drag does not.
    void pressToTalk()
    {
        // A voice bar alone in its own window, with no page, so only the bar's own press handling
        // is under test.
        Window window;
        RecordView *bar = lanyu::test::showLoneVoiceBar(window);
        BarCalls calls;
        bar->setDelegate(&calls);
        Finger finger(&window);
        QLabel *talk = bar->talkView();
        const QPoint inside = talk->mapTo(&window, talk->rect().center());

        // A point near the bar's corner, outside the talk label, starts nothing and its release
        // calls nothing.
        finger.press(bar->mapTo(&window, QPoint(5, 5)));
        QVERIFY(!bar->isRecord());
        finger.release();
        QVERIFY(calls.calls.isEmpty());

        finger.press(inside);
        QVERIFY(bar->isRecord());
        QCOMPARE(talk->text(), QStringLiteral("正在录音"));
        QCOMPARE(talk->palette().color(QPalette::WindowText),
                 BSThemeManager::getColorWithColorUse(NewsContent_more_note_speak_on_textColor));
        // Released after a 400 ms hold; the stop follows the start.
        finger.release(400);
        QCOMPARE(calls.calls, (QStringList{"record", "stopRecord"}));
        QVERIFY(!bar->isRecord());
        QCOMPARE(talk->text(), QStringLiteral("按住说话"));
        QCOMPARE(talk->palette().color(QPalette::WindowText),
                 BSThemeManager::getColorWithColorUse(NewsContent_more_note_speak_off_textColor));

        // A short tap.
        calls.calls.clear();
        finger.tap(inside);
        QCOMPARE(calls.calls, (QStringList{"record", "stopRecord"}));
        QVERIFY(!bar->isRecord());

        // A drag records until it ends.
        calls.calls.clear();
        finger.press(inside);
        // Moves of 80 px right and 20 px up stay a recording press; nothing stops until release.
        finger.move(inside + QPoint(40, 0), 20);
        finger.move(inside + QPoint(80, -20), 20);
        QVERIFY(bar->isRecord());
        QCOMPARE(calls.calls, QStringList{"record"});
        finger.release();
        QCOMPARE(calls.calls, (QStringList{"record", "stopRecord"}));

        // The bar going away mid-press.
        calls.calls.clear();
        finger.press(inside);
        // Hiding mid-press stops at once, and the later release adds no second stop, leaving two
        // calls.
        bar->hide();
        QCOMPARE(calls.calls, (QStringList{"record", "stopRecord"}));
        QCOMPARE(talk->text(), QStringLiteral("按住说话"));
        finger.release();
        QCOMPARE(calls.calls.size(), 2);
    }

    // A row the store refuses says so and keeps the text; no points.
    void refusedTextNoteKeepsText()
    {
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        NoteView *panel = openNotePanel(open);
        QVERIFY(panel);
        HudLog huds;
        // Held until the case ends, so the store refuses the save below.
        const auto refusing = refuseNotes();
        panel->textView()->setText(QStringLiteral("风暴预警"));
        tapOn(open, panel->completeButton());
        QCOMPARE(huds.texts, QStringList{QStringLiteral("保存笔记失败！")});
        QCOMPARE(panel->textView()->text(), QStringLiteral("风暴预警"));
        QCOMPARE(panel->status(), int(NoteView::HasText));
        QVERIFY(showsImages(panel->completeButton(), "NewsContent_tab_more_note_finish"));
        QVERIFY(articleNotes().isEmpty());
        QVERIFY(lanyu::test::serverRepliesSettled());
        QVERIFY(awardsOf(m_control, 9).isEmpty());
    }

    // A recorder that cannot start (no audio server) says so at once,
    // resets the bar and leaves no file; the release stores nothing.
    void recorderThatCannotStart()
    {
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        RecordView *bar = openVoiceBar(open);
        QVERIFY(bar);
        HudLog huds;
        Finger finger(open.window.get());
        // The failure HUD comes on the press itself, not on release.
        finger.press(talkArea(open, bar));
        QCOMPARE(huds.texts, QStringList{QStringLiteral("语音笔记保存失败！")});
        QVERIFY(!bar->isRecord());
        QCOMPARE(bar->talkView()->text(), QStringLiteral("按住说话"));
        // No recorder object is kept after the failed start.
        QVERIFY(!page->notes()->audioRecorder());
        finger.release();
        QCOMPARE(huds.texts.size(), 1);
        // No file is written to the recording folder.
        QVERIFY(recordings().isEmpty());
        QVERIFY(articleNotes().isEmpty());
    }

    // "<article id><yyyyMMddHHmmss><n>.caf"; a taken name draws again.
    void recordingNames()
    {
        OpenPage open(record(kArticle));
        DetailViewController *page = open.page;
        QVERIFY(page->notes());
        // Pins the clock so the 14-digit timestamp in the expected names is fixed.
        lanyu::test::ClockAt at(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        // Three scripted draws taken in order; per the expected names, 107 yields 7 and 4000000005
        // yields 5 as the trailing number.
        QList<quint32> draws{107, 107, 4000000005U};
        DetailNotes::setRandomSource([&draws] { return draws.takeFirst(); });
        // The first call consumes the first 107.
        QCOMPARE(page->createRecordFileName(kArticle), QStringLiteral("300000100120260304050607"
                                                                      "7.caf"));
        QDir().mkpath(recordFolder());
        // Creates a file under the name the first draw gave, so the next 107 collides and forces a
        // third draw.
        QFile taken(TQDocumentManager::noteRecordPath(QStringLiteral("300000100120260304050607"
                                                                     "7.caf")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        // Draws 107 (taken, discarded) then 4000000005, so the name ends in 5 and is kept on the
        // notes object.
        const QString path = page->audioRecordingPath();
        QCOMPARE(page->notes()->recordFileName(), QStringLiteral("300000100120260304050607"
                                                                 "5.caf"));
        // The full path is the documents folder, then /noteRecord/, then that file name.
        QCOMPARE(path, TQDocumentManager::tessoGetDocument() + QStringLiteral("/noteRecord/") +
                           page->notes()->recordFileName());
    }
};

LANYU_TEST(TestDetailNotes)
#include "tst_detail_notes.moc"
