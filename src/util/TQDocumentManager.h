#pragma once

#include <QString>

// The app's folders and files inside its sandbox home. The folders handed
// out for writing are real folders of the app's, never a link to elsewhere.
class TQDocumentManager
{
public:
    // Documents/BS/BSFailedIntegeralNote and Documents/BS/BSMenuItems; each
    // creates Documents/BS first when it is missing (a failure is ignored:
    // the caller's write fails instead).
    static QString getFailedIntegeralPath();
    static QString getMenuItemPath();
    // Documents/Theme, created the same way.
    static QString getThemePath();

    // The caches folder (Library/Caches) and the documents folder.
    static QString tessoGetCache();
    static QString tessoGetDocument();
    // The temporary folder (tmp).
    static QString tessoGetTemporary();

    // Caches/com.corvantEC.tessio.imgCache: the stored article images, one file
    // per image address named by its MD5 digest.
    static QString imageCachePath();
    // The same, made a real folder of the app's before a picture is written
    // there (a link standing for it is removed as a link); a folder made
    // here is excluded from backup.
    static QString ownImageCachePath();
    // Documents/noteRecord/fileName: a voice note.
    static QString noteRecordPath(const QString &fileName);
    // Documents/noteRecord, made a real folder of the app's (created when
    // missing, a link standing for it removed as a link): before a voice note
    // is recorded or deleted there.
    static QString noteRecordFolder();
    // tmp/videoCache/ and tmp/Incomplete/.
    static QString videoCachePath();
    static QString incompleteDownloadPath();

    static constexpr const char *imageCacheFolder = "com.corvantEC.tessio.imgCache";
};
