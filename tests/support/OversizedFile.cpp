#include "support/OversizedFile.h"

#include <QCborValue>
#include <QFile>
#include <QtEndian>

namespace lanyu::test {

bool writeGrownFile(const QString &path, const QByteArray &content, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size() &&
           file.resize(size);
}

bool writeGrownCborMap(const QString &path, const QCborMap &map, qint64 size)
{
    if (map.size() >= 23)
        return false;
    QByteArray head = QCborValue(map).toCbor();
    head[0] = char(0xA0 + map.size() + 1); // a map with one entry more
    head += QCborValue(QStringLiteral("pad")).toCbor();
    // The pad's head: a byte string with its length in the next eight bytes.
    const qint64 padBytes = size - head.size() - 9;
    if (padBytes < 0)
        return false;
    QByteArray length(8, '\0');
    qToBigEndian(quint64(padBytes), length.data());
    head += char(0x5B);
    head += length;
    return writeGrownFile(path, head, size);
}

} // namespace lanyu::test
