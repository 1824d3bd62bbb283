/*
 * Tests for the base screen's behaviour: re-skinning when the theme changes and announcing it, the
 * set-up flags read at load, the bar buttons, the back button, the disappear hook, how the
 * background is composed, the empty state, the HUD helpers, the plain bar and the back chevron.
 * HookedScreen counts the hooks it overrides and PostCounter counts the after-theme-change posts
 * while it lives. drawnGround paints with QPainter what the background should look like and
 * differenceOf compares it pixel by pixel with a grab of the screen. init switches to the day
 * theme before each test, so every test starts by day whatever the previous one left.
 */
#include "BaseScreenFixtures.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "ui/NotificationNames.h"
#include "ui/base/CustomNavigation.h"
#include "ui/base/NoDataView.h"
#include "ui/base/TessioBaseViewController.h"
#include "ui/hud/MRCustomHUD.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "ui/theme/BSThemeColorKeys.h"
#include "ui/theme/BSThemeManager.h"

#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace lanyu::test;

namespace {

// Counts its hooks.
class HookedScreen : public TessioBaseViewController
{
    Q_OBJECT
public:
    // Calls of clickWhenNoData.
    int noData = 0;
    // Calls of doWhenDisapper.
    int disappear = 0;
    void clickWhenNoData() override { ++noData; }
    void doWhenDisapper() override { ++disappear; }
};

// Posts of the notification the base screens send after each re-skin.
class PostCounter
{
public:
    PostCounter()
    {
        // m_owner serves only as the owner of this observation.
        NotificationCenter::defaultCenter().addObserver(&m_owner, TQOperationAfterThemeChanged, QVariant(),
                                                        [this](const Notification &n) {
                                                            ++count;
                                                            // Every post must carry no object.
                                                            QVERIFY(n.object.isNull());
                                                        });
    }
    // Tests set it back to 0 before each switch they count.
    int count = 0;

private:
    QObject m_owner;
};

QColor dayCover()
{
    // White at 0.7 alpha, the cover colour the tests expect by day.
    return QColor::fromRgbF(1, 1, 1, 0.7f);
}

// The screen's ground in `area` as drawing it in full gives: the screen's
// white, the picture's black ground, the picture over the view, the cover's
// own ground (if any) and its colour.
QImage drawnGround(const QWidget *background, const QImage &picture, const QColor &cover, const QRect &area,
                   const QColor &coverGround = QColor())
{
    // Sized to the background's parent, the screen's view, so area is taken in that view's
    // coordinates.
    QImage ground(background->parentWidget()->size(), QImage::Format_ARGB32_Premultiplied);
    ground.fill(Qt::white);
    QPainter p(&ground);
    const QRect view = background->geometry();
    // Black lies under the picture; with no picture, as by night, the cover goes straight over
    // black.
    p.fillRect(view, Qt::black);
    // Smooth scaling, so the picture is scaled to the view the way the screen's copy must be for
    // the pixels to match.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    // The night checks pass a null picture, which draws nothing.
    if (!picture.isNull())
        p.drawImage(QRectF(view), picture);
    // The default QColor is invalid, so the cover has no ground of its own unless one is given.
    if (coverGround.isValid())
        p.fillRect(view, coverGround);
    p.fillRect(view, cover);
    p.end();
    // Only the band being compared is returned, so its size matches the grab's copy of the same
    // band.
    return ground.copy(area);
}

// Empty when both pictures hold the same pixels, else where they first differ.
QString differenceOf(const QImage &shown, const QImage &expected)
{
    // Both pictures go to one format so pixel() compares like with like, e.g. a grab against an
    // image painted as premultiplied ARGB.
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Sizes are checked first, since the pixel loop takes its bounds from one picture only.
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    // Row by row, so the report names the first difference in reading order, e.g. "(3, 0):
    // #ff112233 for #ff112234".
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 for %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixelColor(x, y).name(QColor::HexArgb), b.pixelColor(x, y).name(QColor::HexArgb));
    // An empty string means every pixel matched, which the tests compare against QString().
    return {};
}

} // namespace

class TestBaseScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Returns to day before each test, so a test that failed by night does not leave the next one
    // in the night theme.
    void init() { QVERIFY(switchTheme(QStringLiteral("0"))); }
    void cleanupTestCase() { QVERIFY(switchTheme(QStringLiteral("0"))); }

    void everyLoadedScreenReskinsAndAnnouncesIt()
    {
        // Made before any screen, so the posts sent when their views load are counted too.
        PostCounter posts;
        auto *root = new HookedScreen;
        auto *nav = new NavigationController(root);
        auto window = showInWindow(nav);
        auto *top = new HookedScreen;
        nav->pushViewController(top, false);
        // Loaded but in no stack, and one never loaded.
        std::unique_ptr<HookedScreen> aside(new HookedScreen);
        // view() loads the view, which gives this screen the first re-skin while it sits in no
        // stack.
        aside->view();
        std::unique_ptr<HookedScreen> unloaded(new HookedScreen);
        // Three posts for the three loaded screens: root, top and aside; unloaded posts nothing.
        QCOMPARE(posts.count, 3); // the first re-skin of each load

        const QList<TessioBaseViewController *> loaded{root, top, aside.get()};
        for (auto *screen : loaded) {
            QVERIFY(!screen->baseBackGroundImageView()->image().isNull());
            QCOMPARE(screen->baseBackGroundCoverColor(), dayCover());
        }

        posts.count = 0;
        QVERIFY(switchTheme(QStringLiteral("1")));
        // Polled, since posts come only once the switch has gone through.
        QTRY_COMPARE(posts.count, 3);
        for (auto *screen : loaded) {
            // By night the picture is removed and the cover takes the theme's list colour.
            QVERIFY(screen->baseBackGroundImageView()->image().isNull());
            QCOMPARE(screen->baseBackGroundCoverColor(), BSThemeManager::getColorWithColorUse(HomePage_list_bg));
        }
        // A theme change re-skins only screens already loaded; it loads none.
        QVERIFY(!unloaded->isViewLoaded());
        QCOMPARE(Window::statusBarStyle(), StatusBarStyle::LightContent);
        QVERIFY(!nav->navigationBar()->backgroundImage().isNull());
        // The bar's image spans the bar's width and is 64 high.
        QCOMPARE(nav->navigationBar()->backgroundImage().deviceIndependentSize(),
                 QSizeF(nav->navigationBar()->width(), 64));

        posts.count = 0;
        QVERIFY(switchTheme(QStringLiteral("0")));
        QTRY_COMPARE(posts.count, 3);
        for (auto *screen : loaded)
            QCOMPARE(screen->baseBackGroundCoverColor(), dayCover());

        // A released screen stops listening.
        aside.reset();
        posts.count = 0;
        // The switch to the theme already in place still re-skins, so the count falls from 3 to 2
        // only because aside is gone.
        QVERIFY(switchTheme(QStringLiteral("0")));
        QTRY_COMPARE(posts.count, 2);
    }

    void flagsSetBeforeLoad_data()
    {
        // Whether the screen skips setting up its bar.
        QTest::addColumn<bool>("noNavi");
        // Whether the screen skips its background picture.
        QTest::addColumn<bool>("noBackground");
        QTest::newRow("both set up") << false << false;
        QTest::newRow("no bar set-up") << true << false;
        QTest::newRow("no background") << false << true;
    }
    void flagsSetBeforeLoad()
    {
        QFETCH(bool, noNavi);
        QFETCH(bool, noBackground);
        PostCounter posts;
        auto *screen = new HookedScreen;
        // Set before any load: the flags are read when the view loads, which showing the window
        // brings about.
        screen->setDoNotSetNavi(noNavi);
        screen->setDoNotSetBackGroundImage(noBackground);
        auto *nav = new NavigationController(screen);
        auto window = showInWindow(nav);
        NavigationBar *bar = nav->navigationBar();

        // Without a background there is no image view and no post on load.
        QCOMPARE(screen->baseBackGroundImageView() == nullptr, noBackground);
        QCOMPARE(posts.count, noBackground ? 0 : 1);
        if (noBackground)
            QCOMPARE(screen->view()->grab().toImage().pixelColor(5, 300), QColor(Qt::white));
        QCOMPARE(screen->navigationItem()->leftBarButtonItem() == nullptr, noNavi);
        // The bold 18 pixel title font is set only when the bar is set up.
        QCOMPARE(bar->titleTextAttributes().font.has_value(), !noNavi);
        if (!noNavi) {
            QVERIFY(bar->titleTextAttributes().font->bold());
            QCOMPARE(bar->titleTextAttributes().font->pixelSize(), 18);
        }
        // The bar has an image when either part is set up, which holds in all three rows, since
        // none turns off both.
        QCOMPARE(!bar->backgroundImage().isNull(), !noNavi || !noBackground);

        // A theme change still sets the bar image and announces itself.
        bar->setBackgroundImage(QPixmap());
        Window::setStatusBarStyle(StatusBarStyle::Default);
        posts.count = 0;
        QVERIFY(switchTheme(QStringLiteral("1")));
        // The row without a background, which posted nothing on load, posts once on the switch.
        QTRY_COMPARE(posts.count, 1);
        QVERIFY(!bar->backgroundImage().isNull());
        QCOMPARE(Window::statusBarStyle(), StatusBarStyle::LightContent);
    }

    void customButtonsAreTheBarItems()
    {
        auto *screen = new HookedScreen;
        auto *left = new QPushButton(QStringLiteral("L"));
        auto *right = new QPushButton(QStringLiteral("R"));
        // Given before the view loads, so the bar items are built from them.
        screen->setLeftButton(left);
        screen->setRightButton(right);
        auto window = showInWindow(new NavigationController(screen));
        // The buttons themselves become the items' custom views.
        QCOMPARE(screen->navigationItem()->leftBarButtonItem()->customView(), left);
        QCOMPARE(screen->navigationItem()->rightBarButtonItem()->customView(), right);

        // Without them: the drawn back button and no right item.
        auto *plain = new HookedScreen;
        auto window2 = showInWindow(new NavigationController(plain));
        QWidget *back = plain->navigationItem()->leftBarButtonItem()->customView();
        // The default back item is a 60 by 44 view named "leftBarButton".
        QCOMPARE(back->objectName(), QStringLiteral("leftBarButton"));
        QCOMPARE(back->size(), QSize(60, 44));
        QVERIFY(!plain->navigationItem()->rightBarButtonItem());
    }

    void backButtonPopsOrDismisses()
    {
        auto *root = new HookedScreen;
        auto window = showInWindow(root);

        // The only screen of a presented stack dismisses the presentation.
        QPointer<HookedScreen> first = new HookedScreen;
        QPointer<NavigationController> presented = new NavigationController(first);
        root->present(presented, false);
        QTRY_VERIFY(first->isOnScreen());

        // The second screen of the stack pops.
        QPointer<HookedScreen> second = new HookedScreen;
        presented->pushViewController(second, false);
        QTRY_VERIFY(second->isOnScreen());
        // click reports whether the tap reached the view.
        QVERIFY(click(presented->navigationBar()->leftView()));
        // The popped screen is deleted, not just hidden.
        QTRY_VERIFY(!second);
        QCOMPARE(presented->viewControllers().size(), 1);
        // Popping leaves the presentation in place.
        QVERIFY(root->presentedViewController());

        QTRY_VERIFY(first->isOnScreen());
        // With one screen left the same button ends the presentation instead.
        QVERIFY(click(presented->navigationBar()->leftView()));
        // The whole presented stack is deleted once dismissed.
        QTRY_VERIFY(!presented);
        QVERIFY(!root->presentedViewController());
    }

    void leavingTheStackRunsTheDisappearHook()
    {
        auto *root = new HookedScreen;
        auto *nav = new NavigationController(root);
        auto window = showInWindow(nav);
        QPointer<HookedScreen> second = new HookedScreen;
        nav->pushViewController(second, false);
        // A screen covered by a push stays in the stack, so the hook does not run.
        QCOMPARE(root->disappear, 0); // covered, not leaving
        nav->pushViewController(new HookedScreen, false);
        QCOMPARE(second->disappear, 0);
        nav->popViewController(false);
        // Being uncovered by a pop does not run it either.
        QCOMPARE(second->disappear, 0);
        nav->popViewController(false);
        // Runs once, when the screen is popped off the stack.
        QCOMPARE(second->disappear, 1);

        // Presented without a stack: every disappearance.
        auto *modal = new HookedScreen;
        QPointer<HookedScreen> guard = modal;
        root->present(modal, false);
        QTRY_VERIFY(modal->isOnScreen());
        // Appearance transitions are driven by hand; each disappearance of a presented screen
        // without a stack runs the hook.
        modal->beginAppearanceTransition(false, false);
        modal->endAppearanceTransition();
        QCOMPARE(modal->disappear, 1);
        modal->beginAppearanceTransition(true, false);
        modal->endAppearanceTransition();
        modal->beginAppearanceTransition(false, false);
        modal->endAppearanceTransition();
        QCOMPARE(modal->disappear, 2);
    }

    // The background picture and its cover are drawn once and shown from
    // that copy: what shows is what drawing both every time would give, by
    // day and by night, and it follows each change of the picture, the
    // cover's colour, its own ground and the size.
    void groundShowsThePictureUnderItsCover()
    {
        auto *screen = new HookedScreen;
        auto window = showInWindow(screen);
        ImageView *background = screen->baseBackGroundImageView();
        QWidget *cover = screen->baseBackGroundCover();
        QVERIFY(!background->image().isNull());
        const QRect clear(0, 70, background->width(), 200); // nothing lies over the ground there
        // Grabs the whole view on each call, so every check sees the current state.
        const auto ground = [&] { return screen->view()->grab().toImage().copy(clear); };
        QCOMPARE(differenceOf(ground(), drawnGround(background, background->image(), dayCover(), clear)), QString());

        QVERIFY(switchTheme(QStringLiteral("1")));
        // The cover colour by night, taken from the theme.
        const QColor night = BSThemeManager::getColorWithColorUse(HomePage_list_bg);
        QCOMPARE(differenceOf(ground(), drawnGround(background, QImage(), night, clear)), QString());
        QVERIFY(switchTheme(QStringLiteral("0")));
        QCOMPARE(differenceOf(ground(), drawnGround(background, background->image(), dayCover(), clear)), QString());

        // Another picture, a darker cover, a ground of the cover's own, a new size.
        QImage stripes(background->width() / 2 + 7, background->height() / 2 + 3, QImage::Format_RGB32);
        for (int y = 0; y < stripes.height(); ++y)
            for (int x = 0; x < stripes.width(); ++x)
                stripes.setPixelColor(x, y, QColor::fromHsv((x + 3 * y) % 360, 200, 200));
        background->setImage(stripes);
        QCOMPARE(differenceOf(ground(), drawnGround(background, stripes, dayCover(), clear)), QString());
        // 255 × 0.7 = 178.5, truncated to an alpha of 178.
        const QColor darker(0, 0, 0, int(255 * 0.7));
        screen->setBaseBackGroundCoverColor(darker);
        QCOMPARE(differenceOf(ground(), drawnGround(background, stripes, darker, clear)), QString());
        QPalette white = cover->palette();
        white.setColor(QPalette::Window, Qt::white);
        cover->setPalette(white);
        // With auto-fill the cover paints its palette's Window colour, here white, under its cover
        // colour; drawnGround gets it as coverGround.
        cover->setAutoFillBackground(true);
        QCOMPARE(differenceOf(ground(), drawnGround(background, stripes, darker, clear, Qt::white)), QString());
        // Turned off again so the size check runs without the white ground.
        cover->setAutoFillBackground(false);
        background->resize(background->width() - 40, background->height());
        // The cover follows the new size; the reference is drawn over the background's new
        // geometry.
        cover->resize(background->size());
        QCOMPARE(differenceOf(ground(), drawnGround(background, stripes, darker, clear)), QString());
    }

    void emptyStateShowsThePictureOnly()
    {
        auto *screen = new HookedScreen;
        auto window = showInWindow(screen);
        QWidget *container = screen->noContentView();
        QVERIFY(container->isHidden());
        // The container starts hidden, as wide as the window and 100 less than its height.
        QCOMPARE(container->size(), QSize(window->width(), window->height() - 100));
        QCOMPARE(screen->noContentImage()->size(), QSize(225, 260));
        screen->showNoContentView();
        QVERIFY(container->isVisible());
        QVERIFY(screen->noContentImage()->isVisible());
        QVERIFY(!screen->noContentTitle()->isVisible());
        QCOMPARE(screen->noContentTitle()->text(), QStringLiteral("没有数据"));
        // geometry().bottom() is the image's last row, so + 1 puts the title's top on the row just
        // below it.
        QCOMPARE(screen->noContentTitle()->y(), screen->noContentImage()->geometry().bottom() + 1);

        // A tap on the empty container calls clickWhenNoData.
        QVERIFY(click(container));
        QTRY_COMPARE(screen->noData, 1);
        screen->hidenNOContentView();
        QVERIFY(container->isHidden());
    }

    // The empty page of the web and reading pages lies over the whole
    // screen, its logo centred across it.
    void emptyPageCoversTheScreen()
    {
        auto *screen = new HookedScreen;
        auto window = showInWindow(screen);
        auto *empty = NoDataView::loadFromNib(screen->view());
        empty->setLogoImage(Images::named(QStringLiteral("mai_image_none")));
        const QSize phone = Window::mainScreenSize();
        QCOMPARE(empty->geometry(), QRect(QPoint(0, 0), phone));
        // QRect::center() is (left + right) / 2 with right = left + width − 1, so a logo centred
        // on an even-width screen reports half the width less one: 100 wide from 0 gives 49.
        QCOMPARE(empty->logoImageView()->geometry().center().x(), phone.width() / 2 - 1);
        QVERIFY(!empty->logoImageView()->image().isNull());
    }

    void hudHelpersShareOneViewEach()
    {
        auto *screen = new HookedScreen;
        auto window = showInWindow(screen);
        // Counts only the view's direct children that are MRVTQCustomHUD.
        auto huds = [&] {
            int n = 0;
            for (QObject *child : screen->view()->children())
                n += dynamic_cast<MRVTQCustomHUD *>(child) != nullptr;
            return n;
        };
        screen->showHUDWith(0, QStringLiteral("第一条"), 2.0);
        screen->showHUDWith(3, QStringLiteral("第二条"), 3.0);
        QCoreApplication::processEvents();
        // Two messages, one HUD view: the second reuses the first.
        QCOMPARE(huds(), 1);

        QVERIFY(!screen->activityIndicator());
        // Hiding before any show creates no indicator.
        screen->hidenActivity(); // nothing to hide yet
        QVERIFY(!screen->activityIndicator());
        screen->showActicity();
        auto *indicator = screen->activityIndicator();
        QVERIFY(indicator && indicator->isVisible());
        // Centred on the view within one pixel, across both axes together.
        QVERIFY((QRectF(indicator->geometry()).center() - QRectF(screen->view()->rect()).center()).manhattanLength() <=
                1);
        screen->hidenActivity();
        QVERIFY(indicator->isHidden());
        screen->showActicity();
        // The second show reuses the indicator made by the first.
        QCOMPARE(screen->activityIndicator(), indicator);
        QVERIFY(indicator->isVisible());
        QCOMPARE(std::count_if(screen->view()->children().cbegin(), screen->view()->children().cend(),
                               [](QObject *c) { return dynamic_cast<MRVTQCustomActivityIndicatorView *>(c); }),
                 1);

        screen->showAddIntegralWithScore(5);
        // Polled, since the score HUD may appear only later.
        QTRY_VERIFY(std::any_of(screen->view()->children().cbegin(), screen->view()->children().cend(),
                                [](QObject *c) { return dynamic_cast<MRCustomHUD *>(c) != nullptr; }));
    }

    void plainBarOfAStack()
    {
        // A plain ViewController, not a base screen, whose bar customNavigation sets up.
        auto *nav = new NavigationController(new ViewController);
        auto window = showInWindow(nav);
        customNavigation(nav);
        NavigationBar *bar = nav->navigationBar();
        QCOMPARE(bar->backgroundImage().deviceIndependentSize(), QSizeF(bar->width(), 64));
        QCOMPARE(bar->titleTextAttributes().font->pixelSize(), 18);
        // Also 18 pixels, but not bold.
        QVERIFY(!bar->titleTextAttributes().font->bold());
        QCOMPARE(bar->titleTextAttributes().color->name(), QStringLiteral("#555555"));
    }

    void backChevronIsAWhiteLine()
    {
        HookedScreen screen;
        const QPixmap chevron = screen.getLeftImage();
        // 12 by 20 logical; samples are taken at logical points scaled by the device pixel ratio.
        QCOMPARE(chevron.deviceIndependentSize(), QSizeF(12, 20));
        const QImage image = chevron.toImage();
        const double s = chevron.devicePixelRatio();
        // At the left tip (1, 10) the line is drawn and partly opaque; at (10, 10), inside the
        // chevron's opening, nothing is drawn.
        QCOMPARE(image.pixelColor(int(1 * s), int(10 * s)).red(), 255);
        QVERIFY(image.pixelColor(int(1 * s), int(10 * s)).alpha() > 100);
        QCOMPARE(image.pixelColor(int(10 * s), int(10 * s)).alpha(), 0);
    }
};

LANYU_TEST(TestBaseScreen)
#include "tst_base_screen.moc"
