#pragma once

#include <QString>

// The app's folders and files inside its sandbox home.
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
    // Documents/noteRecord/fileName: a voice note.
    static QString noteRecordPath(const QString &fileName);
    // tmp/videoCache/ and tmp/Incomplete/.
    static QString videoCachePath();
    static QString incompleteDownloadPath();

    static constexpr const char *imageCacheFolder = "com.corvantEC.tessio.imgCache";
};
