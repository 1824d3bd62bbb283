/*
 * Hashes text to lower-case hexadecimal MD5 after cutting its UTF-8 bytes at the first zero byte.
 */
#include "util/Digest.h"

#include <QCryptographicHash>

QString createMD5ByString(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}
