#pragma once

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
// home an earlier version left open is closed whole, and the log says so
// (links not followed, and neither a file with a second name nor another
// user's entry changed; said before the log's file is open, on standard
// error and in that file once open: Log::keepEarlyWarnings), while
// a home that holds anything besides the app's own folders keeps the modes of
// what it holds. The home's own folders are real folders of the user's (see
// ownFolder), and a launch runs only in a home that claimHome accepts.
namespace Sandbox {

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
// home. A folder counts as the app's only when it is its user's: another
// user's empty folder is removed and made anew, while one that holds
// anything stays as it is (it may hold the reader's files) and the call
// fails. A folder of the user's that others can write to is narrowed to the
// user. Outside the home only the missing folders are made. False, with
// *error saying why when given, when the folder cannot be had (a file, or
// another user's folder that is not empty, stands there).
bool ownFolder(const QString &path, QString *error = nullptr);

// ownFolder, and the folder then narrowed to the user, through itself:
// nobody else can enter it. False, with *error saying why, when either
// cannot be had.
bool ownPrivateFolder(const QString &path, QString *error);

// Whether this launch may keep its files in the home: a folder of its
// user's that no other user can write to (they could move its folders
// aside), by its mode or by a named entry of its access list (the write
// bit of the user's private group lets nobody else in), with its standard
// folders (Documents, Library, Library/Caches, Library/Preferences, tmp)
// had as ownFolder has them. False, with *error naming what stands in the
// way, when it is another user's home (a launch as root on a user's home,
// say: nothing in it is made or changed), when others can write to it, or
// when one of its standard folders cannot be had.
bool claimHome(QString *error);

// Removes what stands at path as itself, never through a link: a link (what
// it points to stays), a file (its names elsewhere stay), a pipe, a socket
// or an empty folder. A folder with something in it is the reader's to look
// at: it stays, and *error says "… stands where <what> belongs: remove
// <path>". True when nothing is left there.
bool clearPlace(const QString &path, const QString &what, QString *error);

// Removes path with everything below it without following a link: a link,
// to a folder or not, goes as a link, and what it points to stays. True when
// nothing is left (a missing path is removed already).
bool removeTree(const QString &path);

// Exclusion from device backup: Linux has no such backup, so this only records
// the wish (in memory) for the existing item and answers whether it exists.
bool excludeFromBackup(const QString &path);
bool isExcludedFromBackup(const QString &path);

} // namespace Sandbox
