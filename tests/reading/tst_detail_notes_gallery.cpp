/*
 * Takes day and night screenshots of the reading page's note panel, empty and with text, and of
 * the voice bar while a press is held. initTestCase starts the private audio server and the page
 * server and stores one complete article, so every theme row opens the same stored body.
 * cleanupTestCase switches back to theme "0". Each row waits for the reading points award and for
 * any toast to clear before opening the more menu, so no passing overlay lands in the screenshots.
 */
#include "DetailNotesFixture.h"
#include "net/TQSingleton.h"
#include "platform/widgets/ImageButton.h"
#include "platform/widgets/TextInputs.h"
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "reading/NoteView.h"
#include "reading/PopoverMoreView.h"
#include "reading/RecordView.h"
#include "reading/detail/DetailNotes.h"
#include "reading/detail/DetailPanels.h"
#include "store/VqDBManager.h"
#include "support/PrivateAudioServer.h"
#include "support/ScreenAtRest.h"
#include "support/ServerReplies.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"

#include <QLabel>

using lanyu::test::grabScreenshot;

// Screenshots of the reading page's notes by day and by night: the note
// panel empty and with text, and the voice bar while a press records.
class TestDetailNotesGallery : public QObject
{
    Q_OBJECT
    ServerControl m_control;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(lanyu::test::PrivateAudioServer::start(&error), qPrintable(error));
        QVERIFY(startPageServer(m_control));
        storeCompleteRow(kArticle, QStringLiteral("澜屿港新航线开通，首班渡轮明早七点启航"),
                         QStringLiteral("<p>记者从港务局获悉，连接澜屿港与北岛的新航线将于明日开通。</p>"
                                        "<p>首班渡轮早上七点从澜屿港客运站出发，全程约四十分钟。</p>"));
    }
    void cleanupTestCase() { lanyu::test::switchTheme(QStringLiteral("0")); }
    void init()
    {
        // Syncing an empty block on the sign-in queue makes any sign-in work already queued finish
        // before the case begins.
        TQSingleton::share()->signInSerialQueue().sync([] {});
    }

    void gallery_data() { lanyu::test::addThemeRows(); }
    void gallery()
    {
        QFETCH(QString, theme);
        QVERIFY(lanyu::test::switchTheme(theme));
        const QString suffix = lanyu::test::themeSuffix(theme);
        // Counting the awards before the page opens lets the wait below ask for exactly one more,
        // whatever earlier rows left in the server's log.
        const qsizetype awarded = awardsOf(m_control, 2).size();
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        // The reading points answered, their toast gone.
        QTRY_COMPARE(awardsOf(m_control, 2).size(), awarded + 1);
        QVERIFY(lanyu::test::serverRepliesSettled());
        QTRY_VERIFY(lanyu::test::noHudShownIn(open.window.get()));
        DetailViewController *page = open.page;
        tapOn(open, page->buttonMore());
        QTRY_VERIFY(isUp(page->panels()->moreBackView()));
        tapOn(open, lanyu::test::findWidget(page->panels()->moreView(), QStringLiteral("moreNoteItem")));
        QTRY_VERIFY(isUp(page->notes()->noteBackView()));
        QVERIFY(!grabScreenshot(open.window.get(), "detail_note_empty" + suffix).isEmpty());

        NoteView *panel = page->notes()->noteView();
        panel->textView()->setText(QStringLiteral("新航线：早七点首班，全程四十分钟。\n周末去北岛看看。"));
        QVERIFY(!grabScreenshot(open.window.get(), "detail_note_text" + suffix).isEmpty());

        // The text goes before the complete button is tapped; the test then waits for the record
        // panel to come up.
        panel->textView()->clear();
        tapOn(open, panel->completeButton());
        QTRY_VERIFY(isUp(page->notes()->recordBackView()));
        RecordView *bar = page->notes()->recordView();
        Finger finger(open.window.get());
        finger.press(bar->talkView()->mapTo(open.window.get(), bar->talkView()->rect().center()));
        // The press alone must start recording with a recorder present. After the release the test
        // waits until the recorder is gone, so the next row starts without one.
        QVERIFY(bar->isRecord() && page->notes()->audioRecorder());
        QVERIFY(!grabScreenshot(open.window.get(), "detail_note_recording" + suffix).isEmpty());
        finger.release();
        QTRY_VERIFY(!page->notes()->audioRecorder());
    }
};

LANYU_TEST(TestDetailNotesGallery)
#include "tst_detail_notes_gallery.moc"
