/*
 * Tests the first-run guide and the set-up screen it leads to. Each test drives real widgets
 * through showWindow, Finger drags and taps, typing and clicks. It then checks what is on screen
 * and what reached the channels table, the user record, the defaults and the portrait archive.
 * init gives each test the same start: a fresh reader from the server fixture, the default
 * channels rows, no user or portrait archive and no stored version number. Tile taps and portrait
 * saves are checked after settled(), which waits for the global thread pool, so stored values are
 * read only once those writes have finished.
 */
#include "app/GuideSettingViewController.h"
#include "app/GuideViewController.h"
#include "app/SourceListNavigationViewController.h"
#include "net/CheckVersionHelper.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/Storyboard.h"
#include "store/ChannelsHelper.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/AppServerFixture.h"
#include "support/Finger.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/SceneNames.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace lanyu::test;

namespace {

// A picker that answers at once with a fixed picture, or cancels.
struct ScriptedPicker
{
    // The picker that was installed before, returned by setImagePicker; the destructor puts it
    // back so later tests see it again.
    GuideSettingViewController::ImagePicker saved;
    // How many times the screen asked for a picture, so tests can check that a cancel lets the
    // picker open again.
    int shown = 0;
    ScriptedPicker(const QImage &answer)
    {
        // The lambda captures this, so the ScriptedPicker must stay alive for as long as the
        // screen can call the installed picker.
        saved = GuideSettingViewController::setImagePicker(
            [this, answer](QWidget *, const std::function<void(const QImage &)> &picked,
                           const std::function<void()> &cancelled) {
                ++shown;
                // A null answer image stands for the user cancelling, which is how
                // cancelledPickerChangesNothing gets the cancel path.
                if (answer.isNull())
                    cancelled();
                else
                    picked(answer);
            });
    }
    // Restores the earlier picker when the object leaves scope, so it is put back even when a
    // QVERIFY returns early.
    ~ScriptedPicker() { GuideSettingViewController::setImagePicker(saved); }
};

bool settled()
{
    // Waits up to ten seconds for every task queued on the global pool, including the screen's
    // background writes; a timeout returns false and fails the calling QVERIFY.
    return QThreadPool::globalInstance()->waitForDone(10000);
}

int storedFlag(int channelId)
{
    // Reads the flag through a new helper straight from the table, so the result is the stored
    // value and not the screen's in-memory list.
    return ChannelsHelper().findChannelsById(channelId).isSubscribe;
}

GuideSettingViewController *settingScreen(ViewController *guide)
{
    // qobject_cast gives null while nothing is presented or something else is, so
    // QTRY_VERIFY(settingScreen(guide)) keeps polling until the set-up screen is up.
    return qobject_cast<GuideSettingViewController *>(guide->presentedViewController());
}

} // namespace

// The first-run guide: its picture pages and paging, the way on to the set-up
// screen, and what the set-up screen stores.
class TestGuide : public QObject
{
    Q_OBJECT
    AppServerFixture m_control; // for the home the guide hands over to

    // A fresh channels table with the default rows.
    static void resetChannels()
    {
        // Waits for pending background writes first, so a late write left over from an earlier
        // test cannot land after the table has been reset.
        QVERIFY(settled());
        ChannelsHelper helper;
        // Empties the table before inserting, so the default rows are not added a second time.
        QVERIFY(helper.db().executeUpdate(QStringLiteral("DELETE FROM channels")));
        helper.insertDefaultValue();
    }

    static GuideChannelsCell *tile(GuideSettingViewController *screen, int row)
    {
        // Gives null when the collection view has no cell for the row; callers scroll the row into
        // view and check for null before using it.
        return qobject_cast<GuideChannelsCell *>(screen->collectionView()->cellForItemAtIndexPath(IndexPath{0, row}));
    }

    static bool tapTile(GuideSettingViewController *screen, int row)
    {
        GuideChannelsCell *cell = tile(screen, row);
        // Returns false rather than crashing when the cell is missing, so the caller's QVERIFY
        // reports the failure.
        return cell && click(cell);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Starts the fixture's server and store before any screen is built, then creates the
        // database the channels helper reads.
        QVERIFY(m_control.startWithStore());
        VqDBManager::defaultDBManager()->createDB();
    }
    void init()
    {
        // No sign-in of an earlier test's home left to write the login record.
        QVERIFY(m_control.freshReader());
        // The reset, the two file removals and the key removal let each test see a first run:
        // defaults, no user record, no portrait and no stored version.
        resetChannels();
        QFile::remove(UserInfo::archivePath());
        QFile::remove(GuideSettingViewController::portraitArchivePath());
        UserDefaults::standard().removeObjectForKey(QString::fromLatin1(GuideViewController::VersionNumberKey));
    }

    void scenesAreRegistered()
    {
        for (const char *scene :
             {"GuideViewController", "GuideSettingViewController", "SourceListNavigationViewController"}) {
            // Builds each scene by its class name; unique_ptr owns the screen and deletes it at
            // the end of the pass.
            std::unique_ptr<ViewController> screen(Storyboard::instantiate(QString::fromLatin1(scene)));
            QVERIFY2(screen, scene);
            // Checks that the name resolves to that exact class and not to some other controller.
            QCOMPARE(screen->metaObject()->className(), scene);
        }
    }

    void pagesShowTheirPictures()
    {
        auto *guide = new GuideViewController;
        auto window = showWindow(guide);
        const QList<GuideImageView *> pages = guide->pages();
        QCOMPARE(pages.size(), 3);
        const double w = guide->scrollView()->width();
        // The content is three page widths wide; with a width of 375 that is 1125 by the scroll
        // view's height.
        QCOMPARE(guide->scrollView()->contentSize(), QSizeF(3 * w, guide->scrollView()->height()));
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(!pages[i]->backgroundImage().isNull(), qPrintable(QString::number(i)));
            QCOMPARE(pages[i]->backgroundImageView()->image(), pages[i]->backgroundImage());
            // Page i starts at i times the width; with w = 375, the third page sits at x = 750.
            QCOMPARE(pages[i]->geometry(), QRect(int(i * w), 0, int(w), guide->scrollView()->height()));
            // Only the last page shows the button picture.
            QCOMPARE(pages[i]->goButtonImageView()->isVisible(), i == 2);
        }
        QCOMPARE(guide->pageControl()->numberOfPages(), 3);
        QCOMPARE(guide->pageControl()->currentPage(), 0);
    }

    void pageControlFollowsTheOffset_data()
    {
        // The offset is given in page widths. The rows expect the index to drop the fraction (0.99
        // gives 0, 1.5 gives 1). An offset pulled 1.2 pages left of the first page is expected to
        // give 1.
        QTest::addColumn<double>("pages");
        QTest::addColumn<int>("expected");
        QTest::newRow("first") << 0.0 << 0;
        QTest::newRow("almost second") << 0.99 << 0;
        QTest::newRow("second") << 1.0 << 1;
        QTest::newRow("between") << 1.5 << 1;
        QTest::newRow("third") << 2.0 << 2;
        QTest::newRow("pulled left of the first") << -1.2 << 1;
    }
    void pageControlFollowsTheOffset()
    {
        QFETCH(double, pages);
        QFETCH(int, expected);
        auto *guide = new GuideViewController;
        auto window = showWindow(guide);
        // Turns pages into pixels; with a width of 375, 1.5 pages is an offset of 562.5.
        guide->scrollView()->setContentOffset(QPointF(pages * guide->scrollView()->width(), 0));
        QCOMPARE(guide->pageControl()->currentPage(), expected);
    }

    void swipingReachesTheLastPage()
    {
        auto *guide = new GuideViewController;
        auto window = showWindow(guide);
        Finger finger(window.get());
        for (int page = 1; page <= 2; ++page) {
            // A 240-pixel drag from right to left is expected to move forward by exactly one page.
            finger.drag(QPoint(300, 400), QPoint(60, 400));
            QTRY_COMPARE(guide->pageControl()->currentPage(), page);
            // Waits for the scroll to come to rest, so the next drag starts from a settled page.
            QTRY_VERIFY(!guide->scrollView()->isDecelerating());
        }
        // After two drags the offset sits exactly on the third page and not part-way between
        // pages.
        QCOMPARE(guide->scrollView()->contentOffset().x(), 2.0 * guide->scrollView()->width());
    }

    void onlyTheLastPageLeadsOn()
    {
        auto *guide = new GuideViewController;
        auto window = showWindow(guide);
        Finger finger(window.get());
        const QString key = QString::fromLatin1(GuideViewController::VersionNumberKey);
        for (int page = 0; page < 2; ++page) {
            guide->scrollView()->setContentOffset(QPointF(page * guide->scrollView()->width(), 0));
            // The same point is tapped on every page, so only the current page decides whether the
            // tap leads on.
            finger.tap(QPoint(187, 300));
            // Realtime: a tap is told once the tap interval has passed on the real clock.
            QTest::qWait(400);
            // On the first two pages a tap presents nothing and stores no version number.
            QVERIFY(!guide->presentedViewController());
            QVERIFY(!UserDefaults::standard().objectForKey(key).isValid());
        }
        guide->scrollView()->setContentOffset(QPointF(2 * guide->scrollView()->width(), 0));
        finger.tap(QPoint(187, 300));
        QTRY_VERIFY(settingScreen(guide));
        // Leading on stores the app's version under the guide's key and presents the set-up
        // screen.
        QCOMPARE(UserDefaults::standard().integerForKey(key), qint64(CheckVersionHelper::appVersion()));
        // An unknown segue identifier is refused with false.
        QVERIFY(!guide->performSegueWithIdentifier(QStringLiteral("noSuchSegue")));
    }

    void gridListsEveryChannel()
    {
        auto *screen = new GuideSettingViewController;
        auto window = showWindow(screen);
        const QList<Channels> expected = ChannelsHelper().listChannels();
        QCOMPARE(screen->listData().size(), expected.size());
        QCOMPARE(screen->collectionView()->numberOfItemsInSection(0), int(expected.size()));
        // More than eight channels, so the grid has rows beyond the first line to scroll through.
        QVERIFY(expected.size() > 8);
        // The grid fills the frame of the reference view.
        QCOMPARE(screen->collectionView()->geometry(), screen->referenceView()->geometry());
        QTRY_VERIFY(tile(screen, 0));
        int previousColumnX = -1;
        // The first four tiles have strictly growing x, so they share one line; the fifth starts
        // at least 80 lower.
        for (int row = 0; row < 4; ++row) { // four to a line, 80 high
            GuideChannelsCell *cell = tile(screen, row);
            QVERIFY(cell);
            QVERIFY(cell->x() > previousColumnX);
            previousColumnX = cell->x();
            QCOMPARE(cell->height(), GuideSettingViewController::CellHeight);
        }
        QVERIFY(tile(screen, 4)->y() >= 80);
        for (int row = 0; row < expected.size(); ++row) {
            // Scrolls each row into view and processes events, so its cell exists before it is
            // looked up.
            screen->collectionView()->scrollToItemAtIndexPath(IndexPath{0, row}, false);
            QCoreApplication::processEvents();
            GuideChannelsCell *cell = tile(screen, row);
            QVERIFY(cell);
            QCOMPARE(cell->titleLabel()->text(), expected[row].name);
            QCOMPARE(cell->channelsId(), expected[row].id);
            // A tile is selected, and shows its mark, exactly when the row's isSubscribe is 1.
            QCOMPARE(cell->isSelect(), expected[row].isSubscribe == 1);
            QCOMPARE(cell->selectedImage()->isVisibleTo(cell), expected[row].isSubscribe == 1);
            QVERIFY(!cell->logoImageView()->image().isNull());
        }
    }

    void logoWithoutAPictureOfItsOwnLoadsItsAddress()
    {
        // Loads the resource picture that the tile's logo should end up equal to.
        const QImage logo(QStringLiteral(":/images/HomePage_default_big@2x.png"));
        QVERIFY(!logo.isNull());
        ChannelsHelper helper;
        // Adds channel 77 whose imageUrl points at that same resource through a qrc address, so
        // the tile has to load its logo from the address.
        QVERIFY(helper.db().executeUpdate(
            QStringLiteral("INSERT INTO channels(id,name,isSubscribe,sources,offlineDownload,imageUrl,orderid) "
                           "VALUES(?,?,1,'新闻',0,?,0)"),
            {77, QStringLiteral("海事"), QStringLiteral("qrc:/images/HomePage_default_big@2x.png")}));
        auto *screen = new GuideSettingViewController;
        auto window = showWindow(screen);
        int row = -1;
        // Looks the row up by id, because where channel 77 lands depends on the list's order.
        for (int i = 0; i < screen->listData().size(); ++i)
            if (screen->listData()[i].id == 77)
                row = i;
        QVERIFY(row >= 0);
        screen->collectionView()->scrollToItemAtIndexPath(IndexPath{0, row}, false);
        QCoreApplication::processEvents();
        GuideChannelsCell *cell = tile(screen, row);
        QVERIFY(cell);
        // QTRY allows the logo to arrive after the tile is shown, since it is loaded from its
        // address.
        QTRY_COMPARE(cell->logoImageView()->image(), logo);
    }

    void tappingATileStoresItsFlag()
    {
        auto *screen = new GuideSettingViewController;
        auto window = showWindow(screen);
        QTRY_VERIFY(tile(screen, 0));
        const int subscribed = screen->listData().first().id; // subscribed channels come first
        const int other = screen->listData().last().id;
        // Checks the starting flags in the table: the first row subscribed and the last one not.
        QCOMPARE(storedFlag(subscribed), 1);
        QCOMPARE(storedFlag(other), 0);

        // One tap turns the first channel off on screen at once; the table is read only after
        // settled().
        QVERIFY(tapTile(screen, 0));
        QVERIFY(!tile(screen, 0)->isSelect());
        QVERIFY(settled());
        QCOMPARE(storedFlag(subscribed), 0);

        // Twice: the row and the mark end as they were, whatever order the
        // background writes ran in.
        const int last = int(screen->listData().size()) - 1;
        screen->collectionView()->scrollToItemAtIndexPath(IndexPath{0, last}, false);
        QCoreApplication::processEvents();
        // Two quick taps on the same tile must leave it unsubscribed, both on screen and in the
        // table.
        for (int i = 0; i < 2; ++i)
            QVERIFY(tapTile(screen, last));
        QVERIFY(!tile(screen, last)->isSelect());
        QVERIFY(!tile(screen, last)->selectedImage()->isVisibleTo(tile(screen, last)));
        QVERIFY(settled());
        QCOMPARE(storedFlag(other), 0);
        // The subscribed rows in the table match the channel list the screen builds from its own
        // selection.
        QCOMPARE(ChannelsHelper().listSubscribeChannels().size(), screen->createChannelList().size());
    }

    void manyQuickTapsEndWithTheLastChoice()
    {
        auto *screen = new GuideSettingViewController;
        auto window = showWindow(screen);
        QTRY_VERIFY(tile(screen, 1));
        const int id = tile(screen, 1)->channelsId();
        // Twenty-one taps, an odd count, are expected to end at 0. The row starts subscribed, and
        // the last of many queued writes has to be the one that stays.
        for (int i = 0; i < 21; ++i)
            QVERIFY(tapTile(screen, 1));
        QVERIFY(settled());
        QCOMPARE(storedFlag(id), 0);
    }

    void saveWritesNameAndSignature_data()
    {
        QTest::addColumn<bool>("recordExists");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedSignature");
        // Empty fields are expected to fall back to these defaults, each field on its own.
        const QString dName = GuideSettingViewController::defaultUserName();
        const QString dSig = GuideSettingViewController::defaultSignature();
        QTest::newRow("both empty") << true << QString() << QString() << dName << dSig;
        QTest::newRow("both given") << true << QStringLiteral("海风") << QStringLiteral("早起读报")
                                    << QStringLiteral("海风") << QStringLiteral("早起读报");
        QTest::newRow("signature only") << true << QString() << QStringLiteral("看海") << dName
                                        << QStringLiteral("看海");
        // With no record yet, the given name is stored and the empty signature falls back to the
        // default.
        QTest::newRow("no record yet") << false << QStringLiteral("渔港") << QString() << QStringLiteral("渔港")
                                       << dSig;
    }
    void saveWritesNameAndSignature()
    {
        QFETCH(bool, recordExists);
        QFETCH(QString, name);
        QFETCH(QString, signature);
        QFETCH(QString, storedName);
        QFETCH(QString, storedSignature);
        // Seeds a record with fans, influence and an old name, so the test can check that saving
        // overwrites only the name and signature.
        if (recordExists) {
            UserInfo record;
            record.fans = 42;
            record.influence = 7;
            record.userName = QStringLiteral("旧名");
            QVERIFY(UserInfo::writeUserInfo(record));
        }
        auto *screen = new GuideSettingViewController;
        auto window = showWindow(screen);
        QVERIFY(type(screen->userNameTextField(), name));
        QVERIFY(type(screen->signatureTextField(), signature));
        // Save writes the record at once, since it is read back on the next line without waiting.
        QVERIFY(click(screen->saveButton()));
        const std::optional<UserInfo> stored = UserInfo::readUserInfo();
        QVERIFY(stored);
        QCOMPARE(stored->userName, storedName);
        QCOMPARE(stored->signature, storedSignature);
        // The rest of the record stays (the home, shown next, signs in and
        // writes its session of its own).
        QCOMPARE(stored->fans, recordExists ? 42 : 0);
        QCOMPARE(stored->influence, recordExists ? 7 : 0);
        // Then the home.
        QTRY_VERIFY(screen->presentedViewController());
        // The home counts as shown when the side menu widget is found in the window or a
        // navigation controller is presented.
        QTRY_VERIFY(findWidget(window.get(), QStringLiteral("TQSideMenuViewController")) ||
                    screen->presentedViewController()->inherits("NavigationController"));
    }

    void skipKeepsTheChannelsAndNotTheNames()
    {
        UserInfo record;
        record.userName = QStringLiteral("旧名");
        record.signature = QStringLiteral("旧签名");
        QVERIFY(UserInfo::writeUserInfo(record));

        auto *screen = new GuideSettingViewController;
        auto window = showWindow(screen);
        QTRY_VERIFY(tile(screen, 0));
        const int id = tile(screen, 0)->channelsId();
        // Changes both a channel and the name field before skipping, so the test sees which of the
        // two skip keeps.
        QVERIFY(tapTile(screen, 0));
        QVERIFY(type(screen->userNameTextField(), QStringLiteral("新名")));
        QVERIFY(click(screen->skipButton()));
        QTRY_VERIFY(screen->presentedViewController());
        QVERIFY(settled());
        // Skip still stores the channel change made by the tap.
        QCOMPARE(storedFlag(id), 0);
        // The names stay as they were; the home's own sign-in adds its session.
        const UserInfo after = UserInfo::readUserInfo().value_or(UserInfo());
        // Skip does not save the typed name; the old name and signature remain.
        QCOMPARE(after.userName, QStringLiteral("旧名"));
        QCOMPARE(after.signature, QStringLiteral("旧签名"));
    }

    void returnAndTheHeadEndEditing()
    {
        auto *screen = new GuideSettingViewController;
        auto window = showWindow(screen);
        window->activateWindow();
        screen->userNameTextField()->setFocus();
        QTRY_VERIFY(screen->userNameTextField()->hasFocus());
        // Return ends editing, so the name field loses focus at once.
        QTest::keyClick(screen->userNameTextField(), Qt::Key_Return);
        QVERIFY(!screen->userNameTextField()->hasFocus());
        screen->signatureTextField()->setFocus();
        QTRY_VERIFY(screen->signatureTextField()->hasFocus());
        // Tapping outside the fields ends editing of the signature field too.
        Finger(window.get()).tap(QPoint(30, 110)); // beside the portrait
        QTRY_VERIFY(!screen->signatureTextField()->hasFocus());
    }

    void pickedPortraitShowsAndIsArchived()
    {
        // A solid-colour 64 by 48 picture, so one sample pixel and the size are enough to
        // recognise it.
        QImage picture(64, 48, QImage::Format_ARGB32);
        picture.fill(QColor(10, 120, 200));
        ScriptedPicker picker(picture);
        auto *screen = new GuideSettingViewController;
        auto window = showWindow(screen);
        // The scripted picker answers synchronously, so the picture is already shown once the
        // click returns.
        QVERIFY(click(window.get(), QStringLiteral("changePortraitButton")));
        QCOMPARE(picker.shown, 1);
        QCOMPARE(screen->portraitImageView()->image(), picture);
        // The archive is written in the background; the file appears first, and settled() makes
        // sure the write is complete before reading it back.
        QTRY_VERIFY(QFile::exists(GuideSettingViewController::portraitArchivePath()));
        QVERIFY(settled());
        const QImage archived = GuideSettingViewController::readPortraitImage();
        QCOMPARE(archived.size(), picture.size());
        QCOMPARE(archived.pixelColor(5, 5), picture.pixelColor(5, 5));
    }

    void cancelledPickerChangesNothing()
    {
        // A null picture makes the scripted picker cancel.
        ScriptedPicker picker{QImage()};
        auto *screen = new GuideSettingViewController;
        auto window = showWindow(screen);
        const QImage before = screen->portraitImageView()->image();
        QVERIFY(click(window.get(), QStringLiteral("changePortraitButton")));
        QVERIFY(click(window.get(), QStringLiteral("changePortraitButton")));
        QCOMPARE(picker.shown, 2); // each cancel lets the picker open again
        QVERIFY(settled());
        QCOMPARE(screen->portraitImageView()->image(), before);
        // A cancel writes no archive file.
        QVERIFY(!QFile::exists(GuideSettingViewController::portraitArchivePath()));
    }

    void fileDialogPicksAndCancels()
    {
        // An empty picker makes the screen fall back to a QFileDialog; saved is restored at the
        // end.
        const GuideSettingViewController::ImagePicker saved = GuideSettingViewController::setImagePicker({});
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("portrait.png"));
        QImage picture(30, 30, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        QVERIFY(picture.save(file));
        auto *screen = new GuideSettingViewController;
        auto window = showWindow(screen);
        // The dialog is looked up as a child of the screen's view, so it reads as null once it has
        // closed.
        const auto dialog = [screen] { return screen->view()->findChild<QFileDialog *>(); };

        // Cancelled: nothing changes and the picker opens again.
        QVERIFY(click(window.get(), QStringLiteral("changePortraitButton")));
        QTRY_VERIFY(dialog() && dialog()->isVisible());
        // Rejecting stands for the user cancelling the dialog.
        dialog()->reject();
        QTRY_VERIFY(!dialog());
        QVERIFY(click(window.get(), QStringLiteral("changePortraitButton")));
        QTRY_VERIFY(dialog() && dialog()->isVisible());
        dialog()->selectFile(file);
        // Accepting with the file selected stands for pressing the dialog's open button.
        static_cast<QDialog *>(dialog())->accept(); // as the dialog's open button does
        QTRY_VERIFY(!dialog());
        // Samples one pixel to confirm that the picture shown is the file's red fill.
        QCOMPARE(screen->portraitImageView()->image().pixelColor(3, 3), QColor(200, 40, 40));
        QVERIFY(settled());
        QCOMPARE(GuideSettingViewController::readPortraitImage().size(), QSize(30, 30));
        GuideSettingViewController::setImagePicker(saved);
    }

    void unreadablePortraitArchiveReadsAsNone()
    {
        // init removed the archive, so with no file the read gives a null image.
        QVERIFY(GuideSettingViewController::readPortraitImage().isNull());
        QFile file(GuideSettingViewController::portraitArchivePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Bytes that are not an archive must also read as a null image and not as a broken
        // picture.
        file.write("not an archive");
        file.close();
        QVERIFY(GuideSettingViewController::readPortraitImage().isNull());
        // Writing a null image is refused with false.
        QVERIFY(!GuideSettingViewController::writePortraitImage(QImage()));
    }

    void sourceListStackTakesItsValuesByKey()
    {
        // Builds the stack from its scene name constant, as the app does.
        std::unique_ptr<ViewController> screen(Storyboard::instantiate(SceneName::SourceListNavigationViewController));
        Sources source;
        source.id = 3;
        source.name = QStringLiteral("新闻");
        Channels channel;
        channel.id = 2;
        channel.name = QStringLiteral("本地");
        // Values are handed over by key, the way a presenting screen passes its data.
        screen->setValue(QStringLiteral("sources"), QVariant::fromValue(source));
        screen->setValue(QStringLiteral("channels"), QVariant::fromValue(channel));
        auto *stack = qobject_cast<SourceListNavigationViewController *>(screen.get());
        QVERIFY(stack);
        QCOMPARE(stack->sources().id, 3);
        QCOMPARE(stack->sources().name, source.name);
        QCOMPARE(stack->channels().id, 2);
        QCOMPARE(stack->channels().name, channel.name);
    }

    void plainTileMarksAndColours()
    {
        MCCollectionViewCell cell;
        // A plain tile is 80 high by default.
        QCOMPARE(cell.height(), 80.0);
        cell.resize(80, 80);
        cell.show();
        QVERIFY(!cell.selectedImage()->isVisible());
        // Edit mode shows the mark; selection then highlights it and recolours the name label, and
        // clearing it restores the other colour.
        cell.setEdtting(true);
        QVERIFY(cell.selectedImage()->isVisible());
        cell.setIsSelect(true);
        QVERIFY(cell.selectedImage()->isHighlighted());
        QCOMPARE(cell.name()->palette().color(QPalette::WindowText), QColor(229, 142, 122));
        cell.setIsSelect(false);
        QVERIFY(!cell.selectedImage()->isHighlighted());
        QCOMPARE(cell.name()->palette().color(QPalette::WindowText), QColor(124, 116, 109));
        cell.setEdtting(false);
        // Leaving edit mode hides the mark again.
        QVERIFY(!cell.selectedImage()->isVisible());
    }

    // One row per theme, filled by addThemeRows.
    void gallery_data() { addThemeRows(); }
    void gallery()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        // The suffix keeps each theme's screenshots under their own file names.
        const QString suffix = themeSuffix(theme);
        auto *guide = new GuideViewController;
        auto window = showWindow(guide);
        for (int page = 0; page < 3; ++page) {
            guide->scrollView()->setContentOffset(QPointF(page * guide->scrollView()->width(), 0));
            QCoreApplication::processEvents();
            // Saves guide_page1 to guide_page3 for the theme; an empty result fails the test.
            QVERIFY(!grabScreenshot(window.get(), QStringLiteral("guide_page%1").arg(page + 1) + suffix).isEmpty());
        }
        // Leads on by the setting segue directly instead of a tap, which returns true and presents
        // the set-up screen.
        QVERIFY(guide->performSegueWithIdentifier(QString::fromLatin1(GuideViewController::SettingSegue)));
        GuideSettingViewController *screen = settingScreen(guide);
        QVERIFY(screen);
        QTRY_VERIFY(screen->isOnScreen());
        // Selects a tile and types a name, so the set-up screenshot shows both a changed mark and
        // text.
        QVERIFY(tapTile(screen, 0));
        QVERIFY(type(screen->userNameTextField(), QStringLiteral("海风")));
        // Realtime: the tile's tap settles after the tap interval on the real clock.
        QTest::qWait(300);
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("guide_setting") + suffix).isEmpty());
        // Switches back to theme "0" so later tests do not run in the theme of the last row.
        QVERIFY(switchTheme(QStringLiteral("0")));
    }
};

LANYU_TEST(TestGuide)
#include "tst_guide.moc"
