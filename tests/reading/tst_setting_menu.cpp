/*
 * Tests how the reading controller loads the settings menu list from a copy in caches, made from
 * the package's list. When the copy is missing, getSettingDataArray writes it byte for byte from
 * the package and returns the package's list. When the copy can't be read as a JSON array, the
 * package's list is returned and an existing copy file is kept unchanged. getFontSize reads the
 * size of the copy's first fontsize row. init clears the caches path first, so each test starts
 * with no copy.
 */
#include "platform/core/BoundedFile.h"
#include "platform/core/Sandbox.h"
#include "reading/NewsContentArticlesContentDataController.h"
#include "support/TestRegistry.h"
#include "util/SettingMenuList.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

namespace {

// Gives empty bytes when the package list can't be opened, so the first test's isEmpty check
// fails.
QByteArray packageBytes()
{
    QFile package(SettingMenuList::packagePath());
    return package.open(QIODevice::ReadOnly) ? package.readAll() : QByteArray();
}

void writeCopy(const QByteArray &bytes)
{
    QFile copy(SettingMenuList::cachesPath());
    // QVERIFY only returns from this helper; the failure is recorded, but the calling test still
    // goes on.
    QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copy.write(bytes);
}

} // namespace

// The settings menu list the reading page takes its font size from: the
// caches copy, made from the package's list, and the fall-backs.
class TestSettingMenu : public QObject
{
    Q_OBJECT
    NewsContentArticlesContentDataController m_ctl;

private Q_SLOTS:
    void init()
    {
        // Both removals are needed, since the folder row leaves a directory at the copy's path,
        // not a file.
        QFile::remove(SettingMenuList::cachesPath());
        QDir(SettingMenuList::cachesPath()).removeRecursively();
    }

    void missingCopyIsWrittenFromThePackage()
    {
        const QByteArray package = packageBytes();
        QVERIFY(!package.isEmpty());
        const QJsonArray list = m_ctl.getSettingDataArray();
        QCOMPARE(list, QJsonDocument::fromJson(package).array());
        QFile copy(SettingMenuList::cachesPath());
        // ReadWrite, not ReadOnly, also checks that the written copy can be changed later.
        QVERIFY(copy.open(QIODevice::ReadWrite)); // the reader's to change
        QCOMPARE(copy.readAll(), package);
        // The list the app ships has both rows the app reads.
        QCOMPARE(SettingMenuList::firstRowWithEvent(list, QStringLiteral("fontsize"))
                     .value(QLatin1String("size"))
                     .toString()
                     .toDouble(),
                 120.0);
        QVERIFY(SettingMenuList::firstRowWithEvent(list, QStringLiteral("showpicture"))
                    .value(QLatin1String("showPic"))
                    .isBool());
        // 120 is the package list's font size, so it is the value read from the fresh copy.
        QCOMPARE(m_ctl.getFontSize(), 120.0);
    }

    void unreadableCopyFallsBackToThePackage_data()
    {
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<bool>("folder");
        QTest::newRow("not JSON") << QByteArray("<plist><array/>") << false;
        QTest::newRow("cut short") << packageBytes().left(40) << false;
        QTest::newRow("an object, not a list") << QByteArray(R"({"event":"fontsize","size":"90"})") << false;
        QTest::newRow("a folder in its place") << QByteArray() << true;
        // A whole list, spaces after it, larger than any the app writes.
        const QByteArray list(R"([{"event":"fontsize","size":"90.000000"}])");
        // The padding makes the total exactly one byte over the bound: the list is 41 bytes, plus
        // RecordMaxBytes + 1 - 41 spaces. The JSON is still valid, so only the size check rejects
        // it.
        QTest::newRow("past the size bound")
            << list + QByteArray(BoundedFile::RecordMaxBytes + 1 - list.size(), ' ') << false;
    }
    void unreadableCopyFallsBackToThePackage()
    {
        QFETCH(QByteArray, copy);
        QFETCH(bool, folder);
        if (folder)
            QVERIFY(QDir().mkpath(SettingMenuList::cachesPath()));
        else
            writeCopy(copy);
        QCOMPARE(m_ctl.getSettingDataArray(), QJsonDocument::fromJson(packageBytes()).array());
        QCOMPARE(m_ctl.getFontSize(), 120.0);
        // The copy exists, so it is left as it is.
        if (!folder) {
            QFile file(SettingMenuList::cachesPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), copy);
        }
    }

    void fontSizeOfTheCopy_data()
    {
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<double>("size");
        QTest::newRow("text") << QByteArray(R"([{"event":"fontsize","size":"90.500000"}])") << 90.5;
        QTest::newRow("number") << QByteArray(R"([{"event":"fontsize","size":140}])") << 140.0;
        // Only the first fontsize row counts, so the result is 80: the clear row's 10 and the
        // later 150 are ignored.
        QTest::newRow("first fontsize row counts")
            << QByteArray(R"([{"event":"clear","size":"10"},{"event":"fontsize","size":"80"},)"
                          R"({"event":"fontsize","size":"150"}])")
            << 80.0;
        // With no fontsize row, or an empty list, the size falls back to 120.
        QTest::newRow("no fontsize row") << QByteArray(R"([{"event":"showpicture","showPic":true}])") << 120.0;
        QTest::newRow("empty list") << QByteArray("[]") << 120.0;
        // A fontsize row without a size gives 0, not the 120 fall-back, because the row is found.
        QTest::newRow("fontsize row without size") << QByteArray(R"([{"event":"fontsize"}])") << 0.0;
    }
    void fontSizeOfTheCopy()
    {
        QFETCH(QByteArray, copy);
        QFETCH(double, size);
        writeCopy(copy);
        QCOMPARE(m_ctl.getFontSize(), size);
    }
};

LANYU_TEST(TestSettingMenu)
#include "tst_setting_menu.moc"
