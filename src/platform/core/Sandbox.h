#pragma once

#include <QFileDevice>
#include <QString>

// The app's home and its standard folders: Documents/, Library/Caches/,
// Library/Preferences/ and tmp/.
// The home is LANYU_HOME when set (the --home option sets it), else the folder
// "lanyu-reader" in the user's XDG data folder. It is looked up at every call,
// so a change of LANYU_HOME (tests give each test class a home of its own)
// takes effect at once. The folder functions create what is missing.
//
// The home is private: from the first call on, the process makes files for
// its user only (0600, folders 0700), and the home's own folders are made so
// when found open.
namespace Sandbox {

inline constexpr QFileDevice::Permissions privateFilePermissions{QFileDevice::ReadOwner | QFileDevice::WriteOwner};
inline constexpr QFileDevice::Permissions privateFolderPermissions{privateFilePermissions | QFileDevice::ExeOwner};

QString homeDirectory();
QString documentsDirectory();
QString libraryDirectory();
QString preferencesDirectory(); // Library/Preferences: the user defaults
QString cachesDirectory();
QString temporaryDirectory();

// Size of a file in bytes; 0 when missing or not a file.
qint64 fileSize(const QString &path);
// Bytes of every file below path at any depth; links count as themselves,
// never what they point to. 0 when missing.
qint64 folderSize(const QString &path);

// Exclusion from device backup: Linux has no such backup, so this only records
// the wish (in memory) for the existing item and answers whether it exists.
bool excludeFromBackup(const QString &path);
bool isExcludedFromBackup(const QString &path);

} // namespace Sandbox
