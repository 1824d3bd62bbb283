#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QString>

namespace lanyu::test {

// Writes content to path and grows the file to size bytes with zeros that
// take no room on disk (a hole), so a test can leave a file of hundreds of
// megabytes at no cost. False when it cannot.
bool writeGrownFile(const QString &path, const QByteArray &content, qint64 size);

// Writes map as CBOR to path with one entry more, "pad", a byte string of
// zeros that brings the file to size bytes: a whole, valid map that only its
// size sets apart. The map holds fewer than 23 entries.
bool writeGrownCborMap(const QString &path, const QCborMap &map, qint64 size);

} // namespace lanyu::test
