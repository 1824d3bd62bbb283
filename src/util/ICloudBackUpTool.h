#pragma once

#include <QUrl>

// Keeps files out of backups: the extended attribute user.xdg.robots.backup
// set to "false" (the freedesktop attribute backup tools honour); a folder on a
// file system without user attributes gets a CACHEDIR.TAG file instead.
class ICloudBackUpTool
{
public:
    // YES when the existing item is marked; a missing item is refused with NO.
    // A failure logs "Error excluding %@ from backup %@".
    static bool addSkipBackupAttributeToItemAtURL(const QUrl &url);
    // Whether the item carries the mark.
    static bool isExcludedFromBackup(const QString &path);
};
