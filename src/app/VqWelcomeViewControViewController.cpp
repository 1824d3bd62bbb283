/*
 * Runs the start screen: a full-screen hold picture, two date lines, and the start picture cached
 * at the last launch, which fades in above them. The home tree is presented after a delay of 2 or
 * 4 seconds. While the screen is up, the next picture's address is requested after the first
 * frame, and the version check runs on appear. The lunar line is slow to work out.
 * prepareStartScreen, run before the view loads, puts a future for today's lunar text in a
 * mutex-guarded static, and lunarDateToday takes it exactly once. Without it, or on another day,
 * the text is worked out on the calling thread.
 */
#include "app/VqWelcomeViewControViewController.h"

#include "app/AppDelegate.h"
#include "net/CheckVersionHelper.h"
#include "net/TessioBaseDataController.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/services/OutsideLinks.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Overlay.h"
#include "platform/widgets/PreparedText.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "store/VqDBManager.h"
#include "util/JsonFields.h"

#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QTimeZone>

#include <unicode/calendar.h>
#include <unicode/locid.h>

#include <future>
#include <memory>
#include <utility>

LANYU_REGISTER_SCENE(VqWelcomeViewControViewController)

namespace {
// These tags tell alertView which of the two update alerts answered.
constexpr int UpdateForcedTag = 1;
constexpr int UpdateOptionalTag = 2;
constexpr int DateFontPixelSize = 13;
constexpr QSize DateLineSize(147, 20);
constexpr Qt::Alignment DateAlignment = Qt::AlignRight | Qt::AlignVCenter;

// White 13-pixel text; set through palette and font, since a style sheet
// costs the start screen a style of its own.
QFont dateFont()
{
    // Starts from the application's QLabel font, so only the pixel size differs from other labels.
    QFont font = QApplication::font("QLabel");
    font.setPixelSize(DateFontPixelSize);
    return font;
}

// Worked numbers: Sunday is 7 in Qt, and 7 % 7 + 1 = 1 gives "日". Monday is 1, and 1 % 7 + 1 = 2
// gives "一".
QString calendarText(QDate day)
{
    // Qt counts Monday as 1; the week names count Sunday as 1.
    return QStringLiteral("%1年%2月%3日周%4")
        .arg(day.year())
        .arg(day.month())
        .arg(day.day())
        .arg(VqWelcomeViewControViewController::getWeekStr(day.dayOfWeek() % 7 + 1));
}

// Takes a year of the 60-year cycle, numbered 1 to 60; anything else gives an empty string. Stem
// and branch advance together: year 1 is stems[0] + branches[0], and year 60 is i = 59, so
// stems[9] + branches[11].
QString cycleYearName(int cycleYear)
{
    static const QStringList stems{
        QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("戊"),
        QStringLiteral("己"), QStringLiteral("庚"), QStringLiteral("辛"), QStringLiteral("壬"), QStringLiteral("癸")};
    static const QStringList branches{QStringLiteral("子"), QStringLiteral("丑"), QStringLiteral("寅"),
                                      QStringLiteral("卯"), QStringLiteral("辰"), QStringLiteral("巳"),
                                      QStringLiteral("午"), QStringLiteral("未"), QStringLiteral("申"),
                                      QStringLiteral("酉"), QStringLiteral("戌"), QStringLiteral("亥")};
    const int i = cycleYear - 1;
    if (i < 0 || i >= 60)
        return QString();
    return stems[i % 10] + branches[i % 12];
}

// Days 1 to 9 get "初" and a digit, and 10 is "初十". Days 11 to 19 get "十" and a digit, so 15 is
// digits[4]. Day 20 is "二十", days 21 to 29 get "廿" and a digit, and 30 is "三十". Days outside 1 to
// 30 give an empty string.
QString lunarDayName(int day)
{
    static const QStringList digits{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                    QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                    QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九")};
    if (day < 1 || day > 30)
        return QString();
    if (day <= 10)
        return QStringLiteral("初") + (day == 10 ? QStringLiteral("十") : digits[day - 1]);
    if (day < 20)
        return QStringLiteral("十") + digits[day - 11];
    if (day == 20)
        return QStringLiteral("二十");
    if (day < 30)
        return QStringLiteral("廿") + digits[day - 21];
    return QStringLiteral("三十");
}
// Today's lunar date worked out ahead on a worker (the Chinese calendar is
// slow to set up), for the day it was worked out for.
struct PreparedLunarDate
{
    // Guards day and text, which prepareStartScreen writes and lunarDateToday reads, possibly on
    // different threads.
    QMutex mutex;
    // A default QDate is null and matches no real date, so nothing is taken before a prepare.
    QDate day;
    // Filled by the promise the worker sets in prepareStartScreen.
    std::shared_future<QString> text;
};

PreparedLunarDate &preparedLunarDate()
{
    // A function-local static, built on first use; its initialisation is thread-safe.
    static PreparedLunarDate prepared;
    return prepared;
}

QString lunarDateToday()
{
    const QDateTime now = Clock::now();
    std::shared_future<QString> ready;
    {
        PreparedLunarDate &prepared = preparedLunarDate();
        QMutexLocker lock(&prepared.mutex);
        // The text is taken only if it was prepared for today's date. std::exchange leaves an
        // empty future, so a second call, or one after midnight, works the text out again.
        if (prepared.day == now.date())
            ready = std::exchange(prepared.text, {});
    }
    // get() blocks until the worker has set the value, if it is still running.
    return ready.valid() ? ready.get() : VqWelcomeViewControViewController::getChineseCalendarWithDate(now);
}
} // namespace

DateShowView::DateShowView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DateShowView"));
    m_calendarLabel = new PreparedTextLabel(this);
    m_calendarLabel->setObjectName(QStringLiteral("calendarLabel"));
    m_chineseCalendar = new PreparedTextLabel(this);
    m_chineseCalendar->setObjectName(QStringLiteral("chineseCalendar"));
    // Both labels get the same alignment, white text and 13-pixel font.
    for (QLabel *label : {m_calendarLabel.data(), m_chineseCalendar.data()}) {
        label->setAlignment(DateAlignment);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(pal);
        label->setFont(dateFont());
    }
    // The lines are stacked: the calendar line at y 0, the lunar line at y 20, each 147×20.
    // Together they fill the 147×40 frame set in buildStartPageView.
    m_calendarLabel->setGeometry(QRect(QPoint(0, 0), DateLineSize));
    m_chineseCalendar->setGeometry(QRect(QPoint(0, DateLineSize.height()), DateLineSize));
}

void DateShowView::prepare(const QString &calendar, std::function<QString()> makeChineseCalendar)
{
    const QFont font = dateFont();
    // The lunar line's setting carries no text; its text comes from makeChineseCalendar, paired
    // with it below.
    TextSetting lunar = PreparedTextLabel::settingFor(QString(), font, Qt::white, DateLineSize, DateAlignment);
    PreparedText::prepare({{lunar, std::move(makeChineseCalendar)},
                           PreparedTextLabel::settingFor(calendar, font, Qt::white, DateLineSize, DateAlignment)});
}

DateShowView *DateShowView::loadFromNib()
{
    // Created without a parent; buildStartPageView gives it one.
    return new DateShowView;
}

VqWelcomeViewControViewController::VqWelcomeViewControViewController(QObject *parent)
    : TessioBaseViewController(parent)
{
    setDoNotSetNavi(true);
    // The hold picture covers the whole screen: the base background would
    // only be drawn under it.
    setDoNotSetBackGroundImage(!getSystemStartImg(Window::mainScreenSize().height()).isEmpty());
}

void VqWelcomeViewControViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    // The two picture views of the scene.
    m_backgroundImageView = new ImageView(view());
    m_backgroundImageView->setObjectName(QStringLiteral("backgroundImageView"));
    m_logoImageView = new ImageView(view());
    m_logoImageView->setObjectName(QStringLiteral("logoImageView"));
    m_logoImageView->hide(); // only fills the image cache for the next start
    // Stays hidden unless showCachedStartImage finds a cached picture and fades it in.
    m_backgroundImageView->hide();
    setTitle(QStringLiteral("开始"));
    // Must follow the creation of the two views above, since the build places and raises the
    // background view. getStartImg then fills that view.
    buildStartPageView();
    getStartImg();
}

void VqWelcomeViewControViewController::buildStartPageView()
{
    const QSize screen = Window::mainScreenSize();
    const int w = screen.width();
    const int h = screen.height();
    QWidget *root = view();

    // Created first, so it is the lowest layer and holds the whole screen.
    m_holdImageView = new ImageView(root);
    m_holdImageView->setObjectName(QStringLiteral("holdImageView"));
    m_holdImageView->setGeometry(0, 0, w, h);
    m_holdImageView->show();

    // The view is the full width and 1.5 times as high: w = 375 gives qRound(562.5) = 563.
    m_backgroundImageView->setGeometry(0, 0, w, qRound(1.5 * w));
    m_backgroundImageView->raise();

    m_dateShowView = DateShowView::loadFromNib();
    m_dateShowView->setParent(root);
    m_dateShowView->calendarLabel()->setText(calendarText(Clock::today()));
    // Uses the prepared lunar text if prepareStartScreen ran today; otherwise it blocks here while
    // ICU works it out.
    m_dateShowView->chineseCalendar()->setText(lunarDateToday());
    // At height 480 the date lines are hidden but still filled.
    if (h == 480) {
        m_dateShowView->hide();
    } else {
        // Worked numbers: at h = 568 and w = 320, y = 568 − (88 + 40) / 2 = 504 and x = 170. At h
        // = 667 and w = 375, y = 667 − (103.125 + 44) / 2 ≈ 593.44, which is truncated to 593, and
        // x = 205.
        int x = w - 150;
        double y = h - (0.275 * w + 40) / 2;
        if (h == 667) {
            x = w - 170;
            y = h - (0.275 * w + 44) / 2;
        } else if (h == 736) {
            x = w - 180;
            y = h - (0.275 * w + 50) / 2;
        }
        m_dateShowView->setGeometry(x, int(y), 147, 40);
        m_dateShowView->show();
    }
    // Keeps the date above the background view, which was raised just before.
    m_dateShowView->raise();

    // Only the four heights listed in getSystemStartImg have a hold picture; on others the hold
    // view stays empty.
    if (!getSystemStartImg(h).isEmpty())
        m_holdImageView->setImage(Images::imageNamed(getSystemStartImg(h)));
}

void VqWelcomeViewControViewController::prefetchHoldPicture(QSize screen)
{
    const QString hold = getSystemStartImg(screen.height());
    if (!hold.isEmpty())
        Images::prefetch({hold});
}

void VqWelcomeViewControViewController::prepareStartScreen(QSize screen)
{
    prefetchHoldPicture(screen);
    const QDateTime now = Clock::now();
    // Shared, so the promise outlives this call while the worker's lambda holds it.
    auto lunar = std::make_shared<std::promise<QString>>();
    {
        PreparedLunarDate &prepared = preparedLunarDate();
        QMutexLocker lock(&prepared.mutex);
        // The day and future are published before the work is handed over, so a load that starts
        // at once still finds them.
        prepared.day = now.date();
        prepared.text = lunar->get_future().share();
    }
    // The lunar date is worked out first on the thread that then sets it.
    DateShowView::prepare(calendarText(now.date()), [lunar, now] {
        // Uses the captured now, so the text belongs to the same date stored in prepared.day.
        QString text = getChineseCalendarWithDate(now);
        lunar->set_value(text);
        return text;
    });
}

QString VqWelcomeViewControViewController::getWeekStr(int weekday)
{
    static const QStringList names{QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"),
                                   QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                                   QStringLiteral("六")};
    // 1 gives "日" (Sunday) and 7 gives "六"; anything else gives an empty string.
    return weekday >= 1 && weekday <= 7 ? names[weekday - 1] : QString();
}

QString VqWelcomeViewControViewController::getChineseCalendarWithDate(const QDateTime &date)
{
    static const QStringList months{QStringLiteral("正月"), QStringLiteral("二月"), QStringLiteral("三月"),
                                    QStringLiteral("四月"), QStringLiteral("五月"), QStringLiteral("六月"),
                                    QStringLiteral("七月"), QStringLiteral("八月"), QStringLiteral("九月"),
                                    QStringLiteral("十月"), QStringLiteral("冬月"), QStringLiteral("腊月")};
    UErrorCode status = U_ZERO_ERROR;
    // A new ICU calendar each call; unique_ptr frees it on every return.
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::Locale("zh_CN@calendar=chinese"), status));
    if (U_FAILURE(status) || !calendar)
        return QString();
    // The local wall-clock day decides, as the Gregorian date shown beside it.
    const QDateTime local = date.toLocalTime();
    // The local wall-clock time is re-labelled as UTC and the calendar is set to UTC. ICU then
    // sees the same day and time whatever its default zone, so 00:30 local stays on that local
    // day.
    const QDateTime asUtc(local.date(), local.time(), QTimeZone::utc());
    // adoptTimeZone takes ownership of the created zone.
    calendar->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    calendar->setTime(UDate(asUtc.toMSecsSinceEpoch()), status);
    // In ICU's Chinese calendar the year field counts within the 60-year cycle, which is the range
    // cycleYearName accepts.
    const int year = calendar->get(UCAL_YEAR, status);
    const int month = calendar->get(UCAL_MONTH, status) + 1; // a leap month has its number
    const int day = calendar->get(UCAL_DATE, status);
    // A status error from any of the three reads gives an empty string, as does a month outside 1
    // to 12.
    if (U_FAILURE(status) || month < 1 || month > 12)
        return QString();
    // Worked numbers: cycle year 41 is i = 40, so stems[0] + branches[4]. An out-of-range year or
    // day leaves that part of the text empty.
    return QStringLiteral("农历%1年%2%3").arg(cycleYearName(year), months[month - 1], lunarDayName(day));
}

QString VqWelcomeViewControViewController::getSystemStartImg(int screenHeight)
{
    // Other heights give an empty name. That keeps the base background (see the constructor) and
    // skips the hold picture and its prefetch.
    switch (screenHeight) {
    case 480:
        return QStringLiteral("start_img_35");
    case 568:
        return QStringLiteral("start_img_40");
    case 667:
        return QStringLiteral("start_img_47");
    case 736:
        return QStringLiteral("start_img_55");
    default:
        return QString();
    }
}

int VqWelcomeViewControViewController::getStartImgIndex()
{
    UserDefaults &defaults = UserDefaults::standard();
    const QString key = QString::fromLatin1(StartImgIndexKey);
    const qint64 stored = defaults.integerForKey(key);
    // Counts up and wraps: a stored 999 becomes 1000, then 1000 becomes 0. A negative or missing
    // value becomes 1, so stored values stay in 0 to 1000.
    const int next = stored <= 999 ? int(qMax<qint64>(stored, 0)) + 1 : 0;
    defaults.setInteger(next, key);
    defaults.synchronize();
    return next;
}

namespace {
int networkStatus()
{
    AppDelegate *app = AppDelegate::shared();
    NetworkMonitor *reach = app ? app->reach() : nullptr;
    // With no app delegate or monitor, the network counts as reachable over WiFi, so the requests
    // still go out.
    return reach ? int(reach->currentStatus()) : int(NetworkMonitor::ReachableViaWiFi);
}
} // namespace

void VqWelcomeViewControViewController::getStartImg()
{
    // Offline, no new address is requested, and the cached picture is kept for the next launch.
    const bool online = networkStatus() != NetworkMonitor::NotReachable;
    const QString key = QString::fromLatin1(StartImgUrlKey);
    if (online) {
        // Counting (which writes the defaults to disk) and setting up the
        // network for a first request cost milliseconds the first frame need
        // not wait for.
        Window::afterLaunchFrame(this, [this, key] {
            getStartImgIndex();
            // Reads back the value getStartImgIndex just stored, rather than using its return.
            requestNextStartImg(int(UserDefaults::standard().integerForKey(QString::fromLatin1(StartImgIndexKey))),
                                key);
        });
    }
    // Runs at once, not after the first frame. A cached picture is removed after showing only when
    // a replacement is being fetched.
    showCachedStartImage(online);
}

void VqWelcomeViewControViewController::requestNextStartImg(int index, const QString &key)
{
    // Parented to this screen; the reply deletes it if it still exists.
    auto *data = new TessioBaseDataController(this);
    // The reply may come after the start screen is gone, so it checks self before touching the
    // view.
    QPointer<VqWelcomeViewControViewController> self(this);
    data->sendHttpRequestWithMsgCode(
        1185, {{QStringLiteral("body"), QJsonObject{{QStringLiteral("index"), index}}}},
        [self, data = QPointer<TessioBaseDataController>(data), key](const QJsonValue &result, const QString &error) {
            // The controller goes with the start screen; the answer can come after both.
            if (data)
                data->deleteLater();
            if (!error.isEmpty())
                return;
            // On an error the stored address is left as it was.
            const QString url = JsonFields::text(result.toObject().value(QStringLiteral("imageUrl")));
            // While the screen exists, the hidden logo view loads the picture into the image
            // cache. Otherwise the shared loader does it with a completion that does nothing.
            if (self && !url.isEmpty())
                self->m_logoImageView->setImageWithURL(QUrl(url));
            else if (!url.isEmpty())
                ImageLoader::shared()->load(QUrl(url), nullptr, [](const QImage &, bool) {});
            UserDefaults &defaults = UserDefaults::standard();
            // An empty address clears the key, so the next launch shows no picture and goes home
            // after 2 seconds.
            defaults.setObject(url.isEmpty() ? QVariant() : QVariant(url), key);
            defaults.synchronize();
        });
}

void VqWelcomeViewControViewController::showCachedStartImage(bool removeAfterShowing)
{
    // The address stored by the previous launch's request.
    const QString address = UserDefaults::standard().stringForKey(QString::fromLatin1(StartImgUrlKey));
    const QUrl url(address);
    ImageLoader *loader = ImageLoader::shared();
    // Counts as cached only if the loader's file for that URL exists on disk; otherwise the screen
    // goes home after 2 seconds with no fade.
    const bool cached =
        !address.isEmpty() && QFile::exists(loader->diskDirectory() + QLatin1Char('/') + ImageLoader::fileNameFor(url));
    if (!cached) {
        scheduleHome(2.0);
        return;
    }
    QPointer<ImageView> background = m_backgroundImageView;
    m_backgroundImageView->setImageWithURL(
        url, QImage(), [removeAfterShowing, background](const QImage &image, const QUrl &shown) {
            // Removes the picture only once it has actually loaded, and only when online.
            if (removeAfterShowing && !image.isNull())
                ImageLoader::shared()->removeImage(shown); // a start picture shows once
        });
    // Starts fully transparent and fades to opaque over 1.2 s; home follows at 4 s.
    Animation::setAlpha(m_backgroundImageView, 0);
    m_backgroundImageView->show();
    Animation::Change fade;
    fade.view = m_backgroundImageView;
    fade.alpha = 1.0;
    Animation::animate(1.2, Animation::Curve::Linear, {fade});
    scheduleHome(4.0);
}

void VqWelcomeViewControViewController::scheduleHome(double seconds)
{
    // The value homeDelay() reports.
    m_homeDelay = seconds;
    // goDrawer ignores this timer if home was already presented.
    Dispatch::after(seconds, this, [this] { goDrawer(); });
}

void VqWelcomeViewControViewController::viewDidAppear(bool animated)
{
    TessioBaseViewController::viewDidAppear(animated);
    // Runs on every appearance of the start screen.
    VqDBManager::defaultDBManager()->createDB();
    // The version check is skipped when the network is unreachable.
    if (networkStatus() != NetworkMonitor::NotReachable)
        checkUpdate();
}

void VqWelcomeViewControViewController::checkUpdate()
{
    QPointer<VqWelcomeViewControViewController> self(this);
    CheckVersionHelper::checkVersion(this, [self](const QJsonValue &result, const QString &error) {
        const QJsonObject body = result.toObject();
        // Nothing is shown if the screen is gone, the request failed, or updateRet is false.
        if (!self || !error.isEmpty() || !JsonFields::flag(body.value(QStringLiteral("updateRet"))))
            return;
        const QString desc = JsonFields::text(body.value(QStringLiteral("desc")));
        const QString dateKey = QString::fromLatin1(VersionCheckDateKey);
        UserDefaults &defaults = UserDefaults::standard();
        AlertView *alert = nullptr;
        // A forced update gets one button, and its alert is not limited by the 24-hour rule.
        if (JsonFields::flag(body.value(QStringLiteral("force")))) {
            alert = new AlertView(QStringLiteral("版本更新"), desc, self, QStringLiteral("更新"));
            alert->setTag(UpdateForcedTag);
        } else {
            const QDateTime last = defaults.dateForKey(dateKey);
            // An optional update shows at most once in 24 hours. A check 10 hours after the last
            // gives 36000 < 86400, so no alert. A date never stored is invalid, so the alert
            // shows.
            if (last.isValid() && last.secsTo(Clock::now()) < 24 * 3600)
                return;
            // The date is stored before the alert shows, so ignoring the alert still counts as
            // shown.
            defaults.setObject(Clock::now(), dateKey);
            defaults.synchronize();
            alert =
                new AlertView(QStringLiteral("版本更新"), desc, self, QStringLiteral("忽略"), {QStringLiteral("更新")});
            alert->setTag(UpdateOptionalTag);
        }
        alert->show();
    });
}

void VqWelcomeViewControViewController::alertView(AlertView *alertView, int buttonIndex)
{
    const QUrl store(Settings::shared().string(Settings::AppStoreUrl));
    // A forced alert acts on any button: it stamps the check date, opens the store page and quits.
    if (alertView->tag() == UpdateForcedTag) {
        UserDefaults::standard().setObject(Clock::now(), QString::fromLatin1(VersionCheckDateKey));
        UserDefaults::standard().synchronize();
        OutsideLinks::shared()->openUrl(store);
        // The outdated version cannot go on: the app ends in order.
        QCoreApplication::quit();
    } else if (alertView->tag() == UpdateOptionalTag && buttonIndex == 1) {
        OutsideLinks::shared()->openUrl(store);
    }
}

void VqWelcomeViewControViewController::goDrawer()
{
    // The flag is set only after the tree is built, so a failed build leaves it false and a later
    // call can try again.
    if (m_homeScheduled)
        return;
    Window *window = Window::windowOf(view());
    // A snapshot of the window's children, used below to find the widgets the tree adds.
    const QObjectList before = window ? window->children() : QObjectList();
    NavigationController *center = nullptr;
    ViewController *tree = AppDelegate::buildHomeTree(&center);
    if (!tree)
        return; // a missing scene was logged; the start screen stays
    m_homeScheduled = true;
    // buildHomeTree reports the centre navigation controller through its out-parameter.
    m_centerNav = center;
    present(tree, true, [] {
        if (AppDelegate *app = AppDelegate::shared())
            app->homeTreeShown();
    });
    // What the tree put on the window as it loaded (the home's guide and
    // night veil) covers the tree, as it does when the tree is the root.
    if (window) {
        for (QObject *child : window->children()) {
            auto *cover = qobject_cast<QWidget *>(child);
            // Every new widget except the tree's own view is raised above the tree.
            if (cover && !before.contains(child) && cover != tree->viewIfLoaded())
                cover->raise();
        }
        // Alerts and the status bar stay above everything, as ever.
        for (QObject *child : window->children()) {
            // Overlays, then the status bar, are raised last so they end on top.
            if (auto *overlay = qobject_cast<Overlay *>(child))
                overlay->raise();
        }
        if (QWidget *bar = window->statusBar())
            bar->raise();
    }
}
