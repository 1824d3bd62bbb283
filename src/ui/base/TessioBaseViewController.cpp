/*
 * Builds the themed base screen. On load it adds a full-screen picture on a black ground with a
 * colour layer over it, then the themed bar with its back button, then a hidden empty-state view,
 * and subscribes to the theme-change notification. themeChanged re-skins the picture, the layer
 * colour, the status bar and the bar image, then posts a notification of its own so later work
 * sees the new skin. The layer caches the picture and its colour as one pixmap, shared between
 * screens through an object the application owns. Custom bar buttons stay owned by the screen
 * until a bar item parents them.
 */
#include "ui/base/TessioBaseViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Drawing.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "ui/NotificationNames.h"
#include "ui/hud/MRCustomHUD.h"
#include "ui/hud/MRVTQCustomActivityIndicatorView.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "ui/theme/BSThemeColorKeys.h"
#include "ui/theme/BSThemeManager.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>

namespace {

// Both names go to Images for the day theme and are prefetched together; at night the empty-state
// name goes to the theme manager instead.
constexpr const char *BackGroundImageName = "BoardSide_backGourndImage.png";
constexpr const char *NoContentImageName = "other_default_pic_nodate";

// The day theme's images are the package's own. One still being decoded at
// start-up is set when ready (under the start screen's own pictures) rather
// than waited for; a switch to night meanwhile wins.
void setDayImageWhenReady(ImageView *view, const QString &name)
{
    // The theme is checked when the image arrives, not when it is asked for, so a picture decoded
    // after a switch to night does not override what that switch set.
    Images::namedWhenReady(name, view, [view](const QPixmap &image) {
        if (BSThemeManager::shareThemeManager()->themeId().toInt() == 0)
            view->setImage(image.toImage());
    });
}

// A plain coloured layer over the background image. The lists above it are
// transparent, so every frame of a scrolling list paints the picture and
// this layer again under the rows. The layer keeps the two drawn together
// once, at the screen's pixel ratio, and paints that copy: being opaque, it
// spares Qt painting the picture under it at all. The copy is drawn again
// when the picture, its ground, the colour, the size or the ratio change,
// and let go while the layer is hidden (a screen under another).
class CoverLayer : public QWidget
{
public:
    // The layer is a child of the image view, so it moves and hides with it; the QPointer turns a
    // destroyed view into null for groundIsOpaque and groundKey.
    explicit CoverLayer(ImageView *background)
        : QWidget(background)
        , m_background(background)
    {
        // Clicks pass through to whatever is below, since the layer only paints.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColor(const QColor &color)
    {
        m_color = color;
        // Opacity is checked again first, because the colour's alpha is one of the three things
        // that can make the layer opaque.
        updateOpaque();
        update();
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Without an opaque ground the copy could not cover what lies below, so only the colour is
        // filled and Qt paints the picture underneath as usual.
        if (!testAttribute(Qt::WA_OpaquePaintEvent)) {
            painter.fillRect(rect(), m_color);
            return;
        }
        // Drawn at the pixel ratio of where it goes: the screen, or a grab.
        const QTransform device = painter.deviceTransform();
        // The device scale is used only when it is a uniform positive scale with no rotation or
        // shear. For example, a grab at 2x gives m11 = m22 = 2 and a copy twice the size; anything
        // else falls back to the widget's own ratio.
        const bool scaleOnly = device.type() <= QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0;
        painter.drawPixmap(QPointF(0, 0), ground(scaleOnly ? device.m11() : devicePixelRatioF()));
    }
    void changeEvent(QEvent *event) override
    {
        // A palette change can switch the background's or the layer's fill, so opacity is checked
        // again; the copy itself is redrawn on the next paint because the key holds both brushes.
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            updateOpaque();
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        // This drops only this screen's reference; the shared entry keeps the pixels, and the next
        // paint reuses or redraws them through the key check.
        m_ground = QPixmap();
    }

private:
    // What the copy was drawn from.
    struct GroundKey
    {
        // Cache keys of the normal and highlighted pictures, which differ for different picture
        // data, so setting a new image invalidates the copy.
        qint64 picture = 0;
        qint64 highlightedPicture = 0;
        bool highlighted = false;
        ImageView::ContentMode mode = ImageView::ContentMode::ScaleToFill;
        QColor color;
        QBrush backgroundGround;
        QBrush ownGround;
        bool ownFill = false;
        QSize size;
        qreal ratio = 0;
        // Defaulted equality compares every field, so any change of picture, mode, colour, fill,
        // size or ratio forces a redraw.
        friend bool operator==(const GroundKey &, const GroundKey &) = default;
    };
    // A QObject so it can be parented to the application and destroyed with it, and so the
    // QPointer in ground can watch it.
    struct SharedGround : QObject
    {
        using QObject::QObject;
        GroundKey key;
        QPixmap pixmap;
    };

    // The picture's ground (black) is opaque, and so is the copy of both.
    bool groundIsOpaque() const
    {
        // A widget counts only if it fills its own background with a solid, fully opaque brush of
        // its background role.
        const auto opaqueFill = [](const QWidget *w) {
            const QBrush &brush = w->palette().brush(w->backgroundRole());
            return w->autoFillBackground() && brush.style() == Qt::SolidPattern && brush.isOpaque();
        };
        // Any one of the three is enough. addBackGroundImage gives the background a black fill, so
        // its layer is opaque even with the day colour at alpha 0.7.
        return (m_background && opaqueFill(m_background)) || opaqueFill(this) || m_color.alpha() == 255;
    }
    void updateOpaque()
    {
        const bool opaque = groundIsOpaque();
        // The attribute is set only when it changes, so repeated colour sets leave it alone.
        if (opaque != testAttribute(Qt::WA_OpaquePaintEvent))
            setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    }
    GroundKey groundKey(qreal ratio) const
    {
        GroundKey key;
        // Without a background every picture field keeps its default, so only the colour, the
        // fills, the size and the ratio decide the copy.
        if (m_background) {
            key.picture = m_background->image().cacheKey();
            key.highlightedPicture = m_background->highlightedImage().cacheKey();
            key.highlighted = m_background->isHighlighted();
            key.mode = m_background->contentMode();
        }
        key.color = m_color;
        // A ground brush is recorded only when the widget actually fills with it, so palette edits
        // that are never painted do not invalidate the copy.
        if (m_background && m_background->autoFillBackground())
            key.backgroundGround = m_background->palette().brush(m_background->backgroundRole());
        key.ownFill = autoFillBackground();
        if (key.ownFill)
            key.ownGround = palette().brush(backgroundRole());
        key.size = size();
        key.ratio = ratio;
        return key;
    }
    const QPixmap &ground(qreal ratio)
    {
        const GroundKey key = groundKey(ratio);
        // The screen's own copy is reused while its key matches; the shared entry is consulted
        // only otherwise.
        if (!m_ground.isNull() && key == m_groundKey)
            return m_ground;
        // Screens share one copy while they show the same ground; it goes
        // with the application.
        static QPointer<SharedGround> sharedGround;
        // The QPointer becomes null once the application deletes the holder, and a new holder is
        // then made on the next call.
        if (!sharedGround)
            sharedGround = new SharedGround(QCoreApplication::instance());
        GroundKey &sharedKey = sharedGround->key;
        QPixmap &shared = sharedGround->pixmap;
        // Screens with an equal key reuse one pixmap. A different key redraws and replaces the
        // single shared entry, so screens that alternate between different grounds redraw each
        // time.
        if (shared.isNull() || !(key == sharedKey)) {
            // The physical size is the logical size times the ratio: 375 x 667 at 2.0 gives a 750
            // x 1334 pixmap, and the pixmap's own ratio keeps the painting below in logical
            // coordinates.
            QPixmap ground((QSizeF(key.size) * key.ratio).toSize());
            ground.setDevicePixelRatio(key.ratio);
            // Cleared first because the contents of a new QPixmap are undefined.
            ground.fill(Qt::transparent);
            // The picture as its view paints itself, then this layer as it
            // paints itself, its own ground first.
            if (m_background)
                m_background->render(&ground, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            // The painter opens only after render has finished, so the view draws into the pixmap
            // first and the layer's fills land on top of it.
            QPainter painter(&ground);
            // The layer's own fill goes under its colour, in the same order QWidget paints a
            // background before paintEvent.
            if (key.ownFill)
                painter.fillRect(rect(), key.ownGround);
            painter.fillRect(rect(), m_color);
            painter.end();
            // QPixmap is implicitly shared, so the shared entry and each screen's m_ground refer
            // to the same pixels.
            shared = ground;
            sharedKey = key;
        }
        m_ground = shared;
        m_groundKey = key;
        return m_ground;
    }

    QPointer<ImageView> m_background;
    QColor m_color;
    // This screen's copy and the key it was drawn for; the copy is emptied on hide.
    QPixmap m_ground;
    GroundKey m_groundKey;
};

// The default back button: its image is drawn with the button's image
// insets (top 6, left -45, bottom 6, right 0), so the chevron sits at the
// left edge of the 60-point button.
class BackButton : public QPushButton
{
public:
    explicit BackButton(const QPixmap &image)
        : m_image(image)
    {
        setObjectName(QStringLiteral("leftBarButton"));
        // The fixed 60 x 44 size is what the insets in paintEvent are measured against.
        setFixedSize(60, 44);
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        QPalette pal = palette();
        pal.setColor(QPalette::ButtonText, QColor(255, 127, 0));
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // adjusted(-45, 6, 0, -6) on 60 x 44 gives the area x -45..60, y 6..38, with centre (7.5,
        // 22), so a 12 x 20 chevron is drawn from (1.5, 12).
        const QRectF area = QRectF(rect()).adjusted(-45, 6, 0, -6);
        const QSizeF size = m_image.deviceIndependentSize();
        QPainter p(this);
        // While pressed, the chevron is drawn at 30% opacity.
        if (isDown())
            p.setOpacity(0.3);
        // deviceIndependentSize is used so that a high-DPI pixmap is centred by its size in
        // points, not in pixels.
        p.drawPixmap(QPointF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2), m_image);
    }

private:
    QPixmap m_image;
};

QColor coverColorByDay()
{
    // White at alpha 0.7; the black ground under it keeps the cached copy opaque.
    return QColor::fromRgbF(1, 1, 1, 0.7f);
}

} // namespace

TessioBaseViewController::TessioBaseViewController(QObject *parent)
    : ViewController(parent)
{}

// A button placed in a bar item gets a parent and is deleted with it, so only parentless buttons
// are freed here; a QPointer to a button already gone reads as null.
TessioBaseViewController::~TessioBaseViewController()
{
    // Buttons never handed to a bar item are still ours.
    if (m_leftButton && !m_leftButton->parent())
        delete m_leftButton;
    if (m_rightButton && !m_rightButton->parent())
        delete m_rightButton;
}

void TessioBaseViewController::setLeftButton(QPushButton *button)
{
    // The old button is freed only if it differs from the new one and was never parented, so
    // setting the same button twice keeps it.
    if (m_leftButton && m_leftButton != button && !m_leftButton->parent())
        delete m_leftButton;
    m_leftButton = button;
}

void TessioBaseViewController::setRightButton(QPushButton *button)
{
    if (m_rightButton && m_rightButton != button && !m_rightButton->parent())
        delete m_rightButton;
    m_rightButton = button;
}

// Order matters: the background comes first and is lowered, the bar next, then the empty-state
// view above the background. The theme observer is added last, after the picture and the layer it
// re-skins exist.
void TessioBaseViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (!m_doNotSetBackGroundImage)
        addBackGroundImage();
    if (!m_doNotSetNavi)
        createCustomNavigation();
    addNoContentView();
    // Every loaded screen re-skins on this notification, whether it is shown or not.
    NotificationCenter::defaultCenter().addObserver(this, TQChangeThemeNotification, QVariant(),
                                                    [this](const Notification &n) { themeChanged(&n); });
}

void TessioBaseViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Each appearance shows the bar again without animation, whatever the previous screen left.
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    setStatusBar();
}

void TessioBaseViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Out of its stack, or on a window that closes (the app ends): either
    // way the reader leaves the screen for good.
    NavigationController *nav = navigationController();
    const Window *window = Window::windowOf(viewIfLoaded());
    // A screen only covered by a pushed one is still in viewControllers, so the hook does not run
    // then; once popped it is no longer listed, and the hook runs.
    if (!nav || !nav->viewControllers().contains(this) || (window && window->isClosing()))
        doWhenDisapper();
}

void TessioBaseViewController::addBackGroundImage()
{
    // Sized to the main screen, not to the view, and placed at the view's origin.
    const QSize screen = Window::mainScreenSize();
    auto *background = new ImageView(view());
    background->setObjectName(QStringLiteral("baseBackGroundImageView"));
    background->setGeometry(0, 0, screen.width(), screen.height());
    QPalette pal = background->palette();
    // This black fill is the opaque ground that lets the cover layer paint its cached copy.
    pal.setColor(QPalette::Window, Qt::black);
    background->setPalette(pal);
    background->setAutoFillBackground(true);
    m_baseBackGroundImageView = background;
    background->show();
    // Lowered below every sibling so the screen's later subviews draw over it.
    background->lower();

    auto *cover = new CoverLayer(background);
    cover->setObjectName(QStringLiteral("baseBackGroundCover"));
    cover->setColor(coverColorByDay());
    cover->setGeometry(background->rect());
    m_backGroundCover = cover;

    // Called directly with null to apply the current theme; this also sets the status bar and the
    // bar image and posts the after-theme notification.
    themeChanged(nullptr);
}

void TessioBaseViewController::prefetchImages()
{
    // Only the day theme uses these package images, so nothing is decoded at night.
    if (BSThemeManager::shareThemeManager()->themeId().toInt() == 0)
        Images::prefetch({QString::fromLatin1(BackGroundImageName), QString::fromLatin1(NoContentImageName)});
}

QColor TessioBaseViewController::baseBackGroundCoverColor() const
{
    // static_cast holds because this member is set only to a CoverLayer; a null QPointer gives an
    // invalid QColor.
    auto *cover = static_cast<CoverLayer *>(m_backGroundCover.data());
    return cover ? cover->color() : QColor();
}

void TessioBaseViewController::setBaseBackGroundCoverColor(const QColor &color)
{
    if (auto *cover = static_cast<CoverLayer *>(m_backGroundCover.data()))
        cover->setColor(color);
}

void TessioBaseViewController::themeChanged(const Notification *notification)
{
    Q_UNUSED(notification)
    const int theme = BSThemeManager::shareThemeManager()->themeId().toInt();
    auto *cover = static_cast<CoverLayer *>(m_backGroundCover.data());
    // Other theme ids leave the picture and the layer unchanged, but the status bar and the bar
    // image below are still refreshed.
    if (theme == 0) {
        setDayImageWhenReady(m_baseBackGroundImageView, QString::fromLatin1(BackGroundImageName));
        if (cover)
            cover->setColor(coverColorByDay());
    } else if (theme == 1) {
        // Night clears the picture, so only the black ground and the themed list colour show.
        if (m_baseBackGroundImageView)
            m_baseBackGroundImageView->setImage(QImage());
        if (cover)
            cover->setColor(BSThemeManager::getColorWithColorUse(HomePage_list_bg));
    }
    setStatusBar();
    setNaviImage();
    // Posted after the re-skin so observers see the new colours; each loaded screen posts it once
    // per theme change.
    NotificationCenter::defaultCenter().post(TQOperationAfterThemeChanged);
}

void TessioBaseViewController::setStatusBar()
{
    Window::setStatusBarStyle(StatusBarStyle::LightContent);
}

namespace {

// A bar image over the bar and the status bar behind it.
void setBarImage(NavigationController *nav, const QPixmap &image)
{
    NavigationBar *bar = nav->navigationBar();
    // A bar that has not been laid out yet may have width 0, so the screen width is used instead.
    const int width = bar->width() > 0 ? bar->width() : Window::mainScreenSize().width();
    // The height is the bar plus the status bar, so the image also fills the area behind the
    // status bar.
    bar->setBackgroundImage(Drawing::scaleToSize(image, QSizeF(width, NavigationBar::Height + Window::StatusBarHeight)),
                            BarMetrics::Default);
}

} // namespace

void TessioBaseViewController::setNaviImage()
{
    if (NavigationController *nav = navigationController())
        setBarImage(nav, BSThemeManager::themeImageNamed(QStringLiteral("HomePage_nav_bg")));
}

void TessioBaseViewController::createCustomNavigation()
{
    setNaviImage();
    setEdgesForExtendedLayout(RectEdgeAll);
    setExtendedLayoutIncludesOpaqueBars(false);
    setAutomaticallyAdjustsScrollViewInsets(true);
    NavigationController *nav = navigationController();
    if (nav) {
        nav->navigationBar()->setTranslucent(true);
        QFont font;
        font.setPixelSize(18);
        font.setBold(true);
        nav->navigationBar()->setTitleTextAttributes({BSThemeManager::getColorWithColorUse(Nav_title_textColor), font});
    }

    if (m_leftButton) {
        // A custom left button gets no click wiring here; only the default one calls
        // clickLeftButton.
        navigationItem()->setLeftBarButtonItem(new BarButtonItem(m_leftButton));
    } else {
        auto *back = new BackButton(getLeftImage());
        // The connection has this screen as context, so it ends if the screen is destroyed first.
        QObject::connect(back, &QPushButton::clicked, this, [this, back] { clickLeftButton(back); });
        navigationItem()->setLeftBarButtonItem(new BarButtonItem(back));
    }
    if (m_rightButton)
        navigationItem()->setRightBarButtonItem(new BarButtonItem(m_rightButton));
}

void TessioBaseViewController::addNoContentView()
{
    QWidget *root = view();
    const QSize screen = Window::mainScreenSize();
    const int w = screen.width();
    const int h = screen.height();
    QPalette pal = root->palette();
    pal.setColor(QPalette::Window, Qt::white);
    // The view gets an opaque white fill; where the background image is added, it covers this
    // fill.
    root->setPalette(pal);
    root->setAutoFillBackground(true);

    auto *container = new QWidget(root);
    container->setObjectName(QStringLiteral("noContentView"));
    const QPoint viewCentre(root->width() / 2, root->height() / 2);
    // Screen-wide, 100 shorter than the screen, centred on the view's centre. For a 375 x 667 view
    // and screen, viewCentre is (187, 333) and the container is at (0, 50), 375 x 567.
    container->setGeometry(viewCentre.x() - w / 2, viewCentre.y() - (h - 100) / 2, w, h - 100);
    new TapGestureRecognizer(container, [this](GestureRecognizer *) { clickWhenNoData(); });
    m_noContentView = container;

    // The container's centre in the screen view's coordinates, used inside
    // the container as the screens have always placed it.
    const QPoint containerCentre = container->geometry().topLeft() + QPoint(w / 2, (h - 100) / 2);
    auto *image = new ImageView(container);
    image->setObjectName(QStringLiteral("noContentImage"));
    image->setContentMode(ImageView::ContentMode::Center);
    if (BSThemeManager::shareThemeManager()->themeId().toInt() == 0)
        setDayImageWhenReady(image, QString::fromLatin1(NoContentImageName));
    else
        image->setImage(BSThemeManager::themeImageNamed(QString::fromLatin1(NoContentImageName)).toImage());
    // 225 x 260, centred horizontally on that point and 50 above it: with the point at (187, 333)
    // the image covers x 75..300, y 153..413.
    image->setGeometry(containerCentre.x() - 225 / 2, containerCentre.y() - 50 - 260 / 2, 225, 260);
    m_noContentImage = image;

    auto *title = new Label(QStringLiteral("没有数据"), container);
    title->setObjectName(QStringLiteral("noContentTitle"));
    QFont font = title->font();
    font.setPixelSize(15);
    title->setFont(font);
    QPalette titlePal = title->palette();
    titlePal.setColor(QPalette::WindowText, Qt::gray);
    title->setPalette(titlePal);
    title->setAlignment(Qt::AlignCenter);
    // bottom() is y + height - 1 (412 in the example), so the 100 x 20 label starts at 413, just
    // under the image.
    title->setGeometry(containerCentre.x() - 50, image->geometry().bottom() + 1, 100, 20);
    title->hide();
    m_noContentTitle = title;

    // Hidden until showNoContentView.
    container->hide();
}

void TessioBaseViewController::showNoContentView()
{
    if (m_noContentView)
        m_noContentView->show();
}

void TessioBaseViewController::hidenNOContentView()
{
    if (m_noContentView)
        m_noContentView->hide();
}

namespace {

void centreOn(QWidget *widget, QWidget *on)
{
    widget->move(on->width() / 2 - widget->width() / 2, on->height() / 2 - widget->height() / 2);
}

} // namespace

void TessioBaseViewController::showHUDWith(int type, const QString &title, double afterTime)
{
    // An empty DismissBlock, which the overload it calls does not set on the HUD.
    showHUDWith(type, title, afterTime, DismissBlock());
}

void TessioBaseViewController::showHUDWith(int type, const QString &title, double afterTime, DismissBlock dismissBlock)
{
    auto *hud = MRVTQCustomHUD::loadFromNib();
    hud->setType(type);
    hud->setDismissAfterWithTime(afterTime);
    // Centred on the screen's view using the HUD's size as loaded.
    centreOn(hud, view());
    hud->setTitleStr(title);
    if (dismissBlock)
        hud->setDismissBlock(std::move(dismissBlock));
    hud->showInView(view());
}

void TessioBaseViewController::showHUDWith(int type, const QString &title)
{
    showHUDWith(type, title, 0.0);
}

void TessioBaseViewController::showHUDWith(int type, const QString &title, bool shade, QWidget *host,
                                           DismissBlock dismissBlock)
{
    auto *hud = MRVTQCustomHUD::loadFromNib();
    hud->setType(type);
    // The HUD is centred against the screen's view even when it is shown in another host.
    centreOn(hud, view());
    hud->setTitleStr(title);
    hud->setIsWithShade(shade);
    hud->setDismissBlock(std::move(dismissBlock));
    hud->showInView(host ? host : view());
}

void TessioBaseViewController::showHUDWith(int, const QString &, const QPixmap &, bool, int, bool, QWidget *) {}

void TessioBaseViewController::hidenHUDWith(bool) {}

void TessioBaseViewController::showActicity()
{
    // Created once, centred at creation, and after that only shown and hidden, so later resizes of
    // the view do not move it.
    if (!m_activity) {
        auto *activity = new MRVTQCustomActivityIndicatorView(view());
        activity->setObjectName(QStringLiteral("activityIndicator"));
        centreOn(activity, view());
        m_activity = activity;
    }
    m_activity->show();
}

void TessioBaseViewController::hidenActivity()
{
    if (m_activity)
        m_activity->hide();
}

void TessioBaseViewController::showAddIntegralWithScore(long score)
{
    auto *toast = MRCustomHUD::loadFromNib();
    toast->showHUDInView(view(), 0, QStringLiteral("积分+%1").arg(score), 1);
}

QPixmap TessioBaseViewController::getLeftImage() const
{
    const double scale = Drawing::screenScale();
    // 12 x 20 points times the scale, rounded: at 3.0 a 36 x 60 pixmap.
    QPixmap image(QSize(qRound(12 * scale), qRound(20 * scale)));
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5));
    // From the top right to the middle of the left edge and back to the bottom right, giving a
    // left-pointing chevron.
    const QPointF chevron[] = {{12, 0}, {0, 10}, {12, 20}};
    p.drawPolyline(chevron, 3);
    p.end();
    return image;
}

void TessioBaseViewController::clickLeftButton(QObject *sender)
{
    Q_UNUSED(sender)
    NavigationController *nav = navigationController();
    // With fewer than two screens there is nothing to pop back to, so the screen dismisses
    // instead.
    if (!nav || nav->viewControllers().size() < 2)
        dismiss(true);
    else
        nav->popViewController(true);
}
