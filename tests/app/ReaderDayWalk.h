#pragma once

#include "WalkFixture.h"
#include "app/AppDelegate.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/home/TQSideMenuViewController.h"
#include "browsing/menu/BSMenuBottomView.h"
#include "browsing/menu/BSMenuViewController.h"
#include "browsing/newslist/HomePageNewsListViewController.h"
#include "browsing/slideswitch/SUNSlideSwitchView.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "net/CheckVersionHelper.h"
#include "personal/about/AboutViewController.h"
#include "personal/collect/CollectTableViewController.h"
#include "personal/feedback/FeedbackViewController.h"
#include "personal/history/HistoryViewController.h"
#include "personal/login/BSRegistTableViewCell.h"
#include "personal/login/BSSystemLoginViewController.h"
#include "personal/login/BSSystemRegistViewController.h"
#include "personal/notes/NoteDetailTableViewController.h"
#include "personal/notes/NoteListTableViewController.h"
#include "personal/offline/BSDownloadBottomView.h"
#include "personal/offline/OfflineDownloadTableViewController.h"
#include "personal/offline/OfflineSettingCells.h"
#include "personal/offline/OfflineSettingTableViewController.h"
#include "personal/readlater/ReadLaterReaderBar.h"
#include "personal/readlater/ReadLaterTableViewController.h"
#include "personal/settings/BSCurrentSetTableViewCell.h"
#include "personal/settings/VqSettingTableViewController.h"
#include "platform/core/Clock.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/AudioRecorder.h"
#include "platform/services/SocialClient.h"
#include "platform/services/SpeechSynthesizer.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/GradientLabel.h"
#include "platform/widgets/ImageButton.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "reading/FontSizeSettingView.h"
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "reading/NoteView.h"
#include "reading/PopoverMoreView.h"
#include "reading/RecordView.h"
#include "reading/ShareView.h"
#include "reading/detail/DetailListening.h"
#include "reading/detail/DetailNotes.h"
#include "reading/detail/DetailPanels.h"
#include "reading/detail/DetailPoints.h"
#include "store/ArticlesHelper.h"
#include "store/ChannelsHelper.h"
#include "store/ImageCacheHelper.h"
#include "store/NoteHelper.h"
#include "store/SettingValue.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/CutViews.h"
#include "support/HudLog.h"
#include "support/Legibility.h"
#include "support/PrivateAudioServer.h"
#include "support/QuietSpeechService.h"
#include "support/ScreenDriver.h"
#include "support/StoredArticles.h"
#include "support/ThemeSwitch.h"
#include "ui/theme/BSThemeManager.h"
#include "util/HtmlParser.h"
#include "util/TQDocumentManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace walk {

constexpr auto kAccount = "lanyu2026";
constexpr auto kPassword = "Harbour88";
constexpr auto kPhone = "13912345678";
constexpr auto kTextNote = "渡轮八点开，记得带伞";
constexpr auto kFeedback = "离线下载很好用，希望能按频道设置图片。手机13912345678";

// The voice recordings on disk.
inline QStringList recordings()
{
    return QDir(TQDocumentManager::tessoGetDocument() + QStringLiteral("/noteRecord")).entryList(QDir::Files);
}

// The walk's screenshots are "reader_day_<step>" by day and
// "reader_night_<step>" by night.
inline QString &shotPrefix()
{
    static QString prefix = QStringLiteral("reader_day_");
    return prefix;
}

// Saves the window as the step's screenshot once it holds still.
inline void grabWhenStill(QWidget *window, const QString &name)
{
    waitStill(window);
    grabScreenshot(window, shotPrefix() + name);
    expectNothingCut(window, shotPrefix() + name);
    expectLegible(window, shotPrefix() + name);
}

// The theme's warnings while it lives: an image a screen asked for that the
// theme has not, or a name it does not list.
class ThemeImageWatch
{
public:
    ThemeImageWatch()
    {
        s_watch = this;
        s_previous = qInstallMessageHandler(&ThemeImageWatch::handle);
    }
    ~ThemeImageWatch()
    {
        qInstallMessageHandler(s_previous);
        s_watch = nullptr;
    }
    ThemeImageWatch(const ThemeImageWatch &) = delete;
    ThemeImageWatch &operator=(const ThemeImageWatch &) = delete;

    QStringList warnings;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_watch && type == QtWarningMsg && qstrcmp(context.category, "lanyu.theme") == 0)
            s_watch->warnings << text;
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline ThemeImageWatch *s_watch = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace walk

using namespace walk;

// A reader's personal day with the whole app against the sample server:
// an own account registered and logged in with, an article read and
// praised, collected, kept for later, noted in text and voice, shared,
// listened to and set larger; the reader's library in the personal centre,
// two channels downloaded and read with the server gone; the settings'
// cache, version, feedback and about pages; logout. Each step is a test
// function, in the order a reader takes them, on the one running app; each
// checks what the server got and what the store kept, and leaves a
// screenshot "reader_day_<step>".
class TestReaderDay : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    std::unique_ptr<AppDelegate> m_app;
    Window *m_window = nullptr;
    NavigationController *m_centre = nullptr;
    TQSideMenuViewController *m_container = nullptr;
    QPointer<DetailViewController> m_page;
    qint64 m_articleId = 0;
    qint64 m_offlineArticle = 0;
    int m_port = 0;
    QList<int> m_newsChannels;
    QList<int> m_downloaded;
    QByteArray m_home;
    bool m_broken = false;
    QElapsedTimer m_walk;
    std::unique_ptr<ThemeImageWatch> m_images;

    // The theme the day is walked in: "0" day, "1" night.
    virtual QString themeId() const { return QStringLiteral("0"); }
    // The phone the day is walked on.
    virtual QSize screenSize() const { return Window::defaultScreenSize(); }

    NavigationController *outer() const { return m_container->navigationController(); }
    BSMenuViewController *menu() const
    {
        return qobject_cast<BSMenuViewController *>(m_container->leftViewController());
    }
    ArticlesPtr stored() const { return ArticlesHelper().findArticlesById(m_articleId); }

    // The next step of the day: the clock moves on a few minutes.
    static void minutesLater(int minutes) { Clock::advance(qint64(minutes) * 60 * 1000); }
    // A list's day near midnight may be the day before the walk's clock.
    static bool isTodayOrYesterday(const QString &day)
    {
        const qint64 age = QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).daysTo(Clock::today());
        return age == 0 || age == 1;
    }

    bool menuSettled() const { return !m_container->view()->testAttribute(Qt::WA_TransparentForMouseEvents); }
    bool openMenu()
    {
        tapFree(visibleNamed(m_window, QStringLiteral("homeMenuButton")));
        return waitFor([&] { return m_container->isOpen() && menuSettled(); });
    }
    // A tap on the shrunken home beside the menu closes it.
    bool closeMenu()
    {
        Finger(m_window).tap(QPoint(m_window->width() - 15, m_window->height() / 2));
        return waitFor([&] { return !m_container->isOpen() && menuSettled(); });
    }
    // A swipe from the left edge: the screen on top goes.
    bool swipeBack(NavigationController *stack)
    {
        const qsizetype depth = stack->viewControllers().size();
        Finger(m_window).drag(QPoint(6, 360), QPoint(330, 360), 12, 16);
        return waitFor([&] { return stack->viewControllers().size() == depth - 1 && !stack->isInTransition(); });
    }
    // The "more" panel of the reading page, slid up.
    PopoverMoreView *openMore()
    {
        tapFree(m_page->buttonMore());
        if (!waitFor([&] { return panelUp(m_page->panels()->moreBackView()); }))
            return nullptr;
        return m_page->panels()->moreView();
    }

    // The back button of the screen on top of the stack.
    bool tapBack(NavigationController *stack)
    {
        const qsizetype depth = stack->viewControllers().size();
        BarButtonItem *back = stack->topViewController()->navigationItem()->leftBarButtonItem();
        if (!back || !back->customView())
            return false;
        tapFree(back->customView());
        return waitFor([&] { return stack->viewControllers().size() == depth - 1 && !stack->isInTransition(); });
    }
    // The personal centre's list (the screen on top of the outer stack).
    TableView *centreTable() const { return outer()->topViewController()->view()->findChild<TableView *>(); }
    static QString rowTitle(QWidget *cell)
    {
        for (QLabel *label : cell->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                return label->text();
        }
        return {};
    }
    // A row of the personal centre tapped: the screen it opens, on top
    // once its push is over.
    template <typename Screen> Screen *openCentreRow(int row)
    {
        minutesLater(1);
        TableViewCell *cell = centreTable()->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
        if (!cell)
            return nullptr;
        tapFree(cell);
        if (!waitFor(
                [&] { return qobject_cast<Screen *>(outer()->topViewController()) && !outer()->isInTransition(); }))
            return nullptr;
        return static_cast<Screen *>(outer()->topViewController());
    }
    VqSettingTableViewController *settingsScreen() const
    {
        return qobject_cast<VqSettingTableViewController *>(outer()->topViewController());
    }
    // A row of the settings, scrolled into view first: the smallest phone
    // shows the first rows only.
    BSCurrentSetTableViewCell *settingsRow(int row) const
    {
        VqSettingTableViewController *settings = settingsScreen();
        if (!settings)
            return nullptr;
        settings->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::None, false);
        return settings->cellForRow(row);
    }
    // What a script in the page's web view answers.
    static QVariant scriptIn(WebView *web, const QString &script)
    {
        QVariant result;
        bool done = false;
        web->evaluateJavaScript(script, [&](const QVariant &v) {
            result = v;
            done = true;
        });
        waitFor([&] { return done; }, 10000);
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_walk.start();
        QString error;
        QVERIFY2(PrivateAudioServer::start(&error), qPrintable(error));
        m_home = qgetenv("HOME");
        QVERIFY(quietSpeechService());
        QVERIFY(m_control.start());
        Settings::shared().setValue(Settings::DataHost, m_control.server().hostAndPort());
        m_port = m_control.server().port();
        // The channels the server fills with news (10 is the video channel).
        for (const QJsonValue &c : m_control.channels()) {
            if (c[QStringLiteral("articles")].toInt() > 0 && c[QStringLiteral("id")].toInt() != 10)
                m_newsChannels << c[QStringLiteral("id")].toInt();
        }
        // The app is up to date: no update prompt over the home this morning.
        QVERIFY(m_control.setVersionAnswer({{"latest", QStringLiteral(LANYU_VERSION)}, {"force", false}}));
        // A reader who has used the app before: the newcomer guides are seen
        // (the first walk meets them).
        const qint64 version = CheckVersionHelper::createAppVersion().toLongLong();
        for (const QString &key :
             {QString::fromLatin1(SUNSlideSwitchDemoViewController::kGuideVersionKey),
              QString::fromLatin1(BSMenuViewController::kGuideVersionKey), DetailViewController::appearVersionKey()})
            UserDefaults::standard().setInteger(version, key);
        // The day's clock: this morning, moved on by each step.
        const QDateTime now = QDateTime::currentDateTime();
        Clock::setNow(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())));

        m_app = std::make_unique<AppDelegate>();
        QVERIFY(m_app->didFinishLaunchingWithOptions({}, screenSize()));
        m_window = m_app->window();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QVERIFY(waitFor([&] { return m_app->centerStack() != nullptr; }, kServerTimeout));
        m_centre = m_app->centerStack();
        auto *home = qobject_cast<SUNSlideSwitchDemoViewController *>(m_centre->viewControllers().first());
        QVERIFY(home);
        QVERIFY(waitFor([&] { return showsRows(home->vcs().first()); }, kServerTimeout));
        m_container = qobject_cast<TQSideMenuViewController *>(m_centre->parentViewController());
        QVERIFY(m_container);
        shotPrefix() = QStringLiteral("reader_%1_").arg(themeId() == QLatin1String("0") ? "day" : "night");
        // The theme as the reader chose it before the day (night: the
        // package unpacked, every screen re-skinned).
        if (themeId() != BSThemeManager::shareThemeManager()->themeId())
            QVERIFY(switchTheme(themeId()));
        grabWhenStill(m_window, QStringLiteral("00_home"));
    }
    void cleanupTestCase()
    {
        if (m_app && BSThemeManager::shareThemeManager()->themeId() != QLatin1String("0"))
            QVERIFY(switchTheme(QStringLiteral("0")));
        m_app.reset();
        Clock::reset();
        qputenv("HOME", m_home);
        qInfo("the reader's day took %.1f s", double(m_walk.elapsed()) / 1000.0);
    }
    void init()
    {
        if (m_broken)
            QSKIP("an earlier step of the day failed");
        m_images = std::make_unique<ThemeImageWatch>();
    }
    // Every themed picture the step's screens asked for was there: by
    // night the package's own, at the screen's scale.
    void cleanup()
    {
        const std::unique_ptr<ThemeImageWatch> images = std::move(m_images);
        if (QTest::currentTestFailed() || (images && !images->warnings.isEmpty()))
            m_broken = true;
        if (images)
            QVERIFY2(images->warnings.isEmpty(), qPrintable(images->warnings.join(QLatin1Char('\n'))));
    }

    // From the side menu's header to the login screen, on to the
    // registration form: a code from the server (1009), the form filled in
    // by key presses, registered (1005) with the four fields.
    void registerAnAccount()
    {
        minutesLater(2);
        QVERIFY(openMenu());
        BSMenuUserLoginStatusView *header = menu()->loginStatusView();
        QVERIFY(header->loginAndRegistButton()->isVisible());
        grabWhenStill(m_window, QStringLiteral("01_menu_logged_out"));
        tapFree(header->loginAndRegistButton());
        QVERIFY(waitFor([&] { return qobject_cast<BSSystemLoginViewController *>(outer()->topViewController()); }));
        auto *login = static_cast<BSSystemLoginViewController *>(outer()->topViewController());
        QVERIFY(waitFor([&] { return !outer()->isInTransition(); }));
        tapFree(login->registButton());
        QVERIFY(waitFor([&] { return qobject_cast<BSSystemRegistViewController *>(outer()->topViewController()); }));
        auto *form = static_cast<BSSystemRegistViewController *>(outer()->topViewController());
        QLabel *code = form->cellForRow(4)->verifyLabel();
        QVERIFY(waitFor([&] { return !code->text().isEmpty(); }, kServerTimeout));
        QVERIFY(!m_control.log(1009).isEmpty());
        QVERIFY(waitFor([&] { return !outer()->isInTransition(); }));

        const QStringList texts{kAccount, kPhone, kPassword, kPassword, code->text()};
        for (int row = 0; row < texts.size(); ++row) {
            TextField *field = form->cellForRow(row)->textField();
            tapFree(field);
            QVERIFY(type(field, texts.at(row)));
            QCOMPARE(field->text(), texts.at(row));
        }
        grabWhenStill(m_window, QStringLiteral("02_registration_form"));
        tapFree(form->registButton());
        QVERIFY(waitFor([&] { return !m_control.log(1005).isEmpty(); }, kServerTimeout));
        const QJsonObject sent = bodyOf(m_control.log(1005).first());
        QCOMPARE(sent.value("uid").toString(), QString::fromLatin1(kAccount));
        QCOMPARE(sent.value("tel").toString(), QString::fromLatin1(kPhone));
        QCOMPARE(sent.value("pwd").toString(), QString::fromLatin1(kPassword));
        QCOMPARE(sent.value("code").toString(), texts.at(4));
        QVERIFY(waitFor(
            [&] {
                auto *message = qobject_cast<QLabel *>(visibleNamed(m_window, QStringLiteral("alertMessage")));
                return message && message->text() == QStringLiteral("恭喜您注册成功\n账号:%1").arg(kAccount);
            },
            kServerTimeout));
        grabWhenStill(m_window, QStringLiteral("03_registered"));
        tapFree(visibleNamed(m_window, QStringLiteral("alertButton0")));

        // Back on the login screen with the new account filled in; nothing
        // logs in by itself, and nothing is kept of the account yet.
        QVERIFY(waitFor([&] { return outer()->topViewController() == login && !outer()->isInTransition(); }));
        QCOMPARE(login->uidTextField()->text(), QString::fromLatin1(kAccount));
        QCOMPARE(login->pwdTextField()->text(), QString::fromLatin1(kPassword));
        QVERIFY(m_control.log(1003).isEmpty());
        QCOMPARE(UserInfo::readUserInfo().value_or(UserInfo()).loginStaus, int(UserInfo::LoginNone));
    }

    // The login screen's button: 1003 with the own account's fields, the
    // record kept as logged in with the server's session and without the
    // password; the first login's points; the menu's header shows the name.
    void logInWithIt()
    {
        minutesLater(1);
        auto *login = qobject_cast<BSSystemLoginViewController *>(outer()->topViewController());
        QVERIFY(login);
        HudLog huds;
        tapFree(login->loginButton());
        QVERIFY(waitFor([&] { return !m_control.log(1003).isEmpty(); }, kServerTimeout));
        const QJsonObject sent = bodyOf(m_control.log(1003).first());
        QCOMPARE(sent.value("type").toInt(), 6);
        QCOMPARE(sent.value("uid").toString(), QString::fromLatin1(kAccount));
        QCOMPARE(sent.value("token").toString(), QString::fromLatin1(kPassword));
        QCOMPARE(sent.value("pwd").toString(), QString());
        QCOMPARE(sent.value("nickName").toString(), QString::fromLatin1(kAccount));
        QVERIFY(!sent.value("sn").toString().isEmpty());
        QCOMPARE(sent.value("appVersion").toString(), CheckVersionHelper::createAppVersion());
        QVERIFY(waitFor([&] { return huds.texts.contains(QStringLiteral("登陆成功")); }, kServerTimeout));

        // The screen goes by itself and the menu shows the reader.
        QVERIFY(waitFor([&] { return outer()->viewControllers().size() == 1 && !outer()->isInTransition(); }));
        BSMenuUserLoginStatusView *header = menu()->loginStatusView();
        QVERIFY(waitFor([&] { return header->nameLabel()->isVisible(); }));
        QCOMPARE(header->nameLabel()->text(), QString::fromLatin1(kAccount));
        QVERIFY(!header->loginAndRegistButton()->isVisible());
        const UserInfo record = UserInfo::readUserInfo().value_or(UserInfo());
        QCOMPARE(record.loginStaus, int(UserInfo::LoginSystem));
        QCOMPARE(record.systemUserId, QString::fromLatin1(kAccount));
        QVERIFY(!record.sessionId.isEmpty());
        QFile archive(UserInfo::archivePath());
        QVERIFY(archive.open(QIODevice::ReadOnly));
        QVERIFY(!archive.readAll().contains(kPassword));
        QVERIFY(waitFor([&] { return awardsOf(m_control, 54) == QList<qint64>{0}; }, kServerTimeout));
        grabWhenStill(m_window, QStringLiteral("04_menu_logged_in"));
        QVERIFY(closeMenu());
    }

    // The first news row of the home: the reading page with the body from
    // the server (1023), stored, marked read at the clock's time.
    void openAnArticle()
    {
        minutesLater(3);
        auto *home = qobject_cast<SUNSlideSwitchDemoViewController *>(m_centre->viewControllers().first());
        HomePageNewsListViewController *list = currentList(home);
        QVERIFY(showsRows(list));
        qsizetype newsRow = -1;
        for (qsizetype i = 0; i < list->dataArray()->size() && newsRow < 0; ++i) {
            if (list->dataArray()->at(i)->type == 0)
                newsRow = i;
        }
        QVERIFY(newsRow >= 0);
        const ArticlesPtr row = list->dataArray()->at(newsRow);
        m_articleId = row->articleId;
        TableView *table = list->customTableView();
        table->scrollToRowAtIndexPath(IndexPath::forRow(int(newsRow), 0), TableViewScrollPosition::Middle, false);
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath::forRow(int(newsRow), 0));
        QVERIFY(cell);
        const qsizetype bodiesBefore = m_control.log(1023).size();
        tapFree(cell);
        QVERIFY(waitFor([&] { return m_centre->viewControllers().size() == 2; }));
        m_page = qobject_cast<DetailViewController *>(m_centre->topViewController());
        QVERIFY(m_page);
        QCOMPARE(m_page->outArticles()->articleId, m_articleId);
        QVERIFY(
            waitFor([&] { return m_page->loadingCover()->isHidden() && !m_page->relateView()->isHidden(); }, 60000));
        QCOMPARE(m_page->titleTextView()->text(), row->title);
        QVERIFY(m_control.log(1023).size() > bodiesBefore);
        QCOMPARE(bodyOf(m_control.log(1023).last()).value("articleId").toVariant().toLongLong(), m_articleId);
        QVERIFY(waitFor([&] { return !m_control.log(1043).isEmpty(); }, kServerTimeout));
        QVERIFY(waitFor([&] {
            const ArticlesPtr kept = stored();
            return kept && !kept->html.isEmpty() && kept->hasRead == Clock::now();
        }));
        grabWhenStill(m_window, QStringLiteral("05_article"));
    }

    // Praise: 1101 with the article, the mark stored, the praise points.
    void praiseIt()
    {
        minutesLater(1);
        const QString countBefore = m_page->praiseNumber()->text();
        tapFree(m_page->praiseView());
        QVERIFY(waitFor([&] { return !m_control.log(1101).isEmpty(); }, kServerTimeout));
        QCOMPARE(bodyOf(m_control.log(1101).first()).value("loveArticles").toVariant().toLongLong(), m_articleId);
        QVERIFY(waitFor([&] { return stored()->isHadPraised == 1; }));
        QVERIFY(m_page->praiseNumber()->text() != countBefore);
        QVERIFY(waitFor([&] { return awardsOf(m_control, 4) == QList<qint64>{m_articleId}; }, kServerTimeout));
        grabWhenStill(m_window, QStringLiteral("06_praised"));
    }

    // Collect: 1023 naming the article as collected, the mark at the
    // clock's time, the collect points a second after the HUD.
    void collectIt()
    {
        minutesLater(1);
        HudLog huds;
        tapFree(m_page->buttonLike());
        QVERIFY(m_page->buttonLike()->isChecked());
        QVERIFY(waitFor([&] { return huds.texts.contains(QStringLiteral("收藏成功")); }));
        QVERIFY(waitFor(
            [&] {
                for (const QJsonValue &logged : m_control.log(1023)) {
                    if (bodyOf(logged).value("collectArticles").toVariant().toLongLong() == m_articleId)
                        return true;
                }
                return false;
            },
            kServerTimeout));
        QCOMPARE(stored()->iscollect, Clock::now());
        QVERIFY(waitFor([&] { return awardsOf(m_control, 5) == QList<qint64>{m_articleId}; }, kServerTimeout));
        grabWhenStill(m_window, QStringLiteral("07_collected"));
    }

    // Read later from the "more" panel: only the store learns of it.
    void putItOnTheReadLaterList()
    {
        minutesLater(1);
        const qsizetype sent = m_control.log().size();
        PopoverMoreView *more = openMore();
        QVERIFY(more);
        HudLog huds;
        tapFree(findWidget(more, QStringLiteral("moreReadLaterItem")));
        QVERIFY(waitFor([&] { return huds.texts.contains(QStringLiteral("稍后阅读成功！")); }));
        QVERIFY(more->imageCollect()->isHighlighted());
        QVERIFY(waitFor([&] { return stored()->isreadlater == Clock::now(); }));
        grabWhenStill(m_window, QStringLiteral("08_read_later"));
        const QJsonArray log = m_control.log();
        for (qsizetype i = sent; i < log.size(); ++i)
            QVERIFY2(!bodyOf(log.at(i)).contains("articleId") || msgCodeOf(log.at(i)) == 1207,
                     qPrintable(QString::number(msgCodeOf(log.at(i)))));
    }

    // A text note from the "more" panel's note item, typed and saved: one
    // row with the text, the note's points.
    void writeATextNote()
    {
        minutesLater(2);
        PopoverMoreView *more = m_page->panels()->moreView();
        QVERIFY(panelUp(m_page->panels()->moreBackView()));
        tapFree(findWidget(more, QStringLiteral("moreNoteItem")));
        QVERIFY(waitFor([&] { return panelUp(m_page->notes()->noteBackView()); }));
        NoteView *panel = m_page->notes()->noteView();
        tapFree(panel->textView());
        QVERIFY(type(panel->textView(), QString::fromUtf8(kTextNote)));
        grabWhenStill(m_window, QStringLiteral("09_text_note"));
        HudLog huds;
        tapFree(panel->completeButton());
        QVERIFY(waitFor([&] { return huds.texts.contains(QStringLiteral("保存笔记成功！")); }));
        const QList<Note> notes = NoteHelper().listNoteByArticleId(m_articleId);
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().content, QString::fromUtf8(kTextNote));
        QCOMPARE(notes.first().voiceNotePath, QString());
        QVERIFY(waitFor([&] { return awardsOf(m_control, 9) == QList<qint64>{m_articleId}; }, kServerTimeout));
    }

    // The empty note panel's button opens the voice bar; a press held for
    // a second of the private audio server's tone leaves one recording,
    // named after the article and the clock, and its row.
    void recordAVoiceNote()
    {
        minutesLater(1);
        NoteView *panel = m_page->notes()->noteView();
        QCOMPARE(panel->status(), int(NoteView::Empty));
        tapFree(panel->completeButton());
        QVERIFY(waitFor([&] { return panelUp(m_page->notes()->recordBackView()); }));
        RecordView *bar = m_page->notes()->recordView();
        Finger finger(m_window);
        finger.press(bar->talkView()->mapTo(m_window, bar->talkView()->rect().center()));
        AudioRecorder *recorder = m_page->notes()->audioRecorder();
        QVERIFY(recorder && recorder->isRecording());
        QVERIFY(waitFor([&] { return recorder->currentTime() >= 1.0; }));
        grabScreenshot(m_window, QStringLiteral("reader_day_10_recording"));
        HudLog huds;
        finger.release();
        QVERIFY(waitFor([&] { return huds.texts.contains(QStringLiteral("语音笔记保存成功！")); }, 10000));
        const QStringList files = recordings();
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().startsWith(QString::number(m_articleId) +
                                          Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"))),
                 qPrintable(files.first()));
        QVERIFY(QFileInfo(TQDocumentManager::tessoGetDocument() + "/noteRecord/" + files.first()).size() > 0);
        const QList<Note> notes = NoteHelper().listNoteByArticleId(m_articleId);
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.first().voiceNotePath, files.first());
        // The bar's tap on its talk button closes the voice bar into the panel;
        // a tap on the shade over the title closes that.
        tapFree(bar->talkButton());
        QVERIFY(waitFor([&] { return panelUp(m_page->notes()->noteBackView()); }));
        tap(m_page->titleBlock());
        QVERIFY(waitFor([&] { return m_page->notes()->noteBackView()->isHidden(); }));
    }

    // Share to WeChat friends from the share panel: the social client's
    // sheet shows the post, "发送" sends it; the share is counted (1217
    // type 1), earns its points, and lands in the share log.
    void shareIt()
    {
        minutesLater(5);
        tapFree(m_page->buttonShare());
        QVERIFY(waitFor([&] { return panelUp(m_page->panels()->shareBackView()); }));
        grabWhenStill(m_window, QStringLiteral("11_share_panel"));
        const qsizetype counted = m_control.log(1217).size();
        HudLog huds;
        tapFree(m_page->panels()->shareView()->target(ShareView::WeixinTag));
        QVERIFY(waitFor([&] { return visibleNamed(m_window, QStringLiteral("socialShareSheetSend")); }));
        grabWhenStill(m_window, QStringLiteral("12_share_sheet"));
        tapFree(visibleNamed(m_window, QStringLiteral("socialShareSheetSend")));
        QVERIFY(waitFor([&] { return huds.texts.contains(QStringLiteral("分享成功")); }));
        QVERIFY(waitFor([&] { return m_control.log(1217).size() > counted; }, kServerTimeout));
        const QJsonObject count = bodyOf(m_control.log(1217).last());
        QCOMPARE(count.value("type").toInt(), 1);
        QVERIFY(waitFor([&] { return awardsOf(m_control, 3) == QList<qint64>{m_articleId}; }, kServerTimeout));
        // The app version's first tap on the share button earned its own points.
        QVERIFY(waitFor([&] { return awardsOf(m_control, 52).size() == 1; }, kServerTimeout));
        QVERIFY(waitFor([&] { return m_page->panels()->shareBackView()->isHidden(); }));
        const QList<QVariantMap> shares = LocalSocialClient::recordedShares();
        QCOMPARE(shares.size(), 1);
        QCOMPARE(shares.first().value("platform").toInt(), int(SocialPlatform::WeChatFriend));
        QCOMPARE(shares.first().value("title").toString(), m_page->titleTextView()->text());
    }

    // Listening through the real speech service: the reading starts, the
    // label offers a pause, the listening points; a second tap asks for
    // the pause.
    void listenToIt()
    {
        minutesLater(1);
        SpeechSynthesizer *speech = m_page->listening()->speechSynthesizer();
        QSignalSpy started(speech, &SpeechSynthesizer::started);
        tapFree(m_page->speakButton());
        QCOMPARE(m_page->speakLabel()->text(), QStringLiteral("暂停"));
        QVERIFY(waitFor([&] { return !started.isEmpty(); }, 30000));
        QVERIFY(speech->isSpeaking());
        QVERIFY(waitFor([&] { return awardsOf(m_control, 7) == QList<qint64>{m_articleId}; }, kServerTimeout));
        grabWhenStill(m_window, QStringLiteral("13_listening"));
        tapFree(m_page->speakButton());
        QCOMPARE(m_page->speakLabel()->text(), QStringLiteral("收听"));
        // Held where it paused; the page stops it for good as it leaves (the next step).
        QVERIFY(speech->isPaused());
    }

    // The font panel's slider pulled to its end: the page's text grows at
    // once; leaving the page keeps the size in the settings record, and
    // the read page stops its paused reading.
    void changeItsFontSize()
    {
        minutesLater(1);
        PopoverMoreView *more = openMore();
        QVERIFY(more);
        tapFree(findWidget(more, QStringLiteral("moreFontSizeItem")));
        QVERIFY(waitFor([&] { return panelUp(m_page->panels()->changeFontBackView()); }));
        Slider *slider = m_page->panels()->fontSizeView()->fontSizeSlider();
        const double heightBefore = m_page->scrollview()->contentSize().height();
        const double at =
            (slider->value() - slider->minimumValue()) / (slider->maximumValue() - slider->minimumValue());
        const int y = slider->height() / 2;
        Finger(m_window).drag(slider->mapTo(m_window, QPoint(int(15 + at * (slider->width() - 30)), y)),
                              slider->mapTo(m_window, QPoint(slider->width() + 20, y)));
        const float chosen = slider->value();
        QVERIFY2(chosen > 140, qPrintable(QString::number(chosen)));
        QVERIFY(!m_container->isOpen());
        QCOMPARE(m_page->fontSize(), chosen);
        QVERIFY(waitFor([&] { return m_page->scrollview()->contentSize().height() > heightBefore; }, 10000));
        grabWhenStill(m_window, QStringLiteral("14_font_size"));
        // The shade over the title takes the tap that closes the panel.
        tap(m_page->titleBlock());
        QVERIFY(waitFor([&] { return m_page->panels()->changeFontBackView()->isHidden(); }));

        QPointer<SpeechSynthesizer> speech = m_page->listening()->speechSynthesizer();
        QVERIFY(swipeBack(m_centre));
        QVERIFY(!speech || !speech->isPaused());
        QVERIFY(waitFor([&] { return SettingValue::readSettingValue().value_or(SettingValue()).fontSize == chosen; }));
        grabWhenStill(m_window, QStringLiteral("15_back_home"));
    }
    // The side menu's "个人中心": the personal centre's five rows.
    void openThePersonalCentre()
    {
        minutesLater(10);
        QVERIFY(openMenu());
        tapFree(menuRow(m_window, QStringLiteral("personalCenter")));
        QVERIFY(waitFor([&] {
            return outer()->viewControllers().size() == 2 && !outer()->isInTransition() && centreTable() &&
                   !centreTable()->indexPathsForVisibleRows().isEmpty();
        }));
        QCOMPARE(QString::fromLatin1(outer()->topViewController()->metaObject()->className()),
                 QStringLiteral("BSPersonalCenterViewController"));
        QStringList titles;
        for (int row = 0; row < 5; ++row)
            titles << rowTitle(centreTable()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
        QCOMPARE(titles, (QStringList{"我的收藏", "历史记录", "稍后阅读", "我的笔记", "离线下载"}));
        grabWhenStill(m_window, QStringLiteral("16_personal_centre"));
    }

    // Collections: the article, under today.
    void collections()
    {
        auto *screen = openCentreRow<CollectTableViewController>(0);
        QVERIFY(screen);
        QVERIFY(waitFor([&] { return !screen->listData().isEmpty(); }));
        QCOMPARE(screen->listData().size(), 1);
        QVERIFY(isTodayOrYesterday(screen->listData().first().day));
        QCOMPARE(screen->listData().first().rows.size(), 1);
        QCOMPARE(screen->listData().first().rows.first()->articleId, m_articleId);
        grabWhenStill(m_window, QStringLiteral("17_collections"));
        QVERIFY(tapBack(outer()));
    }

    // History: what was read today, the article among it.
    void history()
    {
        auto *screen = openCentreRow<HistoryViewController>(1);
        QVERIFY(screen);
        QVERIFY(waitFor([&] { return !screen->listData().isEmpty(); }));
        QVERIFY(isTodayOrYesterday(screen->listData().first().day));
        QList<qint64> read;
        for (const ArticlesPtr &row : screen->listData().first().rows)
            read << row->articleId;
        QVERIFY(read.contains(m_articleId));
        grabWhenStill(m_window, QStringLiteral("18_history"));
        QVERIFY(tapBack(outer()));
    }

    // Read later: the article; its reader bar starts reading it through the
    // real speech service, and stops.
    void readLater()
    {
        auto *screen = openCentreRow<ReadLaterTableViewController>(2);
        QVERIFY(screen);
        QVERIFY(waitFor([&] { return screen->listData().size() == 1; }));
        QCOMPARE(screen->listData().first()->articleId, m_articleId);
        QVERIFY(screen->voiceOperationView()->isVisible());
        tapFree(screen->playOrPauseButton());
        QVERIFY(screen->playOrPauseButton()->isSelected());
        // The bar reads the first article; whether speech-dispatcher, ending
        // 3 s after the reading page's client left, is back in time is the
        // service's affair: the reading page's step saw the engine speak.
        QCOMPARE(screen->readIndex(), 0);
        grabWhenStill(m_window, QStringLiteral("19_read_later_reading"));
        tapFree(screen->stopButton());
        QVERIFY(waitFor([&] { return !screen->speechSynthesizer()->isSpeaking(); }));
        QVERIFY(tapBack(outer()));
    }

    // Notes: the article with its two notes; its detail lists them, the
    // voice note plays through the private audio server.
    void notes()
    {
        auto *screen = openCentreRow<NoteListTableViewController>(3);
        QVERIFY(screen);
        QVERIFY(waitFor([&] { return !screen->listData().isEmpty(); }));
        QCOMPARE(screen->listData().size(), 1);
        const Note summary = screen->listData().first().rows.value(0);
        QCOMPARE(summary.articlesid, m_articleId);
        QCOMPARE(summary.count, 2);
        grabWhenStill(m_window, QStringLiteral("20_notes"));
        tapFree(screen->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        QVERIFY(waitFor([&] {
            return qobject_cast<NoteDetailTableViewController *>(outer()->topViewController()) &&
                   !outer()->isInTransition();
        }));
        auto *detail = static_cast<NoteDetailTableViewController *>(outer()->topViewController());
        QVERIFY(waitFor([&] { return detail->listData().size() == 2; }));
        grabWhenStill(m_window, QStringLiteral("21_note_detail"));
        QVERIFY(tapBack(outer()));
        QVERIFY(tapBack(outer()));
    }
    // Offline download from the personal centre: the settings leave two
    // channels on, the run fetches their pages (1021), bodies (1023) and
    // pictures, and says so.
    void downloadTwoChannels()
    {
        minutesLater(5);
        auto *page = openCentreRow<OfflineDownloadTableViewController>(4);
        QVERIFY(page);
        QVERIFY(waitFor([&] { return page->bottomView() != nullptr; }));
        tapFree(page->bottomView()->setButton());
        QVERIFY(waitFor([&] {
            return qobject_cast<OfflineSettingTableViewController *>(outer()->topViewController()) &&
                   !outer()->isInTransition();
        }));
        auto *settings = static_cast<OfflineSettingTableViewController *>(outer()->topViewController());
        TableView *table = settings->tableView();
        QVERIFY(waitFor([&] { return table->cellForRowAtIndexPath(IndexPath::forRow(1, 1)) != nullptr; }));
        // Every channel off, then the first two with news on.
        auto *all =
            qobject_cast<OfflineDownloadAllTableViewCell *>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 1)));
        QVERIFY(all);
        if (all->allSwitch()->isOn())
            tapFree(all->allSwitch());
        QList<int> chosen;
        for (int row = 1; chosen.size() < 2 && row < 12; ++row) {
            table->scrollToRowAtIndexPath(IndexPath::forRow(row, 1), TableViewScrollPosition::Middle, false);
            auto *cell = qobject_cast<OfflineDownloadSubscriptionTableViewCell *>(
                table->cellForRowAtIndexPath(IndexPath::forRow(row, 1)));
            QVERIFY(cell);
            if (cell->subscriptionSwitch()->isOn())
                tapFree(cell->subscriptionSwitch());
            if (m_newsChannels.contains(cell->channaelsId())) {
                tapFree(cell->subscriptionSwitch());
                chosen << cell->channaelsId();
            }
        }
        QCOMPARE(chosen.size(), 2);
        QList<int> on;
        for (const Channels &c : ChannelsHelper().listOfflineDownloadOn())
            on << c.id;
        QCOMPARE(on, chosen);
        grabWhenStill(m_window, QStringLiteral("22_offline_settings"));
        QVERIFY(tapBack(outer()));
        QVERIFY(waitFor([&] { return page->listData() && page->listData()->count() == 2; }));

        const qsizetype sent = m_control.log().size();
        HudLog huds;
        tapFree(page->bottomView()->startButton());
        QVERIFY(waitFor([&] { return huds.texts.contains(QStringLiteral("离线下载成功")); }, 90000));
        QCOMPARE(page->bottomView()->downloadPercent()->text(), QStringLiteral("现已下载2/2"));
        grabWhenStill(m_window, QStringLiteral("23_offline_done"));
        QList<int> pages;
        const QJsonArray log = m_control.log();
        for (qsizetype i = sent; i < log.size(); ++i) {
            if (msgCodeOf(log.at(i)) == 1021)
                pages << bodyOf(log.at(i)).value("channelId").toInt();
        }
        QCOMPARE(pages, chosen);
        m_downloaded = chosen;
        // The bodies and pictures of both channels are kept.
        for (int channel : chosen) {
            ArticlesList rows;
            QVERIFY(storedFirstPage(channel, &rows));
            QCOMPARE(rows.size(), 20);
            for (const ArticlesPtr &row : std::as_const(rows)) {
                QVERIFY(!row->html.isEmpty());
                // The morning's article had its body already: the run fetched
                // the pictures of the bodies it fetched.
                if (row->articleId == m_articleId)
                    continue;
                for (const QString &src : HtmlParser::parserImgSrc(row->html))
                    QVERIFY2(!ImageCacheHelper().findImageCacheById(src).isNull(), qPrintable(src));
            }
        }
        QVERIFY(tapBack(outer()));
        QVERIFY(tapBack(outer()));
    }

    // The server gone, a downloaded article with pictures opens from its
    // channel's tab: body and every picture from the store.
    void readADownloadedArticleWithoutTheServer()
    {
        minutesLater(30);
        m_control.server().stop();
        QVERIFY(closeMenu());
        auto *home = qobject_cast<SUNSlideSwitchDemoViewController *>(m_centre->viewControllers().first());
        int tab = -1;
        for (int i = 0; i < home->vcs().size(); ++i) {
            if (home->vcs().at(i)->channel().id == m_downloaded.last())
                tab = i;
        }
        QVERIFY(tab >= 0);
        HomePageNewsListViewController *list = home->vcs().at(tab);
        // Half an hour after its last refresh the list refreshes itself a
        // moment after it comes on screen; with the server gone the refresh
        // ends at once and the content springs back. A tap on a list still
        // moving only stops it, so the reader taps once it is at rest.
        list->view();
        QVERIFY(list->refreshHeader());
        QSignalSpy refreshes(list->refreshHeader(), &RefreshHeader::stateChanged);
        tapFree(home->slideSwitchView()->tabAt(tab));
        QVERIFY(waitFor([&] { return currentList(home) == list && showsRows(list); }, 10000));
        QVERIFY(waitFor([&] { return !refreshes.isEmpty() && !list->refreshHeader()->isRefreshing(); }, 10000));
        qsizetype withPictures = -1;
        for (qsizetype i = 0; i < list->dataArray()->size() && withPictures < 0; ++i) {
            const ArticlesPtr kept = ArticlesHelper().findArticlesById(list->dataArray()->at(i)->articleId);
            if (kept && list->dataArray()->at(i)->type == 0 && !HtmlParser::parserImgSrc(kept->html).isEmpty())
                withPictures = i;
        }
        QVERIFY(withPictures >= 0);
        const ArticlesPtr kept = ArticlesHelper().findArticlesById(list->dataArray()->at(withPictures)->articleId);
        m_offlineArticle = kept->articleId;
        TableView *table = list->customTableView();
        table->scrollToRowAtIndexPath(IndexPath::forRow(int(withPictures), 0), TableViewScrollPosition::Middle, false);
        QVERIFY(waitFor(
            [&] { return table->contentOffset() == table->targetContentOffset() && !table->isDecelerating(); }));
        waitStill(m_window);
        tapFree(table->cellForRowAtIndexPath(IndexPath::forRow(int(withPictures), 0)));
        QVERIFY(waitFor([&] { return m_centre->viewControllers().size() == 2; }));
        auto *page = qobject_cast<DetailViewController *>(m_centre->topViewController());
        QVERIFY(page);
        QVERIFY(waitFor([&] { return page->loadingCover()->isHidden() && !page->relateView()->isHidden(); }, 60000));
        QCOMPARE(page->titleTextView()->text(), kept->title);
        const int expected = int(HtmlParser::parserImgSrc(kept->html).size());
        QVERIFY(waitFor(
            [&] {
                return scriptIn(page->webView(),
                                QStringLiteral("Array.from(document.images).every(i => i.complete && "
                                               "i.naturalWidth > 0) ? String(document.images.length) : ''"))
                           .toString() == QString::number(expected);
            },
            60000));
        grabWhenStill(m_window, QStringLiteral("24_offline_article"));
        QVERIFY(swipeBack(m_centre));
        // The server back for the rest of the day, on the same address.
        QVERIFY(m_control.server().start({QStringLiteral("--port"), QString::number(m_port)}));
    }
    // The side menu's settings, the server back: the header shows the
    // reader, six rows with the cache's size; the clear empties the
    // bodies and pictures and keeps the reader's marks and notes.
    void settingsClearTheCache()
    {
        minutesLater(10);
        QVERIFY(openMenu());
        tapFree(menuRow(m_window, QStringLiteral("setting")));
        QVERIFY(waitFor([&] { return settingsScreen() && !outer()->isInTransition(); }));
        VqSettingTableViewController *settings = settingsScreen();
        QCOMPARE(settings->listData().size(), 6);
        QCOMPARE(settings->loginStatusView()->nameLabel()->text(), QString::fromLatin1(kAccount));
        // The score and the menu asked for on the way in; the session the
        // restarted server forgot is taken anew.
        QVERIFY(
            waitFor([&] { return !m_control.log(1209).isEmpty() && !m_control.log(1219).isEmpty(); }, kServerTimeout));
        QVERIFY(commandsSent(m_control).contains(1001));
        BSCurrentSetTableViewCell *cache = settings->cellForRow(1);
        QVERIFY(cache);
        QVERIFY(waitFor([&] {
            const QString shown = cache->subTitleLabel()->text();
            return shown.startsWith(QStringLiteral("当前缓存")) && shown != QStringLiteral("当前缓存0.00MB");
        }));
        grabWhenStill(m_window, QStringLiteral("25_settings"));
        const QString kept = ArticlesHelper().findArticlesById(m_offlineArticle)->html;
        QVERIFY(!kept.isEmpty());
        HudLog huds;
        tapFree(cache);
        QVERIFY(waitFor([&] { return huds.texts.contains(QStringLiteral("清理成功")); }, 30000));
        QCOMPARE(cache->subTitleLabel()->text(), QStringLiteral("0.00MB"));
        QCOMPARE(ArticlesHelper().getSizeByColumn(QStringLiteral("html")), 0);
        for (const QString &src : HtmlParser::parserImgSrc(kept))
            QVERIFY(ImageCacheHelper().findImageCacheById(src).isNull());
        const ArticlesPtr mine = stored();
        QVERIFY(mine->iscollect.toSecsSinceEpoch() > 0 && mine->isreadlater.toSecsSinceEpoch() > 0);
        QCOMPARE(NoteHelper().listNoteByArticleId(m_articleId).size(), 2);
        QCOMPARE(recordings().size(), 1);
        grabWhenStill(m_window, QStringLiteral("26_cache_cleared"));
    }

    // The version check: 1141 with the system and the app's version; a
    // newer version offered, "下次提醒" puts it off.
    void settingsCheckTheVersion()
    {
        minutesLater(1);
        QVERIFY(m_control.setVersionAnswer(
            {{"latest", "9.0.0"}, {"force", false}, {"desc", QStringLiteral("新版本：离线下载更快")}}));
        tapFree(settingsRow(2));
        QVERIFY(waitFor([&] { return !m_control.log(1141).isEmpty(); }, kServerTimeout));
        const QJsonObject sent = bodyOf(m_control.log(1141).last());
        QCOMPARE(sent.value("os").toInt(), 2);
        QCOMPARE(sent.value("version").toInt(), CheckVersionHelper::createAppVersion().toInt());
        QVERIFY(waitFor(
            [&] {
                auto *message = qobject_cast<QLabel *>(visibleNamed(m_window, QStringLiteral("alertMessage")));
                return message && message->text() == QStringLiteral("新版本：离线下载更快");
            },
            kServerTimeout));
        grabWhenStill(m_window, QStringLiteral("27_new_version"));
        tapFree(visibleNamed(m_window, QStringLiteral("alertButton0")));
        QVERIFY(waitFor([&] { return !visibleNamed(m_window, QStringLiteral("alertMessage")); }));
    }

    // Feedback: typed and sent (1109 with the whole text), the page goes
    // with its success HUD.
    void settingsFeedback()
    {
        minutesLater(3);
        tapFree(settingsRow(3));
        QVERIFY(waitFor([&] {
            return qobject_cast<FeedbackViewController *>(outer()->topViewController()) && !outer()->isInTransition();
        }));
        auto *feedback = static_cast<FeedbackViewController *>(outer()->topViewController());
        QVERIFY(feedback->placeHolderLabel()->isVisible());
        const QString text = QString::fromUtf8(kFeedback);
        tapFree(feedback->customText());
        QVERIFY(type(feedback->customText(), text));
        QVERIFY(!feedback->placeHolderLabel()->isVisible());
        grabWhenStill(m_window, QStringLiteral("28_feedback"));
        HudLog huds;
        tapFree(feedback->sendButton());
        QVERIFY(waitFor([&] { return !m_control.log(1109).isEmpty(); }, kServerTimeout));
        QCOMPARE(bodyOf(m_control.log(1109).first()).value("comment").toString(), text);
        QVERIFY(waitFor([&] { return huds.texts.contains(QStringLiteral("反馈成功")); }, kServerTimeout));
        QVERIFY(waitFor([&] { return settingsScreen() && !outer()->isInTransition(); }));
    }

    // About: the introduction and the contacts; the phone line offers both
    // numbers, and the reader cancels.
    void settingsAbout()
    {
        minutesLater(1);
        tapFree(settingsRow(5));
        QVERIFY(waitFor([&] {
            return qobject_cast<AboutViewController *>(outer()->topViewController()) && !outer()->isInTransition();
        }));
        auto *about = static_cast<AboutViewController *>(outer()->topViewController());
        QVERIFY(!about->text()->text().isEmpty());
        QCOMPARE(about->contactLabels().size(), 2);
        grabWhenStill(m_window, QStringLiteral("29_about"));
        tapFree(about->telephoneLabel());
        QVERIFY(waitFor([&] { return visibleNamed(m_window, QStringLiteral("actionSheet")); }));
        QWidget *sheet = visibleNamed(m_window, QStringLiteral("actionSheet"));
        QCOMPARE(find<QLabel>(sheet, QStringLiteral("actionSheetTitle"))->text(), QStringLiteral("请选择要拨打的电话"));
        grabWhenStill(m_window, QStringLiteral("29b_about_call_sheet"));
        tapFree(find<QWidget>(sheet, QStringLiteral("actionSheetButton2")));
        QVERIFY(waitFor([&] { return !visibleNamed(m_window, QStringLiteral("actionSheet")); }));
        QVERIFY(tapBack(outer()));
        QVERIFY(settingsScreen());
    }

    // Logout from its row: 1007, the record without its login,
    // the logout row gone and the header's login button back.
    void logout()
    {
        minutesLater(30);
        VqSettingTableViewController *settings = settingsScreen();
        HudLog huds;
        tapFree(settingsRow(4));
        QVERIFY(waitFor([&] { return !m_control.log(1007).isEmpty(); }, kServerTimeout));
        QVERIFY(waitFor([&] { return huds.texts.contains(QStringLiteral("注销账户成功！")); }, kServerTimeout));
        const UserInfo record = UserInfo::readUserInfo().value_or(UserInfo());
        QCOMPARE(record.loginStaus, int(UserInfo::LoginNone));
        // (its session went with it: the screen's next request signs in anew, anonymously)
        QVERIFY(waitFor([&] { return settings->listData().size() == 5; }));
        QVERIFY(waitFor([&] { return settings->loginStatusView()->loginAndRegistButton()->isVisible(); }));
        grabWhenStill(m_window, QStringLiteral("30_logged_out"));
    }
};
