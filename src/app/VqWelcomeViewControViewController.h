#pragma once

#include "platform/widgets/AlertView.h"
#include "platform/widgets/NavigationController.h"
#include "ui/base/TessioBaseViewController.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>

class ImageView;
class QLabel;

// The date of today and its lunar date, at the foot of the start screen.
class DateShowView : public QWidget
{
    Q_OBJECT
public:
    static DateShowView *loadFromNib();

    QLabel *calendarLabel() const { return m_calendarLabel; }
    QLabel *chineseCalendar() const { return m_chineseCalendar; }

    // Sets the two lines for the first frame on a worker (see PreparedText),
    // where the lunar date is worked out first.
    static void prepare(const QString &calendar, std::function<QString()> makeChineseCalendar);

private:
    explicit DateShowView(QWidget *parent = nullptr);
    QPointer<QLabel> m_calendarLabel;
    QPointer<QLabel> m_chineseCalendar;
};

// The start screen of every launch without a push message: the start picture
// cached at the previous launch with the date, the store's tables, the version
// check and the next start picture; then the home tree, presented over it.
class VqWelcomeViewControViewController : public TessioBaseViewController, public AlertViewDelegate
{
    Q_OBJECT
public:
    static constexpr const char *StartImgUrlKey = "startImgUrl";
    static constexpr const char *StartImgIndexKey = "imgUrlIndex";
    static constexpr const char *VersionCheckDateKey = "TESSIO_DEFAULT_STORED_VERSION_CHECK_DATE";

    explicit VqWelcomeViewControViewController(QObject *parent = nullptr);

    ImageView *backgroundImageView() const { return m_backgroundImageView; }
    ImageView *logoImageView() const { return m_logoImageView; }
    DateShowView *dateShowView() const { return m_dateShowView; }
    NavigationController *centerNav() const { return m_centerNav; }

    void goDrawer();
    void alertView(AlertView *alertView, int buttonIndex) override;

    static QString getWeekStr(int weekday);
    static QString getChineseCalendarWithDate(const QDateTime &date);
    static QString getSystemStartImg(int screenHeight);
    static int getStartImgIndex();
    // Starts decoding the start screen's hold picture for a screen of this
    // size and working out today's lunar date on worker threads, so that both
    // are ready when the screen loads.
    static void prepareStartScreen(QSize screen);
    // Starts decoding the hold picture only; this may come before the
    // application object exists.
    static void prefetchHoldPicture(QSize screen);
    // Seconds until the home tree is presented: 4 with a start image, 2 without.
    double homeDelay() const { return m_homeDelay; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void buildStartPageView();
    void getStartImg();
    void requestNextStartImg(int index, const QString &key);
    void checkUpdate();
    void showCachedStartImage(bool removeAfterShowing);
    void scheduleHome(double seconds);

    QPointer<ImageView> m_holdImageView;
    QPointer<ImageView> m_backgroundImageView;
    QPointer<ImageView> m_logoImageView;
    QPointer<DateShowView> m_dateShowView;
    QPointer<NavigationController> m_centerNav;
    double m_homeDelay = 0;
    bool m_homeScheduled = false;
};
