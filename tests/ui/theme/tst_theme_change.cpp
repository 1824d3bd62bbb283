/*
 * Exercises switching between the day theme "0" and the night theme "1", the night package's
 * unpack into the theme folder, and themed image lookup. Before every test, init waits out any
 * unpack still running, resets the shared manager, points it back at the bundled package, deletes
 * the unpacked themes, forgets the stored theme id and resets the screen scale, so no test depends
 * on another's leftovers. ThemePosts records the id each change notification carries, which is how
 * the tests see when a switch takes effect and in what order. The unpack tests call
 * ThemePackage::unpack directly on temporary folders filled by writeZip. The kill test reruns this
 * binary as a child process, kills it mid-unpack and uses wholePackageLetter to prove the theme on
 * disk is one whole package.
 */
#include "ZipFixture.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/NotificationNames.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "ui/theme/BSThemeManager.h"
#include "ui/theme/ThemePackage.h"
#include "util/TQDocumentManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

// UserDefaults key holding the current theme id; tests remove it to act as a fresh install and
// read it to check that a switch was stored.
const QString kThemeIdKey = QStringLiteral("TQCurrentThemeID");

// Collects the theme notifications.
struct ThemePosts : QObject
{
    // The object of each TQChangeThemeNotification, as text, in arrival order.
    QStringList ids;
    ThemePosts()
    {
        // Registered in the constructor, so a test only sees posts made after it builds a
        // ThemePosts.
        NotificationCenter::defaultCenter().addObserver(
            this, TQChangeThemeNotification, QVariant(),
            [this](const Notification &n) { ids.append(n.object.toString()); });
    }
};

// Direct children only, so a HUD nested deeper inside the window is not counted.
QList<MRVTQCustomHUD *> messageHUDs(QWidget *host)
{
    return host->findChildren<MRVTQCustomHUD *>(QString(), Qt::FindDirectChildrenOnly);
}

// A PNG of the given pixel size.
void writePng(const QString &path, int side)
{
    // A red side by side square; the tests use side 9, so an image's size tells a written file
    // from the app package's picture.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The parent folders are made here because init deletes the whole theme folder.
    QDir().mkpath(QFileInfo(path).path());
    // QVERIFY returns from this helper only: a failed save marks the test failed, but the caller
    // carries on.
    QVERIFY(image.save(path));
}

// A night package whose every file is filled with one letter, so that a
// theme mixed from two packages, or cut short, shows.
QList<QPair<QByteArray, QByteArray>> packageOfLetter(char letter)
{
    // Two folder entries come first, then 120 files, every fourth one under deep/ (i = 0, 4, 8 …,
    // 30 files) and the other 90 at the top.
    QList<QPair<QByteArray, QByteArray>> entries{{"1/", ""}, {"1/deep/", ""}};
    for (int i = 0; i < 120; ++i) {
        const QByteArray name = (i % 4 == 0 ? "1/deep/img" : "1/img") + QByteArray::number(i) + ".png";
        // Sizes run from 2000 + 37·0 = 2000 bytes up to 2000 + 37·119 = 6403, so no two files
        // share a size and a cut file shows by its length.
        entries.append({name, QByteArray(2000 + 37 * i, letter)});
    }
    return entries;
}

// The letter every file of the unpacked theme is filled with, or 0 when the
// theme is not one whole package.
char wholePackageLetter(const QString &theme, const QList<QPair<QByteArray, QByteArray>> &package)
{
    // Each file on disk, keyed by its name as the package writes it ("1/" plus the path relative
    // to the theme), mapped to its bytes.
    QHash<QString, QByteArray> found;
    QDirIterator it(theme, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that can't be read counts as a broken theme.
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        found.insert(QStringLiteral("1/") + QDir(theme).relativeFilePath(path), file.readAll());
    }
    // The letter comes from the first package file; every later file must start with it and hold
    // nothing else.
    char letter = 0;
    int files = 0;
    for (const auto &[name, bytes] : package) {
        if (name.endsWith('/'))
            continue;
        ++files;
        const QByteArray content = found.value(QString::fromLatin1(name));
        // A file missing from disk reads as empty, and every package file is at least 2000 bytes,
        // so the size test returns before front() is ever called on empty content.
        if (content.size() != bytes.size() || (letter != 0 && content.front() != letter))
            return 0;
        letter = content.front();
        if (content.count(letter) != content.size())
            return 0;
    }
    // Files on disk that the package lacks, hidden ones included, make the counts differ, so a mix
    // with stale extras returns 0.
    return found.size() == files ? letter : 0;
}

} // namespace

// Switching between the day and the night theme, the night package's unpack
// and the themed images.
class TestThemeChange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The busy HUD is expected to be parented to this window, which is shown and made key before
    // any test runs.
    void initTestCase()
    {
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
    }

    void init()
    {
        BSThemeManager *manager = BSThemeManager::shareThemeManager();
        // An unpack a previous test left running has to finish before the reset, or it could post
        // into the next test.
        QTRY_VERIFY(!manager->isUnpacking());
        manager->reset();
        // failedUnpackChangesNothing points the manager at a broken file; every test starts again
        // from the bundled package.
        manager->setThemePackagePath(QStringLiteral(":/theme.zip"));
        // With no unpacked themes, the next switch to "1" is a first one and has to unpack.
        QDir(TQDocumentManager::getThemePath()).removeRecursively();
        UserDefaults::standard().removeObjectForKey(kThemeIdKey);
        Images::setScreenScale(0);
    }

    void cleanupTestCase()
    {
        BSThemeManager::shareThemeManager()->reset();
        m_window.reset();
    }

    // The first switch to the night theme is asynchronous: during the unpack only the busy HUD
    // shows. Once it is done, the HUD is gone and the id, the stored key, the files and the
    // colours all reflect the night theme.
    void firstNightSwitchUnpacksBehindTheBusyHUD()
    {
        BSThemeManager *manager = BSThemeManager::shareThemeManager();
        ThemePosts posts;
        // The day colour, read before any switch, is the baseline for the later colour checks.
        const QColor day = BSThemeManager::getColorWithColorUse(HomePage_list_bg);

        manager->changeTheme(QStringLiteral("1"));
        QVERIFY(manager->isUnpacking());
        QVERIFY(manager->HUD());
        QCOMPARE(manager->HUD()->labelText(), QStringLiteral("切换中..."));
        QCOMPARE(manager->HUD()->parentWidget(), m_window.get());
        QVERIFY(posts.ids.isEmpty()); // nothing changes before the unpack is done
        QCOMPARE(manager->themeId(), QStringLiteral("0"));

        // Runs the event loop until the post arrives, waiting at most QTRY's default five seconds.
        QTRY_COMPARE(posts.ids, QStringList{"1"});
        QVERIFY(!manager->HUD());
        QCOMPARE(manager->themeId(), QStringLiteral("1"));
        QCOMPARE(UserDefaults::standard().stringForKey(kThemeIdKey), QStringLiteral("1"));
        QVERIFY(QFile::exists(TQDocumentManager::getThemePath() + "/1/themeConfig.txt"));
        QVERIFY(BSThemeManager::getColorWithColorUse(HomePage_list_bg) != day);
        // No staging folder is left behind.
        QCOMPARE(
            QDir(TQDocumentManager::getThemePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"1"});

        // Later switches are immediate: the post happens inside the call.
        manager->changeTheme(QStringLiteral("0"));
        // No QTRY here: the folder is already unpacked, so the post has arrived by the time
        // changeTheme returns.
        QCOMPARE(posts.ids, (QStringList{"1", "0"}));
        QCOMPARE(BSThemeManager::getColorWithColorUse(HomePage_list_bg), day);
        manager->changeTheme(QStringLiteral("1"));
        QCOMPARE(posts.ids, (QStringList{"1", "0", "1"}));
        QVERIFY(!manager->HUD());
        // The same theme again reloads and posts again.
        manager->changeTheme(QStringLiteral("1"));
        QCOMPARE(posts.ids.size(), 4);

        // A later launch reads the stored id.
        manager->reset();
        // reset reads the id stored when the switch finished, as a new launch would.
        QCOMPARE(manager->themeId(), QStringLiteral("1"));
    }

    // A night folder left without its colour file counts as no theme: the
    // next switch unpacks it again, as a first one does.
    void switchToAThemeMissingItsColourFileUnpacksAgain()
    {
        BSThemeManager *manager = BSThemeManager::shareThemeManager();
        QVERIFY(lanyu::test::switchTheme(QStringLiteral("1")));
        const QColor night = BSThemeManager::getColorWithColorUse(HomePage_list_bg);
        QVERIFY(lanyu::test::switchTheme(QStringLiteral("0")));
        // Only the colour file goes; the rest of the night folder stays in place.
        QVERIFY(QFile::remove(TQDocumentManager::getThemePath() + "/1/themeConfig.txt"));

        ThemePosts posts;
        manager->changeTheme(QStringLiteral("1"));
        QVERIFY(manager->isUnpacking());
        QCOMPARE(manager->HUD()->labelText(), QStringLiteral("切换中..."));
        QTRY_COMPARE(posts.ids, QStringList{"1"});
        // The night colour read before the removal comes back, so the second unpack restored the
        // colour file.
        QCOMPARE(BSThemeManager::getColorWithColorUse(HomePage_list_bg), night);
    }

    // A switch made while an unpack is running is not applied at once. It waits, and the posts
    // keep call order: "1" when the unpack ends, then "0".
    void changeDuringUnpackWaitsForIt()
    {
        BSThemeManager *manager = BSThemeManager::shareThemeManager();
        ThemePosts posts;
        manager->changeTheme(QStringLiteral("1"));
        manager->changeTheme(QStringLiteral("0"));
        QVERIFY(posts.ids.isEmpty());
        QTRY_COMPARE(posts.ids, (QStringList{"1", "0"}));
        QCOMPARE(manager->themeId(), QStringLiteral("0"));
    }

    // A package that fails to unpack leaves the id, the stored key and the theme folder as they
    // were, and shows a failure message instead of posting.
    void failedUnpackChangesNothing()
    {
        BSThemeManager *manager = BSThemeManager::shareThemeManager();
        QTemporaryDir dir;
        const QString broken = dir.filePath("theme.zip");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Starts with the zip local-header signature but holds no valid entry.
        file.write("PK\x03\x04 not really a zip");
        file.close();
        manager->setThemePackagePath(broken);

        ThemePosts posts;
        manager->changeTheme(QStringLiteral("1"));
        QTRY_VERIFY(!manager->isUnpacking());
        QVERIFY(!manager->HUD());
        // The failure message is a separate HUD left on the window; it shows for 1.5 seconds,
        // while the busy HUD is already gone.
        const QList<MRVTQCustomHUD *> huds = messageHUDs(m_window.get());
        QCOMPARE(huds.size(), 1);
        QCOMPARE(huds.first()->title()->text(), QStringLiteral("切换失败了,请再试一次"));
        QCOMPARE(huds.first()->type(), qint64(MRVTQCustomHUD::Failure));
        QCOMPARE(huds.first()->dismissAfterWithTime(), 1.5);
        QVERIFY(posts.ids.isEmpty());
        QCOMPARE(manager->themeId(), QStringLiteral("0"));
        QVERIFY(!UserDefaults::standard().containsKey(kThemeIdKey));
        // No partly written night folder stays behind.
        QVERIFY(!QFile::exists(TQDocumentManager::getThemePath() + "/1"));
        // Removed so the message does not stay on the shared window for later tests.
        huds.first()->deleteLater();
    }

    // Each entry name would land outside the destination if simply joined to it: a parent step, a
    // climb out from inside the theme, an absolute path and backslash separators.
    void unsafeEntriesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("parent folder") << QByteArray("../escaped.txt");
        QTest::newRow("climbs out from inside") << QByteArray("1/../../escaped.txt");
        QTest::newRow("absolute") << QByteArray("/tmp/lanyu-escaped.txt");
        QTest::newRow("backslashes") << QByteArray("..\\escaped.txt");
    }

    void unsafeEntriesAreRefused()
    {
        QFETCH(QByteArray, entry);
        QTemporaryDir dir;
        const QString zip = dir.filePath("evil.zip");
        // The package also holds a good colour file, so the refusal comes from the one bad entry
        // alone.
        QVERIFY(writeZip(zip, {{"1/themeConfig.txt", "a=ffffff\n"}, {entry, "gotcha"}}));
        const QString destination = dir.filePath("home/Theme");
        // A theme already in place, with different content, which has to survive the refused
        // unpack.
        QDir().mkpath(destination + "/1");
        QFile old(destination + "/1/themeConfig.txt");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("a=000000\n");
        old.close();

        QString error;
        // unpack returns false and fills error with a message containing "unsafe".
        QVERIFY(!ThemePackage::unpack(zip, destination, &error));
        QVERIFY(error.contains("unsafe"));
        QVERIFY(!QFile::exists(dir.filePath("home/escaped.txt")));
        QVERIFY(!QFile::exists(dir.filePath("escaped.txt")));
        // The absolute row is checked where it points, outside the temporary folder.
        QVERIFY(!QFile::exists("/tmp/lanyu-escaped.txt"));
        // The theme that was there is untouched, and nothing half-done stays.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("a=000000\n"));
        QCOMPARE(QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"1"});
    }

    // A good unpack replaces the theme folder whole: stale files go, nested folders are made, and
    // a stopped unpack's hidden staging folder is removed. A missing package file fails.
    void unpackReplacesTheThemeWhole()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("good.zip");
        // Only "1/" is listed as a folder; "1/deep/er/" has no entry of its own, so the unpack has
        // to create parent folders itself.
        QVERIFY(writeZip(zip, {{"1/", ""}, {"1/themeConfig.txt", "a=ffffff\n"}, {"1/deep/er/x.png", "png"}}));
        const QString destination = dir.filePath("Theme");
        QDir().mkpath(destination + "/1");
        QDir().mkpath(destination + "/.unpack-AbC123/1"); // a stopped unpack's leftovers
        QFile stale(destination + "/1/stale.txt");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QVERIFY(ThemePackage::unpack(zip, destination));
        QVERIFY(QFile::exists(destination + "/1/deep/er/x.png"));
        QVERIFY(!QFile::exists(destination + "/1/stale.txt"));
        // Only the theme remains, with no staging folder.
        QCOMPARE(QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"1"});
        QVERIFY(!ThemePackage::unpack(dir.filePath("missing.zip"), destination));
    }

    // A process killed while it unpacks leaves the theme it had or the whole
    // new one: killed at many points of unpacking one package over another.
    void killedUnpackLeavesOneWholeTheme()
    {
        QTemporaryDir dir;
        const auto packageA = packageOfLetter('A');
        const auto packageB = packageOfLetter('B');
        QVERIFY(writeZip(dir.filePath("a.zip"), packageA));
        QVERIFY(writeZip(dir.filePath("b.zip"), packageB));
        const QString destination = dir.filePath("home/Documents/Theme");
        QVERIFY(QDir().mkpath(destination));
        // Twelve rounds, each killing a fresh child at a different moment.
        for (int round = 0; round < 12; ++round) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("LANYU_HOME", dir.filePath("home"));
            env.insert("LANYU_THEME_UNPACK_INTO", destination);
            // Package a.zip comes before b.zip in the list, separated by a semicolon.
            env.insert("LANYU_THEME_UNPACK_PACKAGES", dir.filePath("a.zip") + ";" + dir.filePath("b.zip"));
            child.setProcessEnvironment(env);
            // Reruns this test binary with the argument theme_unpack_child.
            child.start(QCoreApplication::applicationFilePath(), {"theme_unpack_child"});
            QVERIFY(child.waitForStarted());
            // Killed once it unpacks over a theme already there.
            QByteArray lines;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    lines += child.readAllStandardOutput();
                    return lines.count("unpacked ") >= 2; // the test log shares the output
                },
                30000));
            // Rounds 0 to 11 wait 1, 4, 7 … 34 ms after the second "unpacked " line, spreading the
            // kill over the work that follows.
            QTest::qWait(1 + round * 3); // not a wait for state: where the kill lands
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            // CrashExit shows the kill landed before the child could exit on its own.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            // Package B has the same names and sizes as A, differing only in its letter, so A's
            // layout checks either one, and the letter says which.
            const char letter = wholePackageLetter(destination + "/1", packageA);
            QVERIFY2(letter == 'A' || letter == 'B', qPrintable(QString("round %1: a half theme").arg(round)));
        }
    }

    // A link where the theme folder, a theme or a stopped unpack's leftovers
    // belong goes as a link: nothing outside the home is written or removed.
    void unpackNeverGoesThroughALink_data()
    {
        QTest::addColumn<QString>("linked"); // relative to the theme folder; empty: the folder itself
        QTest::newRow("theme folder") << QString();
        QTest::newRow("a theme") << "1";
        QTest::newRow("a stopped unpack") << ".unpack-AbC123";
    }
    // Puts a link to a folder outside in each place in turn and checks the unpack replaces the
    // link rather than writing or deleting through it.
    void unpackNeverGoesThroughALink()
    {
        QFETCH(QString, linked);
        QTemporaryDir dir;
        const QString zip = dir.filePath("good.zip");
        QVERIFY(writeZip(zip, {{"1/", ""}, {"1/themeConfig.txt", "a=ffffff\n"}}));
        const QString outside = dir.filePath("outside");
        QDir().mkpath(outside + "/1");
        QFile keep(outside + "/1/themeConfig.txt");
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("kept");
        keep.close();
        const QString theme = TQDocumentManager::tessoGetDocument() + "/Theme";
        // Starts from an empty, real theme folder.
        QVERIFY(Sandbox::removeTree(theme));
        QVERIFY(QDir().mkpath(theme));
        const QString link = linked.isEmpty() ? theme : theme + "/" + linked;
        // Clears whatever is at the link's place first; in the "theme folder" row, that is the
        // folder just made.
        QVERIFY(Sandbox::removeTree(link));
        // The link leads to outside, whose 1/themeConfig.txt holds "kept".
        QVERIFY(QFile::link(outside, link));

        QVERIFY(ThemePackage::unpack(zip, TQDocumentManager::getThemePath()));
        QVERIFY(keep.open(QIODevice::ReadOnly));
        QCOMPARE(keep.readAll(), QByteArray("kept"));
        // outside holds exactly what it had before, with nothing added.
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"1"});
        QCOMPARE(QDir(outside + "/1").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"themeConfig.txt"});
        // After the unpack, the theme folder and the theme are real folders, not links.
        QVERIFY(!QFileInfo(theme).isSymLink());
        QVERIFY(!QFileInfo(theme + "/1").isSymLink());
        QVERIFY(QFile::exists(theme + "/1/themeConfig.txt"));
        // QFileInfo::exists follows links and isSymLink looks at the link itself, so both checks
        // are needed to rule out a dangling link left in place.
        QVERIFY(!QFileInfo::exists(theme + "/.unpack-AbC123") && !QFileInfo(theme + "/.unpack-AbC123").isSymLink());
    }

    // At scale 3 the lookup tries @3x, then @2x, then the plain file, then the app package's
    // image. At scale 1 only the plain file counts, so a lone @2x gives nothing. An @3x file past
    // the size bound is skipped and @2x is used.
    void themedImagesFallBackByScale_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QStringList>("files"); // in the night theme's folder
        QTest::addColumn<int>("expectedRatio"); // 0: the app package's image; -1: none
        QTest::addColumn<QString>("grown");     // a file of them grown far past any theme's
        QTest::newRow("3x present") << 3 << QStringList{"@3x.png", "@2x.png", ".png"} << 3 << QString();
        QTest::newRow("only 2x at scale 3") << 3 << QStringList{"@2x.png"} << 2 << QString();
        QTest::newRow("only 1x at scale 3") << 3 << QStringList{".png"} << 1 << QString();
        QTest::newRow("none at scale 3: app package") << 3 << QStringList{} << 0 << QString();
        QTest::newRow("2x at scale 2") << 2 << QStringList{"@2x.png", ".png"} << 2 << QString();
        QTest::newRow("1x at scale 1") << 1 << QStringList{".png", "@2x.png"} << 1 << QString();
        QTest::newRow("only 2x at scale 1: none") << 1 << QStringList{"@2x.png"} << -1 << QString();
        QTest::newRow("none at scale 1: none") << 1 << QStringList{} << -1 << QString();
        QTest::newRow("3x past the size bound")
            << 3 << QStringList{"@3x.png", "@2x.png"} << 2 << QStringLiteral("@3x.png");
    }

    void themedImagesFallBackByScale()
    {
        QFETCH(int, scale);
        QFETCH(QStringList, files);
        QFETCH(int, expectedRatio);
        QFETCH(QString, grown);
        // An image the app package has too, so the last fallback shows.
        const QString name = QStringLiteral("pop_icon_ok");
        const QString folder = TQDocumentManager::getThemePath() + "/1/";
        // Every file written is a 9×9 picture, unlike the package's.
        for (const QString &suffix : files)
            writePng(folder + name + suffix, 9);
        if (!grown.isEmpty()) {
            // A whole picture still, with nothing but a hole after it.
            QFile png(folder + name + grown);
            QVERIFY(png.open(QIODevice::ReadWrite));
            // One byte past kThemeFileMaxBytes, so the bound is crossed by exactly one.
            QVERIFY(png.resize(BSThemeManager::kThemeFileMaxBytes + 1));
        }
        // Needed in rows with no image files, where writePng never made the folder.
        QDir().mkpath(folder);
        QFile colours(folder + "themeConfig.txt");
        QVERIFY(colours.open(QIODevice::WriteOnly));
        colours.write("HomePage_list_bg=333333\n"); // an empty one is not in place
        colours.close();
        BSThemeManager::shareThemeManager()->changeTheme(QStringLiteral("1")); // in place: immediate
        QCOMPARE(BSThemeManager::shareThemeManager()->themeId(), QStringLiteral("1"));
        Images::setScreenScale(scale);

        const QPixmap image = BSThemeManager::themeImageNamed(name);
        if (expectedRatio < 0) {
            QVERIFY(image.isNull());
        } else if (expectedRatio == 0) {
            QVERIFY(!image.isNull());
            QCOMPARE(image.toImage(), Images::named(name).toImage());
        } else {
            QCOMPARE(image.size(), QSize(9, 9)); // ours, not the package's
            QCOMPARE(image.devicePixelRatio(), double(expectedRatio));
        }
    }

    // In the day theme (init leaves theme "0" active), themed lookups return the app package's
    // image at scales 1 to 3, and an unknown name gives a null pixmap.
    void dayThemeImagesAreThePackagesImages()
    {
        QCOMPARE(BSThemeManager::shareThemeManager()->themeId(), QStringLiteral("0"));
        for (int scale : {1, 2, 3}) {
            Images::setScreenScale(scale);
            QCOMPARE(BSThemeManager::themeImageNamed("Compose_HUD_success").toImage(),
                     Images::named("Compose_HUD_success").toImage());
        }
        QVERIFY(BSThemeManager::themeImageNamed("no_such_image").isNull());
    }

private:
    // Created in initTestCase and destroyed in cleanupTestCase, after the manager's reset.
    std::unique_ptr<Window> m_window;
};

LANYU_TEST(TestThemeChange)
#include "tst_theme_change.moc"
