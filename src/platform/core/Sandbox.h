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
// its user only (0600, folders 0700). Only what the app makes is narrowed: a
// home an earlier version left open is closed whole (links not followed),
// while a home that holds anything besides the app's own folders keeps the
// modes of what it holds. The home's own folders are real folders of the
// app's (see ownFolder).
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

// Makes path a real folder of the app's: a link found where it, or a folder
// between the home and it, belongs is removed as a link and a real folder
// (0700) made in its place, so that nothing written there lands outside the
// home. Outside the home only the missing folders are made. False when the
// folder cannot be had (a file that is no folder stands there).
bool ownFolder(const QString &path);

// Removes path with everything below it without following a link: a link,
// to a folder or not, goes as a link, and what it points to stays. True when
// nothing is left (a missing path is removed already).
bool removeTree(const QString &path);

// Exclusion from device backup: Linux has no such backup, so this only records
// the wish (in memory) for the existing item and answers whether it exists.
bool excludeFromBackup(const QString &path);
bool isExcludedFromBackup(const QString &path);

} // namespace Sandbox
