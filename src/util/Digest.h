#pragma once

#include <QString>

// The MD5 digest of the text's UTF-8 bytes (up to the first zero byte) as 32
// lower-case hexadecimal digits: the file names of the image cache.
QString createMD5ByString(const QString &text);
