/*
 * Checks how the theme manager turns colour file text into its table and how four lookups answer
 * from it: a QColor, the colour text, a number and a map splitting colour and alpha. Each lookups
 * row gives a file's text, a key and what each lookup should return, including the fallbacks for a
 * missing key or a malformed value: transparent, null text, 0xFFFFFF and an empty map. The shared
 * manager is reset before each test, so a table set by one test doesn't leak into the next. The
 * last test checks every key constant against both the day file and the night package's file.
 */
#include "platform/core/UserDefaults.h"
#include "support/TestRegistry.h"
#include "ui/theme/BSThemeManager.h"
#include "ui/theme/ThemePackage.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The colour table: how colour file lines become entries and how the four
// lookups read them.
class TestThemeColours : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Clears the table a previous test set with setThemeConfigDic.
    void init() { BSThemeManager::shareThemeManager()->reset(); }
    void cleanupTestCase() { BSThemeManager::shareThemeManager()->reset(); }

    void lookups_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("colourText"); // null: nil
        QTest::addColumn<uint>("number");
        QTest::addColumn<QVariantMap>("split");

        // The colour every lookup falls back to when a key has no usable entry.
        const QColor clear(Qt::transparent);
        QTest::newRow("opaque") << "a=ff0000\n"
                                << "a" << QColor(255, 0, 0) << "ff0000" << 0xFF0000u
                                << QVariantMap{{"color", "ff0000"}};
        QColor halfRed(255, 0, 0);
        halfRed.setAlphaF(0.5f);
        QTest::newRow("alpha") << "a=ff0000,alpha=0.5\n"
                               << "a" << halfRed << "ff0000" << 0xFF0000u
                               << QVariantMap{{"color", "ff0000"}, {"alpha", "0.5"}};
        QTest::newRow("missing key") << "a=ff0000\n"
                                     << "b" << clear << QString() << 0xFFFFFFu << QVariantMap{};
        // With two commas only the number still reads the hex before the first comma; the other
        // three lookups fall back.
        QTest::newRow("two commas") << "a=1c1c1c,alpha=0.9,3\n"
                                    << "a" << clear << QString() << 0x1C1C1Cu << QVariantMap{};
        // A line with a second '=' is dropped whole, so every lookup falls back.
        QTest::newRow("second equals sign skipped") << "a=ff0000=1\n"
                                                    << "a" << clear << QString() << 0xFFFFFFu << QVariantMap{};
        QColor teal(0x12, 0x34, 0x56);
        // The '\r' stays in the text and in the map, while the colour and the number parse stop
        // before it: 0x123456.
        QTest::newRow("carriage return kept, parses stop before it")
            << "a=123456\r\n"
            << "a" << teal << "123456\r" << 0x123456u << QVariantMap{{"color", "123456\r"}};
        QColor tealAlpha = teal;
        tealAlpha.setAlphaF(0.25f);
        // With an alpha part, the '\r' ends up on the alpha text, and the colour text is clean.
        QTest::newRow("carriage return after alpha")
            << "a=123456,alpha=0.25\r\n"
            << "a" << tealAlpha << "123456" << 0x123456u << QVariantMap{{"color", "123456"}, {"alpha", "0.25\r"}};
        // Text that isn't hexadecimal is kept as text but parses as opaque black and the number 0.
        QTest::newRow("not hexadecimal is black")
            << "a=zz9900\n"
            << "a" << QColor(0, 0, 0) << "zz9900" << 0u << QVariantMap{{"color", "zz9900"}};
        QTest::newRow("later line wins") << "a=000000\na=00ff00\n"
                                         << "a" << QColor(0, 255, 0) << "00ff00" << 0x00FF00u
                                         << QVariantMap{{"color", "00ff00"}};
        // The space stays part of the key, so "a" is not found.
        QTest::newRow("spaces stay in the key") << "a =00ff00\n"
                                                << "a" << clear << QString() << 0xFFFFFFu << QVariantMap{};
    }

    void lookups()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QColor, colour);
        QFETCH(QString, colourText);
        QFETCH(uint, number);
        QFETCH(QVariantMap, split);

        // Parses the text and sets the table directly, with no file involved.
        BSThemeManager::shareThemeManager()->setThemeConfigDic(BSThemeManager::parseThemeConfig(file));
        const QColor got = BSThemeManager::getColorWithColorUse(key);
        // Compares the packed 32-bit values, so an alpha of 0.5 need only round to the same 8-bit
        // value.
        QCOMPARE(got.rgba(), colour.rgba());
        QCOMPARE(BSThemeManager::colorStrWithColorUse(key), colourText);
        // QString compares null equal to empty, so null-ness is checked on its own.
        QCOMPARE(BSThemeManager::colorStrWithColorUse(key).isNull(), colourText.isNull());
        QCOMPARE(BSThemeManager::getThemeColor(key), number);
        QCOMPARE(BSThemeManager::getClolorAndAlphaWithClolrUse(key), split);
    }

    void nullKeyAndNoTable()
    {
        // A null key gives the same 0xFFFFFF as a missing one.
        QCOMPARE(BSThemeManager::getThemeColor(QString()), 0xFFFFFFu);
        // Without a colour file every lookup falls back, and the next one
        // tries the file again.
        BSThemeManager *manager = BSThemeManager::shareThemeManager();
        // Theme "7" with no table: the lookups fall back, and the table stays unset afterwards.
        manager->setThemeId(QStringLiteral("7"));
        manager->setThemeConfigDic(std::nullopt);
        QCOMPARE(BSThemeManager::getColorWithColorUse(HomePage_list_bg), QColor(Qt::transparent));
        QVERIFY(BSThemeManager::colorStrWithColorUse(HomePage_list_bg).isNull());
        QCOMPARE(BSThemeManager::getThemeColor(HomePage_list_bg), 0xFFFFFFu);
        QVERIFY(!manager->themeConfigDic());
        // Removes the stored id key left after setThemeId, so later tests don't start in theme
        // "7".
        UserDefaults::standard().removeObjectForKey(QStringLiteral("TQCurrentThemeID"));
    }

    // With no stored id, reset leaves theme "0" with its table already loaded from the day file.
    void freshInstallReadsTheDayFile()
    {
        BSThemeManager *manager = BSThemeManager::shareThemeManager();
        QCOMPARE(manager->themeId(), QStringLiteral("0"));
        QVERIFY(!UserDefaults::standard().containsKey(QStringLiteral("TQCurrentThemeID")));
        QVERIFY(manager->themeConfigDic().has_value());
        QVERIFY(BSThemeManager::getColorWithColorUse(Nav_title_textColor).alpha() > 0);
    }

    // Every key constant has a usable value in the day file and in the night
    // package's file.
    void everyKeyInBothThemes()
    {
        const QStringList &keys = BSThemeColorKeys::all();
        // The key list has no duplicates: the set's size equals the list's.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        QVERIFY(keys.contains(QStringLiteral("tqbook_content_tab_class_textColor")));
        QCOMPARE(HomePage_list_bg, QStringLiteral("HomePage_list_bg"));

        QTemporaryDir unpacked;
        // The night colour file is only readable after the bundled package is unpacked.
        QVERIFY(ThemePackage::unpack(QStringLiteral(":/theme.zip"), unpacked.path()));
        for (const QString &path : {QStringLiteral(":/themeConfig.txt"), unpacked.filePath("1/themeConfig.txt")}) {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const BSThemeManager::ThemeConfig config =
                BSThemeManager::parseThemeConfig(QString::fromUtf8(file.readAll()));
            // Sets the table so the lookups below read from this file.
            BSThemeManager::shareThemeManager()->setThemeConfigDic(config);
            for (const QString &key : keys) {
                QVERIFY2(config.contains(key), qPrintable(path + ": " + key));
                const QString text = BSThemeManager::colorStrWithColorUse(key);
                // Each value has to be six characters of text and give a colour that isn't fully
                // transparent.
                QVERIFY2(text.size() == 6 && BSThemeManager::getColorWithColorUse(key).alpha() > 0,
                         qPrintable(path + ": " + key));
            }
        }
    }
};

LANYU_TEST(TestThemeColours)
#include "tst_theme_colours.moc"
