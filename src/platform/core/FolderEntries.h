#pragma once

#include <QByteArray>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

// The names in a folder that is open as a descriptor, for walks that must
// never follow a link (each step opens the next by name relative to the
// last, with O_NOFOLLOW). "." and ".." are left out. The folder is read
// through a descriptor of its own, so folder stays open and unmoved; one
// that cannot be read gives no names.
template <typename Visit> void forEachEntry(int folder, Visit visit)
{
    const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return;
    DIR *entries = ::fdopendir(readable); // takes the descriptor
    if (!entries) {
        ::close(readable);
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            visit(name);
    }
    ::closedir(entries);
}
