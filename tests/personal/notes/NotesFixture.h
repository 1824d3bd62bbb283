/*
 * Test helpers for the note screens, built on the library fixture's store and stack helpers. They
 * empty and fill the note store and the voice-note folder, write files that either no player can
 * read or that hold a real recording, and open the note list or a note's detail on a Stack,
 * waiting until the push is over. The remaining helpers read what a list shows for an article and
 * count the dividers in a table row.
 */
#pragma once

#include "personal/library/LibraryFixture.h"
#include "personal/notes/BSNoteDetailTableViewCell.h"
#include "personal/notes/BSNoteListTableViewCell.h"
#include "personal/notes/NoteDetailTableViewController.h"
#include "personal/notes/NoteListTableViewController.h"
#include "platform/core/Sandbox.h"
#include "platform/services/AudioFileCodec.h"
#include "platform/widgets/Scenes.h"
#include "store/NoteHelper.h"
#include "ui/SceneNames.h"
#include "util/TQDocumentManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace notes {

using namespace library;

// Empties the note table and the voice-note folder.
inline void clearNotes()
{
    // Notes are removed through their article ids, then the folder is deleted and made again
    // empty, so tests find it present but with no recordings.
    const QList<Note> all = NoteHelper().listAllNote();
    for (const Note &summary : all)
        NoteHelper().deleteNoteByAritcleId(summary.articlesid);
    Sandbox::removeTree(TQDocumentManager::noteRecordPath(QString()));
    // An empty name makes noteRecordPath return the folder itself.
    QDir().mkpath(TQDocumentManager::noteRecordPath(QString()));
}

inline void storeNote(qint64 articleId, const QString &date, const QString &content,
                      const QString &voiceNotePath = QString())
{
    Note note;
    note.articlesid = articleId;
    note.date = at(date);
    note.content = content;
    note.voiceNotePath = voiceNotePath;
    // QVERIFY in this void helper fails the calling test and returns early; the caller's next
    // steps still run.
    QVERIFY(NoteHelper().addNote(note));
}

// A file standing for a recording that no player can read.
inline QString writeBytes(const QString &path, const QByteArray &bytes = QByteArrayLiteral("not a sound"))
{
    // The parent folder is made first, so paths in folders that do not exist yet can be written.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

// A voice note of seconds of a quiet tone in the voice-note folder, written
// as the recorder writes its files.
inline bool writeVoiceNote(const QString &fileName, double seconds)
{
    constexpr int rate = 44100;
    // seconds * rate samples, truncated: 1.5 s gives 66150 samples of a 440 Hz sine at amplitude
    // 3000.
    QList<qint16> pcm(qsizetype(seconds * rate));
    for (qsizetype i = 0; i < pcm.size(); ++i)
        pcm[i] = qint16(3000 * std::sin(2 * M_PI * 440 * double(i) / rate));
    QString error;
    QDir().mkpath(TQDocumentManager::noteRecordPath(QString()));
    const bool written = AudioFileCodec::shared()->writeAppleLossless(
        TQDocumentManager::noteRecordPath(fileName), pcm.constData(), pcm.size(), rate, 1, rate, 1, &error);
    if (!written)
        qWarning("%s", qPrintable(error));
    return written;
}

inline bool recordingExists(const QString &fileName)
{
    return QFile::exists(TQDocumentManager::noteRecordPath(fileName));
}

// The summary the list shows for the article, or none.
inline std::optional<Note> shownSummary(const NoteListTableViewController *list, qint64 articleId)
{
    // Searches every section and returns the first summary with the article id, since the list
    // groups summaries under sections.
    for (const auto &section : list->listData()) {
        for (const Note &summary : section.rows) {
            if (summary.articlesid == articleId)
                return summary;
        }
    }
    return std::nullopt;
}

inline NoteListTableViewController *openList(Stack &stack)
{
    return stack.push<NoteListTableViewController>(SceneName::NoteListTableViewController);
}

inline NoteDetailTableViewController *openDetail(Stack &stack, qint64 articleId)
{
    auto *screen = qobject_cast<NoteDetailTableViewController *>(
        Scenes::push(stack.nav, SceneName::NoteDetailTableViewController, {{QStringLiteral("articlesId"), articleId}}));
    // Waits for the end of the push only when a screen was pushed; a null result is returned at
    // once.
    if (screen)
        lanyu::test::waitFor([&] { return !stack.nav->isInTransition(); });
    return screen;
}

inline int dividersOf(TableView *table, const IndexPath &path)
{
    TableViewCell *cell = table->cellForRowAtIndexPath(path);
    // -1 tells a missing cell apart from a row with no dividers.
    return cell ? int(cell->contentView()->findChildren<QWidget *>("rowDivider").size()) : -1;
}

} // namespace notes
