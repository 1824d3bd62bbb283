#pragma once

#include "platform/core/FileStamp.h"

#include <QString>

#include <optional>

// A file written under a name of its own (a partial download, a voice note
// being written) is moved into place by that name. Between the last write
// and the move the name may come to stand for something else: the file went
// (the cache was cleared), or a link or a second name of a file elsewhere
// was put there; moving it would put that in place of what was written.
namespace WrittenFile {

// Whether path names, as itself (a link there is not followed), the file
// whose descriptor had the stamp written: the same device and inode. False
// when written is none.
bool isStillAt(const QString &path, const std::optional<FileStamp> &written);

} // namespace WrittenFile
