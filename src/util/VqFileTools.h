#pragma once

#include <QString>

class VqFileTools
{
public:
    // The file's size in bytes; 0 when the path does not exist.
    static qint64 fileSizeAtPath(const QString &path);
    // Every entry below the folder at any depth (folders with their own entry
    // size), in megabytes (bytes / 1048576); 0 when the path does not exist.
    static float folderSizeAtPath(const QString &path);
};
