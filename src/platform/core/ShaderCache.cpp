#include "platform/core/ShaderCache.h"

#include "platform/core/FolderEntries.h"
#include "platform/core/Sandbox.h"

#include <QFile>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folders the driver makes in its cache folder: the cache of one file per
// shader (an index, and a folder per first byte of a shader's key), the
// single-file cache (a folder per driver) and the database cache.
constexpr std::array kDriverFolders{"mesa_shader_cache", "mesa_shader_cache_sf", "mesa_shader_cache_db"};
// The deepest the driver writes below one of them: <folder>/<ab>/<key>.
constexpr int kDriverDepth = 2;

// What the driver may write into in place: a real folder, or a file with no
// other name.
bool isOwn(const struct stat &status)
{
    return S_ISDIR(status.st_mode) || (S_ISREG(status.st_mode) && status.st_nlink == 1);
}

// Removes, from the folder open as dir, the entry name when it is not the
// driver's own, and sweeps a folder below it down to depth more levels.
void sweepEntry(int dir, const char *name, int depth)
{
    struct stat status
    {};
    if (::fstatat(dir, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!isOwn(status)) {
        ::unlinkat(dir, name, 0);
        return;
    }
    if (!S_ISDIR(status.st_mode) || depth <= 0)
        return;
    // Opened without following, so a folder swapped for a link meanwhile is not entered.
    const int folder = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    forEachEntry(folder, [&](const QByteArray &child) { sweepEntry(folder, child.constData(), depth - 1); });
    ::close(folder);
}

} // namespace

bool ShaderCache::prepare(const QString &folder)
{
    if (!Sandbox::ownFolder(folder))
        return false;
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return false;
    for (const char *name : kDriverFolders)
        sweepEntry(dir, name, kDriverDepth);
    ::close(dir);
    return true;
}
