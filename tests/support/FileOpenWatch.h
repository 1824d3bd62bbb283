#pragma once

#include <QString>

// Tells whether anything opened a file, through inotify: a label, alert or
// HUD must never read a file that text from outside names.
class FileOpenWatch
{
public:
    explicit FileOpenWatch(const QString &path);
    ~FileOpenWatch();
    FileOpenWatch(const FileOpenWatch &) = delete;
    FileOpenWatch &operator=(const FileOpenWatch &) = delete;

    bool isValid() const { return m_watch >= 0; }
    // The file was opened since the watch began or since the last call.
    bool opened();

private:
    int m_fd = -1;
    int m_watch = -1;
};

// Writes a small picture to path, for markup to name; false when it cannot.
bool writeProbePicture(const QString &path);
