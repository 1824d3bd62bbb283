// The child process of the theme kill test: unpacks two packages into one
// theme folder in turn, printing a line after each, until it is killed. Run
// as "test_ui_theme theme_unpack_child"; does nothing in an ordinary test run.
#include "support/TestRegistry.h"
#include "ui/theme/ThemePackage.h"

#include <QTest>

#include <cstdio>

class ThemeUnpackChild : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unpackUntilKilled()
    {
        const QString destination = qEnvironmentVariable("LANYU_THEME_UNPACK_INTO");
        if (destination.isEmpty())
            QSKIP("only as the child of the kill test");
        const QStringList packages = qEnvironmentVariable("LANYU_THEME_UNPACK_PACKAGES").split(QLatin1Char(';'));
        for (qint64 round = 0;; ++round) {
            QString error;
            if (!ThemePackage::unpack(packages.at(int(round % packages.size())), destination, &error))
                QFAIL(qPrintable(error));
            std::printf("unpacked %lld\n", static_cast<long long>(round));
            std::fflush(stdout);
        }
    }
};

LANYU_TEST(ThemeUnpackChild)
#include "theme_unpack_child.moc"
