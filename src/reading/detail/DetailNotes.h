#pragma once

#include "platform/services/AudioRecorder.h"
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "reading/NoteView.h"
#include "reading/RecordView.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class DetailViewController;

// The reader's notes on the reading page's article: text typed into the
// note panel (menu type 3, its container in custom mode) and voice recorded
// with the push-to-talk bar (menu type 4), both through the page's panels.
// Each note is one row of the note table; a voice note's sound is a file in
// Documents/noteRecord named after the article, the time and a number. A
// stored text note earns points type 9.
//
// A row the store refuses says so (the text stays for another try); a
// recording that cannot start says so at once and leaves no file; the
// microphone is never left on once the press that began it has ended, the
// bar has gone or the page has left the screen.
class DetailNotes : public QObject, public NoteDelegate, public RecordDelegate
{
    Q_OBJECT
public:
    // The number drawn into a recording's name: a 32-bit random value.
    using RandomSource = std::function<quint32()>;

    explicit DetailNotes(DetailViewController *page);
    ~DetailNotes() override;

    // Opens or closes the note panel.
    void writeNote();

    // NoteDelegate: a save (status 80) or the voice bar (status 32).
    void submitNote(NoteView *view) override;
    // RecordDelegate.
    void goWriteNoteView(RecordView *view) override;
    void record(RecordView *view) override;
    void stopRecord(RecordView *view) override;

    // The full path of a new recording; keeps its name in recordFileName.
    QString audioRecordingPath();
    // "<article id><yyyyMMddHHmmss><0-99>.caf", drawn again while a file or
    // a recording under way has the name; empty when all hundred are taken.
    QString createRecordFileName(qint64 articleId);

    // The recorder's reports.
    void audioRecorderDidFinishRecording(AudioRecorder *recorder, bool successfully);
    void audioRecorderBeginInterruption(AudioRecorder *recorder);
    void audioRecorderEndInterruption(AudioRecorder *recorder, int options);

    NCSubMenuOperationBackGroundView *noteBackView() const { return m_noteBackView; }
    NCSubMenuOperationBackGroundView *recordBackView() const { return m_recordBackView; }
    NoteView *noteView() const;
    RecordView *recordView() const;
    // The recording under way, or null.
    AudioRecorder *audioRecorder() const { return m_audioRecorder; }
    QString recordFileName() const { return m_recordFileName; }

    // Tests fix the numbers drawn; an empty source restores the random one.
    static void setRandomSource(RandomSource source);

private:
    void toggleRecordView();
    void failRecording(const QString &path);
    void showHud(int type, const QString &text);

    DetailViewController *m_page;
    QPointer<NCSubMenuOperationBackGroundView> m_noteBackView;
    QPointer<NCSubMenuOperationBackGroundView> m_recordBackView;
    QPointer<AudioRecorder> m_audioRecorder;
    // Stopped recorders whose files are still being written.
    QList<QPointer<AudioRecorder>> m_finishing;
    QString m_recordFileName;
};
