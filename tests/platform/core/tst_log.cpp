#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "support/TestRegistry.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

Q_LOGGING_CATEGORY(lcLogTest, "lanyu.test.log")

namespace {
QString todaysFile(const QString &dir)
{
    return dir + QStringLiteral("/lanyu-reader_%1.log").arg(QDate::currentDate().toString(Qt::ISODate));
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class TestLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Log::uninstall(); }

    void linesCarryTheirPlaceAndNeverASecret()
    {
        QTemporaryDir dir;
        Log::install({dir.path(), QStringLiteral("lanyu-reader"), false, 7});
        const QString password = QStringLiteral("pässwörd-42");
        Log::addSecret(password);
        Settings::shared().setValue(Settings::WeixinAppSecret, QStringLiteral("0123456789abcdef0123456789abcdef"));

        LOG_ERROR("login failed for {} with {}", QStringLiteral("reader"), password);
        const int errorLine = __LINE__ - 1;
        qWarning("stored %s", qPrintable(password));
        const int warningLine = __LINE__ - 1;
        qCInfo(lcLogTest) << "secret" << Settings::shared().string(Settings::WeixinAppSecret);
        QThread *other = QThread::create([&] { qCritical() << "from a thread:" << password; });
        other->start();
        other->wait();
        delete other;
        LOG_DEBUG("a secret too short to mask: {}", "abc");
        Log::flush();

        const QString text = readAll(todaysFile(dir.path()));
        QVERIFY2(!text.contains(password), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("0123456789abcdef0123456789abcdef")));
        QCOMPARE(text.count(QStringLiteral("****")), 4);
        QVERIFY(text.contains(QStringLiteral("[error] ")));
        QVERIFY(text.contains(QStringLiteral("tst_log.cpp:%1 ").arg(errorLine)));
        QVERIFY(text.contains(QStringLiteral("tst_log.cpp:%1 ").arg(warningLine)));
        QVERIFY(text.contains(QStringLiteral("linesCarryTheirPlaceAndNeverASecret")));
        QVERIFY(text.contains(QStringLiteral("[warning] ")));
        QVERIFY(text.contains(QStringLiteral("[lanyu.test.log] secret")));
        QVERIFY(text.contains(QStringLiteral("from a thread:")));
        QVERIFY(text.contains(QStringLiteral("short to mask: abc")));
        QCOMPARE(Log::directory(), dir.path());
    }

    void atMostSevenFilesAreKept()
    {
        QTemporaryDir dir;
        const QDate today = QDate::currentDate();
        for (int age = 1; age <= 10; ++age) {
            QFile old(
                dir.filePath(QStringLiteral("lanyu-reader_%1.log").arg(today.addDays(-age).toString(Qt::ISODate))));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        QFile unrelated(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(unrelated.open(QIODevice::WriteOnly));
        unrelated.close();

        Log::install({dir.path(), QStringLiteral("lanyu-reader"), false, 7});
        LOG_INFO("hello");
        Log::flush();
        QStringList logs = QDir(dir.path()).entryList({QStringLiteral("lanyu-reader_*.log")}, QDir::Files, QDir::Name);
        QCOMPARE(logs.size(), 7);
        QCOMPARE(logs.last(), QFileInfo(todaysFile(dir.path())).fileName());
        QCOMPARE(logs.first(), QStringLiteral("lanyu-reader_%1.log").arg(today.addDays(-6).toString(Qt::ISODate)));
        QVERIFY(unrelated.exists());
    }

    void logFilesGoToTheCachesFolderByDefault()
    {
        Log::install({QString(), QStringLiteral("lanyu-reader"), false, 7});
        QCOMPARE(Log::directory(), Sandbox::cachesDirectory() + QStringLiteral("/Logs"));
        LOG_WARN("into the caches");
        Log::flush();
        QVERIFY(readAll(todaysFile(Log::directory())).contains(QStringLiteral("into the caches")));
    }
};

LANYU_TEST(TestLog)
#include "tst_log.moc"
