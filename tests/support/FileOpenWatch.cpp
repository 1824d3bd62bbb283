/*
 * Watches a file for opens and reads through a non-blocking inotify descriptor, and writes a
 * picture to be watched.
 */
#include "support/FileOpenWatch.h"

#include <QImage>

#include <sys/inotify.h>
#include <unistd.h>

FileOpenWatch::FileOpenWatch(const QString &path)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd >= 0)
        m_watch = inotify_add_watch(m_fd, path.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS);
}

FileOpenWatch::~FileOpenWatch()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool FileOpenWatch::opened()
{
    bool any = false;
    alignas(inotify_event) char buffer[4096];
    // Reading until read() fails drains every queued event, so the next call sees only later
    // opens.
    while (m_fd >= 0 && read(m_fd, buffer, sizeof buffer) > 0)
        any = true;
    return any;
}

bool writeProbePicture(const QString &path)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture.save(path);
}
