#include "DetailNotesFixture.h"
#include "platform/services/AudioRecorder.h"
#include "platform/widgets/ImageButton.h"
#include "support/ClockAt.h"
#include "support/PrivateAudioServer.h"
#include "support/ServerReplies.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QRegularExpression>

// Voice notes recorded through a private audio server whose microphone is a
// sine source: the file and the row each press leaves, and a recording
// never outliving the press, the bar or the page.
class TestDetailVoiceNotes : public QObject
{
    Q_OBJECT
    ServerControl m_control;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(lanyu::test::PrivateAudioServer::start(&error), qPrintable(error));
        QVERIFY(startPageServer(m_control));
        storeCompleteRow(kArticle, QStringLiteral("语音"), QStringLiteral("<p>第一段。</p>"));
    }
    void init()
    {
        QVERIFY(resetPageCase(m_control));
        QVERIFY(clearNotes());
    }
    void cleanup() { DetailNotes::setRandomSource({}); }

    // Press, hold, release: one file named after the article, the time and
    // a number, one row naming it with no text, and no points.
    void pressRecordsOneNote()
    {
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        RecordView *bar = openVoiceBar(open);
        QVERIFY(bar);
        HudLog huds;
        Finger finger(open.window.get());
        finger.press(talkArea(open, bar));
        QVERIFY(page->notes()->audioRecorder());
        QVERIFY(page->notes()->audioRecorder()->isRecording());
        QTRY_VERIFY(page->notes()->audioRecorder()->currentTime() >= 1.0); // a second of sound in
        finger.release();
        QVERIFY(!page->notes()->audioRecorder());
        QTRY_COMPARE(huds.texts, QStringList{QStringLiteral("语音笔记保存成功！")});

        const QStringList files = recordings();
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^%1\\d{14}\\d{1,2}\\.caf$").arg(kArticle))
                     .match(files.first())
                     .hasMatch(),
                 qPrintable(files.first()));
        QCOMPARE(files.first(), page->notes()->recordFileName());
        QVERIFY(QFileInfo(recordFolder() + QLatin1Char('/') + files.first()).size() > 0);
        const QList<Note> rows = articleNotes();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().voiceNotePath, files.first());
        QCOMPARE(rows.first().content, QString());
        QVERIFY(lanyu::test::serverRepliesSettled());
        QVERIFY(awardsOf(m_control, 9).isEmpty());
    }

    // A name already on disk draws the number again; the old file stays.
    void takenNameDrawsAgain()
    {
        lanyu::test::ClockAt at(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
        QList<quint32> draws{7, 7, 8};
        DetailNotes::setRandomSource([&draws] { return draws.isEmpty() ? 9U : draws.takeFirst(); });
        const QString stem = QString::number(kArticle) + QStringLiteral("20260506070809");
        QVERIFY(QDir().mkpath(recordFolder()));
        QFile taken(recordFolder() + QLatin1Char('/') + stem + QStringLiteral("7.caf"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();

        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        RecordView *bar = openVoiceBar(open);
        QVERIFY(bar);
        HudLog huds;
        Finger finger(open.window.get());
        finger.press(talkArea(open, bar));
        QVERIFY(open.page->notes()->audioRecorder());
        QTRY_VERIFY(open.page->notes()->audioRecorder()->currentTime() >= 0.3); // some sound in
        finger.release();
        QTRY_COMPARE(huds.texts, QStringList{QStringLiteral("语音笔记保存成功！")});
        QCOMPARE(articleNotes().value(0).voiceNotePath, stem + QStringLiteral("8.caf"));
        QCOMPARE(QFileInfo(taken).size(), 0);
        QCOMPARE(recordings().size(), 2);
    }

    // However short the press, nothing records once it is over.
    void shortTapLeavesNothingRecording()
    {
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        RecordView *bar = openVoiceBar(open);
        QVERIFY(bar);
        Finger(open.window.get()).tap(talkArea(open, bar));
        QVERIFY(!page->notes()->audioRecorder());
        QVERIFY(!bar->isRecord());
        QCOMPARE(bar->talkView()->text(), QStringLiteral("按住说话"));
        for (AudioRecorder *recorder : page->findChildren<AudioRecorder *>())
            QVERIFY(!recorder->isRecording());
    }

    // The page leaving the screen mid-press stops the recording.
    void pageLeavingStopsRecording()
    {
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        RecordView *bar = openVoiceBar(open);
        QVERIFY(bar);
        Finger finger(open.window.get());
        finger.press(talkArea(open, bar));
        QPointer<AudioRecorder> recorder = page->notes()->audioRecorder();
        QVERIFY(recorder && recorder->isRecording());
        QTRY_VERIFY(recorder->currentTime() >= 0.3); // some sound in
        open.nav()->pushViewController(new ViewController, false);
        QVERIFY(!page->notes()->audioRecorder());
        QVERIFY(!recorder || !recorder->isRecording());
        QVERIFY(!bar->isRecord());
        finger.release();
        QTRY_COMPARE(articleNotes().size(), 1);

        // Popped mid-press, the page goes with its recorder.
        open.nav()->popViewController(false);
        QTRY_VERIFY(isUp(page->notes()->recordBackView()));
        finger.press(talkArea(open, bar));
        recorder = page->notes()->audioRecorder();
        QVERIFY(recorder && recorder->isRecording());
        open.nav()->popViewController(false);
        QTRY_VERIFY(!recorder || !recorder->isRecording());
        finger.release();
    }

    // A row the store refuses: said, and no file left without its row.
    void refusedVoiceRow()
    {
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        RecordView *bar = openVoiceBar(open);
        QVERIFY(bar);
        const auto refusing = refuseNotes();
        HudLog huds;
        Finger finger(open.window.get());
        finger.press(talkArea(open, bar));
        QVERIFY(open.page->notes()->audioRecorder());
        QTRY_VERIFY(open.page->notes()->audioRecorder()->currentTime() >= 0.3); // some sound in
        finger.release();
        QTRY_COMPARE(huds.texts, QStringList{QStringLiteral("语音笔记保存失败！")});
        QVERIFY(articleNotes().isEmpty());
        QVERIFY(recordings().isEmpty());
    }
};

LANYU_TEST(TestDetailVoiceNotes)
#include "tst_detail_voice_notes.moc"
