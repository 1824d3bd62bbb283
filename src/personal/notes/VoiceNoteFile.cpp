#include "personal/notes/VoiceNoteFile.h"

#include "util/TQDocumentManager.h"

#include <QFile>

namespace VoiceNoteFile {

bool isBareName(const QString &fileName)
{
    return !fileName.isEmpty() && fileName != QLatin1String(".") && fileName != QLatin1String("..") &&
           !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\0'));
}

QString pathOf(const QString &fileName)
{
    return isBareName(fileName) ? TQDocumentManager::noteRecordPath(fileName) : QString();
}

void remove(const QString &fileName)
{
    const QString path = pathOf(fileName);
    if (path.isEmpty())
        return;
    // A link standing for the folder goes first: the file it leads to is not ours.
    TQDocumentManager::noteRecordFolder();
    QFile::remove(path);
}

void removeAll(const QStringList &fileNames)
{
    for (const QString &name : fileNames)
        remove(name);
}

} // namespace VoiceNoteFile
