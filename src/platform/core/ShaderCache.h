#pragma once

#include <QString>

// The graphics driver's (Mesa's) shader cache, kept in the home: the driver
// is pointed at a folder of the app's (MESA_SHADER_CACHE_DIR) and writes its
// own folders in it.
namespace ShaderCache {

// Makes folder a real folder of the app's (Sandbox::ownFolder) and takes out
// of the driver's folders in it (mesa_shader_cache, mesa_shader_cache_sf,
// mesa_shader_cache_db, down to the depth the driver writes at) whatever
// would carry its writes to another place: a link, a file that has another
// name as well (a hard link), and anything that is neither a file nor a
// folder. Each goes as itself, nothing is followed, and the driver makes
// again what it misses. Call before the driver starts. False when the folder
// cannot be had.
bool prepare(const QString &folder);

} // namespace ShaderCache
