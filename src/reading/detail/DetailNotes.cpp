/*
 * Saves written and voice notes for the reading page's article. The note panel and the voice bar
 * are toggled through the page's panels. On submit, a written note is saved according to the
 * panel's status and earns points type 9. A voice note records into a file with a fresh name;
 * stopping moves the recorder into m_finishing until it reports, and only then is a note row added
 * naming the file. The page's disappearing ends any recording under way.
 */
#include "reading/detail/DetailNotes.h"

#include "platform/core/Clock.h"
#include "platform/services/AudioRecorder.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/TextInputs.h"
#include "reading/CommentViews.h"
#include "reading/DetailViewController.h"
#include "reading/detail/DetailCommentPopover.h"
#include "reading/detail/DetailPanels.h"
#include "reading/detail/DetailPoints.h"
#include "store/NoteHelper.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "ui/theme/BSThemeManager.h"
#include "util/TQDocumentManager.h"
#include "util/VqDateTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>

Q_LOGGING_CATEGORY(lcReadingNotes, "lanyu.reading")

namespace {

constexpr int kNoteScoreType = 9;

// One source for the whole process, empty until setRandomSource; while empty, drawRandom uses Qt's
// global generator.
DetailNotes::RandomSource &randomSource()
{
    static DetailNotes::RandomSource source;
    return source;
}

quint32 drawRandom()
{
    const DetailNotes::RandomSource &source = randomSource();
    return source ? source() : QRandomGenerator::global()->generate();
}

// Only spaces and line feeds: nothing worth a note.
bool isBlank(QString text)
{
    // Taken by value, so the removals touch a copy: "  \n " is blank, while a tab or a carriage
    // return counts as text.
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\n'));
    return text.isEmpty();
}

} // namespace

DetailNotes::DetailNotes(DetailViewController *page)
    : QObject(page)
    , m_page(page)
{
    // A recording never outlives the page on the screen.
    connect(page, &DetailViewController::disappearing, this, [this] {
        // The bar is reset first; stopRecord then moves any recording to m_finishing, where its
        // report still saves it as a note.
        if (RecordView *bar = recordView())
            bar->touchesEnded();
        stopRecord(nullptr);
    });
}

// Recorders still recording stop with their deletion, without a report.
DetailNotes::~DetailNotes() = default;

void DetailNotes::setRandomSource(RandomSource source)
{
    randomSource() = std::move(source);
}

NoteView *DetailNotes::noteView() const
{
    // Null while no panel container exists, or when its content is not a NoteView.
    return m_noteBackView ? qobject_cast<NoteView *>(m_noteBackView->contentView()) : nullptr;
}

RecordView *DetailNotes::recordView() const
{
    return m_recordBackView ? qobject_cast<RecordView *>(m_recordBackView->contentView()) : nullptr;
}

void DetailNotes::showHud(int type, const QString &text)
{
    m_page->showHUDWith(type, text, 1.0);
}

// ---- The note panel ----------------------------------------------------------

void DetailNotes::writeNote()
{
    // The hide step may run after this object is gone, so it holds a guarded pointer.
    QPointer<DetailNotes> self(this);
    // Custom mode: the panel closes itself, keeping its text for the next opening.
    const auto hide = [self] {
        NoteView *panel = self ? self->noteView() : nullptr;
        if (!panel)
            return;
        if (panel->textView()->hasFocus())
            panel->textView()->clearFocus();
        panel->setStatus(NoteView::HasText);
        QPointer<NCSubMenuOperationBackGroundView> container = self->m_noteBackView;
        // Slides the panel down by the container's height, out of sight, and hides the container
        // only if the slide finished and the container still exists.
        Animation::animate(
            NCSubMenuOperationBackGroundView::AnimationSeconds, Animation::Curve::EaseInOut,
            {{panel, QRect(panel->x(), container->height(), panel->width(), panel->height()), {}, {}, {}}},
            [container](bool finished) {
                if (finished && container)
                    container->setHidden(true);
            });
    };
    const bool opened = m_page->panels()->toggle(
        DetailPanels::NoteMenu, m_noteBackView,
        [this] {
            NoteView *panel = NoteView::fromNib();
            panel->customInit();
            panel->setDelegate(this);
            panel->textView()->setPlaceholderColor(
                BSThemeManager::getColorWithColorUse(NewsContent_more_note_placeholder_textColor));
            panel->textView()->setPlaceholder(QStringLiteral("写下你的笔记吧..."));
            return panel;
        },
        hide);
    // A panel that opens with no text shows its empty state; text kept from before keeps the
    // status it had.
    if (opened && noteView()->textView()->text().isEmpty())
        noteView()->setStatus(NoteView::Empty);
}

void DetailNotes::submitNote(NoteView *view)
{
    // VoiceAsked switches to the voice bar; any status other than SaveAsked does nothing.
    if (view->status() == NoteView::VoiceAsked) {
        toggleRecordView();
        return;
    }
    if (view->status() != NoteView::SaveAsked)
        return;
    const QString text = view->textView()->text();
    if (isBlank(text)) {
        showHud(MRVTQCustomHUD::Notice, QStringLiteral("请输入文字"));
        return;
    }
    if (DetailCommentPopover *comments = m_page->commentPopover(); comments && comments->popover())
        comments->popover()->dismiss();
    Note note;
    note.content = text;
    note.date = Clock::now();
    note.articlesid = m_page->outArticles()->articleId;
    // The stored note carries the text, the time and the article id; points follow only a saved
    // note.
    if (!NoteHelper().addNote(note)) {
        // The text stays in the panel for another try.
        view->setStatus(NoteView::HasText);
        showHud(MRVTQCustomHUD::Failure, QStringLiteral("保存笔记失败！"));
        return;
    }
    showHud(MRVTQCustomHUD::Success, QStringLiteral("保存笔记成功！"));
    DetailPoints::award(m_page, kNoteScoreType, note.articlesid);
}

// ---- The voice bar -----------------------------------------------------------

void DetailNotes::toggleRecordView()
{
    // The builder makes the voice bar with this object as delegate and the page as its controller.
    m_page->panels()->toggle(DetailPanels::RecordMenu, m_recordBackView, [this] {
        RecordView *bar = RecordView::fromNib();
        bar->setDelegate(this);
        bar->setCtl(m_page);
        bar->customInit();
        return bar;
    });
}

void DetailNotes::goWriteNoteView(RecordView *view)
{
    Q_UNUSED(view);
    writeNote();
}

QString DetailNotes::createRecordFileName(qint64 articleId)
{
    // A name is the article id, the current date-time string, a number 0–99 and .caf: id 42 with a
    // draw of 1234567 ends in 67.caf.
    const QString stem = QString::number(articleId) + VqDateTool::createNowDateTime();
    // A name counts as taken when its file exists in the note-record folder or when a finishing or
    // current recorder writes to it, so an incomplete file is never reused.
    const auto taken = [this](const QString &name) {
        if (QFileInfo::exists(TQDocumentManager::noteRecordPath(name)))
            return true;
        for (const QPointer<AudioRecorder> &recorder : m_finishing)
            if (recorder && QFileInfo(recorder->path()).fileName() == name)
                return true;
        return m_audioRecorder && QFileInfo(m_audioRecorder->path()).fileName() == name;
    };
    const auto nameWith = [&stem](quint32 number) -> QString {
        return stem + QString::number(number) + QStringLiteral(".caf");
    };
    // A name taken in the same second draws again; after as many draws as
    // there are numbers, the free ones are looked for in order.
    for (int draw = 0; draw < 100; ++draw) {
        QString name = nameWith(drawRandom() % 100);
        if (!taken(name))
            return name;
    }
    for (quint32 number = 0; number < 100; ++number)
        if (!taken(nameWith(number)))
            return nameWith(number);
    // All 100 numbers are taken: the empty name makes record fail.
    return {};
}

QString DetailNotes::audioRecordingPath()
{
    // The name is kept in m_recordFileName; the path joins the document folder, noteRecord and the
    // name, and is empty when no name was free.
    m_recordFileName = createRecordFileName(m_page->outArticles()->articleId);
    if (m_recordFileName.isEmpty())
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(TQDocumentManager::tessoGetDocument(), QStringLiteral("noteRecord"), m_recordFileName);
}

void DetailNotes::record(RecordView *view)
{
    Q_UNUSED(view);
    const QString path = audioRecordingPath();
    TQDocumentManager::noteRecordFolder();
    // A current recorder is detached before its deletion so that nothing it sends reaches this
    // object.
    if (m_audioRecorder) {
        m_audioRecorder->disconnect(this);
        delete m_audioRecorder;
    }
    if (path.isEmpty()) {
        failRecording(path);
        return;
    }
    auto *recorder = new AudioRecorder(path, AudioRecordSettings(), this);
    m_audioRecorder = recorder;
    // Each handler gets the recorder that sent, so a late report from an older recorder is told
    // apart from the current one.
    connect(recorder, &AudioRecorder::finishedRecording, this,
            [this, recorder](bool ok) { audioRecorderDidFinishRecording(recorder, ok); });
    connect(recorder, &AudioRecorder::beginInterruption, this,
            [this, recorder] { audioRecorderBeginInterruption(recorder); });
    connect(recorder, &AudioRecorder::endInterruption, this,
            [this, recorder](int options) { audioRecorderEndInterruption(recorder, options); });
    // If either step fails, the recorder is deleted and the failure path runs with the same path,
    // removing any file left behind.
    if (!recorder->prepareToRecord() || !recorder->record()) {
        qCWarning(lcReadingNotes).noquote() << "the voice note cannot record:" << recorder->errorString();
        delete recorder;
        failRecording(path);
    }
}

// A recording that could not start: said at once, the bar back at rest,
// nothing left on disk.
void DetailNotes::failRecording(const QString &path)
{
    // Cleared first: the recorder it named is already deleted or was never made.
    m_audioRecorder = nullptr;
    if (!path.isEmpty())
        QFile::remove(path);
    showHud(MRVTQCustomHUD::Failure, QStringLiteral("语音笔记保存失败！"));
    if (RecordView *bar = recordView())
        bar->touchesEnded();
}

void DetailNotes::stopRecord(RecordView *view)
{
    Q_UNUSED(view);
    if (!m_audioRecorder)
        return;
    AudioRecorder *recorder = m_audioRecorder;
    // Cleared before the stop so that the next record does not delete this recorder while it
    // writes; m_finishing keeps its name reserved.
    m_audioRecorder = nullptr;
    // Its file is written now; the recorder reports when it is complete.
    m_finishing.append(recorder);
    recorder->stop();
}

void DetailNotes::audioRecorderDidFinishRecording(AudioRecorder *recorder, bool successfully)
{
    // The recorder's own file: a newer recording may have started meanwhile.
    const QString name = QFileInfo(recorder->path()).fileName();
    if (!successfully) {
        qCCritical(lcReadingNotes) << "stoping the audio recording failed.";
        showHud(MRVTQCustomHUD::Failure, QStringLiteral("语音笔记保存失败！"));
    } else {
        Note note;
        note.date = Clock::now();
        note.articlesid = m_page->outArticles()->articleId;
        // Only the file name is stored, not the full path.
        note.voiceNotePath = name;
        if (NoteHelper().addNote(note)) {
            showHud(MRVTQCustomHUD::Success, QStringLiteral("语音笔记保存成功！"));
        } else {
            // No row names the file: nothing could ever play or delete it.
            QFile::remove(recorder->path());
            showHud(MRVTQCustomHUD::Failure, QStringLiteral("语音笔记保存失败！"));
        }
    }
    // Dropped from both places that may hold it, and deleted later because it is still sending its
    // report.
    m_finishing.removeAll(recorder);
    if (m_audioRecorder == recorder)
        m_audioRecorder = nullptr;
    recorder->deleteLater();
}

void DetailNotes::audioRecorderBeginInterruption(AudioRecorder *recorder)
{
    Q_UNUSED(recorder);
}

void DetailNotes::audioRecorderEndInterruption(AudioRecorder *recorder, int options)
{
    // Only the recording under way goes on; a stopped one is being written.
    if (options == 1 && recorder == m_audioRecorder)
        recorder->record();
}
