#pragma once

#include <QString>

// A file's access list changed as `setfacl -m` changes it, without the tool.
namespace lanyu::test {

// Adds entries to the access list of path, in the short text form
// ("u:12345:rwx", "g:12345:rwx,m::r-x"; numeric ids). Without a mask among
// them the mask is made to cover every entry, as setfacl does. Empty when
// done, else why not; *unsupported is set when the file system keeps no
// access lists (a test skips then).
QString addAccessEntries(const QString &path, const QString &entries, bool *unsupported);

} // namespace lanyu::test
