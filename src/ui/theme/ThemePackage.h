#pragma once

#include <QByteArrayView>
#include <QString>

// Unpacking of a theme package (a zip file) into the theme folder.
namespace ThemePackage {

// Unpacks every entry of the zip at zipPath (a file or a Qt resource) into a
// fresh folder beside destination, puts it on disk, then moves each top-level
// item into destination, swapping it with what is there, so an interrupted
// unpack (or a crash) never leaves a half-written theme behind: each item is
// the old one or the whole new one. A package with an entry that is absolute or
// climbs out with ".." is refused whole. False on any failure, with the
// reason in *error; destination is then unchanged. Staging folders left in
// destination by an unpack that was stopped are removed first, so one unpack
// at a time per destination.
bool unpack(const QString &zipPath, const QString &destination, QString *error = nullptr);

} // namespace ThemePackage

// The unzip module's entry (src/unzip, on minizip, loaded by the first
// unpack): writes every entry of the zip package (its bytes) into the folder
// into, refusing the package at its first unsafe entry. False on any
// failure, with the reason in *error.
#define LANYU_UNZIP_ENTRY "lanyuUnzipAll"
using LanyuUnzipEntry = bool (*)(QByteArrayView package, const QString &into, QString *error);
