// Rewrites one archive in a loop, alternating two records, until killed. The
// keyed-archive test kills it at a random moment and reads what is left.
#include "platform/core/KeyedArchive.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    for (qint64 round = 0;; ++round) {
        const bool even = round % 2 == 0;
        KeyedArchive record;
        record.encodeObject(QStringLiteral("name"), even ? QStringLiteral("old") : QStringLiteral("new"));
        record.encodeInt64(QStringLiteral("round"), round);
        record.encodeObject(QStringLiteral("blob"), QByteArray(256 * 1024, even ? 'o' : 'n'));
        if (!KeyedArchiver::archiveRootObject(record, path))
            return 1;
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
