#pragma once

#include <QString>
#include <QStringList>

// The recording of a voice note, named by its row. The row is data, so only
// a bare file name there reaches the voice-note folder: a name with a "/",
// "." or ".." (or none) names no recording, and is never played or deleted.
namespace VoiceNoteFile {

bool isBareName(const QString &fileName);
// Documents/noteRecord/fileName, or empty when the name is not bare.
QString pathOf(const QString &fileName);
// Deletes the recording (errors ignored); a name that is not bare deletes nothing.
void remove(const QString &fileName);
void removeAll(const QStringList &fileNames);

} // namespace VoiceNoteFile
