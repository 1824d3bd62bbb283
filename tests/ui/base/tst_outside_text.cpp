/*
 * Checks that text arriving from outside the app and holding HTML markup is shown literally. Each
 * entry in cases() is a member that puts the given text on one screen element, from alerts raised
 * by a launch or a push message to list cells, HUDs, a navigation title and the reading page, and
 * returns the widget to search. The data-driven test writes a picture file, builds a tag naming
 * it, hands it to one site and waits for a label carrying the markup. It then draws everything and
 * checks through FileOpenWatch that the file was never opened and that each such label uses plain
 * text format. A ServerControl, started once and reset for each row, supplies the version answer
 * the update alert reads, and each row gets a fresh window and drops any app it made.
 */
#include "app/AppDelegate.h"
#include "browsing/carousel/CWCycleScrollView.h"
#include "browsing/cloud/CloudView.h"
#include "browsing/menu/BSMenuTableViewCell.h"
#include "browsing/newslist/HPNewsContentCell.h"
#include "browsing/topics/TopicCells.h"
#include "common/BSMenuItem.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/ActionSheet.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/Window.h"
#include "reading/Comment.h"
#include "reading/CommentViews.h"
#include "store/ArticlesHelper.h"
#include "store/VqDBManager.h"
#include "support/FileOpenWatch.h"
#include "support/ScreenDriver.h"
#include "support/ServerControl.h"
#include "support/TestRegistry.h"
#include "ui/SceneNames.h"
#include "ui/hud/MRCustomHUD.h"
#include "ui/hud/MRVTQCustomHUD.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using lanyu::test::waitFor;

namespace {

// Article id for the reading page, which is stored in the database before the page opens.
constexpr qint64 kStoredArticle = 3000009901LL;

// Puts a view made for a list or a screen on the window, where it shows.
template <typename T> T *onWindow(T *view, Window &window, int y = 80)
{
    view->setParent(&window);
    view->move(0, y);
    // A view still under 100 wide is stretched to the window's width and made at least 90 high, so
    // its labels have room to lay out.
    if (view->width() < 100)
        view->resize(window.width(), qMax(view->height(), 90));
    view->show();
    return view;
}

// Puts the same text in title, source name and author, so one call reaches every text field a row
// or page may show; the publish time is ten minutes back and the body is fixed.
ArticlesPtr articleWith(const QString &text, qint64 id = 1)
{
    ArticlesPtr a = Articles::create();
    a->id = id;
    a->articleId = id;
    a->title = text;
    a->sourceName = text;
    a->author = text;
    a->html = QStringLiteral("<p>正文</p>");
    a->publish = QDateTime::currentDateTime().addSecs(-600);
    return a;
}

} // namespace

// Text from the server, a push message or a page, holding markup that names
// a local file, on every label, alert and HUD that shows such text: the
// markup shows as it is and the file is never read.
class TestOutsideText : public QObject
{
    Q_OBJECT

    using Site = QWidget *(TestOutsideText::*)(const QString &text);
    // Pairs a row name with the member that shows text at that site; the row's int is its index in
    // cases().
    struct Case
    {
        const char *name;
        Site show;
    };

    // Each site shows text and returns where to look for it.
    QWidget *updateAlert(const QString &text)
    {
        // Clears the value stored under this key before launching, so nothing an earlier row left
        // there can change what the launch shows.
        UserDefaults::standard().removeObjectForKey(QStringLiteral("TESSIO_DEFAULT_STORED_VERSION_CHECK_DATE"));
        // If the answer cannot be set, nullptr is returned, and the test's check on the returned
        // root fails.
        if (!m_control.setVersionAnswer({{"latest", "9.0.0"}, {"force", false}, {"desc", text}}))
            return nullptr;
        m_app = std::make_unique<AppDelegate>();
        // The alert comes from the launch itself, so the app's own window is searched rather than
        // m_window.
        m_app->didFinishLaunchingWithOptions({});
        return m_app->window();
    }
    QWidget *pushAlert(const QString &text)
    {
        m_app = std::make_unique<AppDelegate>();
        // The push alert and the push notice differ in the active flag and the message type, and
        // each carries the text in its own fields.
        m_app->setApplicationActiveOverride(true);
        m_app->didReceiveRemoteNotification({{"aps", QVariantMap{{"alert", text}}}, {"msg_type", "2"}});
        return m_window.get();
    }
    QWidget *pushNotice(const QString &text)
    {
        m_app = std::make_unique<AppDelegate>();
        m_app->setApplicationActiveOverride(false);
        m_app->didReceiveRemoteNotification({{"msg_type", "3"}, {"title", text}, {"message", text}});
        return m_window.get();
    }
    QWidget *sheetTitle(const QString &text)
    {
        (new ActionSheet(text, nullptr, QStringLiteral("取消"), QString(), {QStringLiteral("分享")}))
            ->showInView(m_window.get());
        return m_window.get();
    }
    QWidget *newsRows(const QString &text)
    {
        // Both cell kinds, one at the default y of 80 and the other at 200, so neither covers the
        // other.
        onWindow(HPNewsContentPicTableViewCell::fromNib(), *m_window)->setNews(articleWith(text));
        onWindow(HPNewsContentNormalTableViewCell::fromNib(), *m_window, 200)->setNews(articleWith(text));
        return m_window.get();
    }
    QWidget *topicAndBookRows(const QString &text)
    {
        onWindow(new ChannelArticleViewCell, *m_window)->initArticleViewCellWith(articleWith(text), 375);
        onWindow(new BooksListShowCell, *m_window, 200)->showBook(articleWith(text), text);
        return m_window.get();
    }
    QWidget *carouselCaption(const QString &text)
    {
        auto *carousel = onWindow(new CWCycleScrollView(QRect(0, 0, 375, 180)), *m_window);
        carousel->setType(4);
        // One empty image entry, with the text as its caption.
        carousel->setCycleWithImageSArray({QString()}, {text});
        return m_window.get();
    }
    QWidget *menuEntry(const QString &text)
    {
        BSMenuItem item;
        item.menuName = text;
        item.imgUrl = QStringLiteral("BoardSide_icon_integral");
        onWindow(new BSMenuTableViewCell, *m_window)->setItem(item);
        return m_window.get();
    }
    QWidget *comment(const QString &text)
    {
        Comment c;
        c.userName = text;
        c.comment = text;
        c.dateTime = QStringLiteral("刚刚");
        onWindow(CommentCell::fromNib(), *m_window)->showComment(c);
        return m_window.get();
    }
    QWidget *tagBubble(const QString &text)
    {
        onWindow(new BubbleV(text), *m_window)->resize(300, 40);
        return m_window.get();
    }
    QWidget *listCell(const QString &text)
    {
        auto *cell = onWindow(new TableViewCell(TableViewCellStyle::Subtitle), *m_window);
        cell->textLabel()->setText(text);
        cell->detailTextLabel()->setText(text);
        return m_window.get();
    }
    QWidget *barTitle(const QString &text)
    {
        auto *screen = new ViewController;
        screen->setTitle(text);
        m_window->setRootViewController(new NavigationController(screen));
        return m_window.get();
    }
    QWidget *readingPage(const QString &text)
    {
        ArticlesPtr row = articleWith(text, kStoredArticle);
        row->channelId = 1;
        // The article goes into the store, added and then updated, before the reading page opens
        // with it.
        ArticlesHelper().addArticles(row, Store::noOwner);
        ArticlesHelper().updateArticles(row, Store::noOwner);
        auto *nav = new NavigationController(new ViewController);
        m_window->setRootViewController(nav);
        ViewController *page = Storyboard::instantiate(SceneName::DetailViewController);
        // The page gets the article through its outArticles property before it is pushed.
        page->setValue(QStringLiteral("outArticles"), QVariant::fromValue(row));
        nav->pushViewController(page, false);
        return m_window.get();
    }
    QWidget *messageHUD(const QString &text)
    {
        MRVTQCustomHUD::showWithTitle(text, 30, MRVTQCustomHUD::Failure);
        return m_window.get();
    }
    QWidget *toast(const QString &text)
    {
        MRCustomHUD::loadFromNib()->showHUDInView(m_window.get(), 0, text, MRCustomHUD::LayoutSingleLabel);
        return m_window.get();
    }

    static const QList<Case> &cases()
    {
        // Row order is fixed: the row number is the index here, and index 0, the update alert, is
        // the row saved as a screenshot.
        static const QList<Case> all{
            {"update alert", &TestOutsideText::updateAlert},
            {"push alert", &TestOutsideText::pushAlert},
            {"push notice", &TestOutsideText::pushNotice},
            {"sheet title", &TestOutsideText::sheetTitle},
            {"news rows: title and source name", &TestOutsideText::newsRows},
            {"topic and book rows", &TestOutsideText::topicAndBookRows},
            {"carousel caption", &TestOutsideText::carouselCaption},
            {"side menu entry", &TestOutsideText::menuEntry},
            {"comment", &TestOutsideText::comment},
            {"tag cloud bubble", &TestOutsideText::tagBubble},
            {"list cell", &TestOutsideText::listCell},
            {"navigation bar title", &TestOutsideText::barTitle},
            {"reading page: title and source name", &TestOutsideText::readingPage},
            {"message HUD", &TestOutsideText::messageHUD},
            {"toast", &TestOutsideText::toast},
        };
        return all;
    }

    // The labels under root whose text holds text.
    static QList<QLabel *> labelsShowing(QWidget *root, const QString &text)
    {
        QList<QLabel *> found;
        // findChildren searches all descendants, so labels inside cells, alerts and HUDs placed
        // under root are found.
        for (QLabel *label : root->findChildren<QLabel *>()) {
            if (label->text().contains(text))
                found << label;
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The database must exist before the reading page stores its article.
        VqDBManager::defaultDBManager()->createDB();
        QVERIFY(m_control.start());
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        // Every row starts from a reset server and a fresh window made key and visible.
        QVERIFY(m_control.reset());
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
    }

    void cleanup()
    {
        // The app goes before the window, then deferred deletions run, so widgets from this row
        // are gone before the next row looks for labels.
        m_app.reset();
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void markupShowsAsItIsAndNamesNoFile_data()
    {
        QTest::addColumn<int>("site");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }
    void markupShowsAsItIsAndNamesNoFile()
    {
        QFETCH(int, site);
        // A picture of its own for each site: one read before would be cached.
        const QString picture = m_dir.filePath(QStringLiteral("picture-%1.png").arg(site));
        QVERIFY(writeProbePicture(picture));
        // The watch starts after the picture is written, so only opens made while a site shows the
        // markup count.
        FileOpenWatch watch(picture);
        QVERIFY(watch.isValid());
        // An image tag naming the file plus a bold tag; shown as plain text, both appear literally
        // in the label.
        const QString markup = QStringLiteral("<img src=\"%1\"><b>澜屿</b>").arg(picture);

        // Calls the site through its member pointer; it returns the widget under which labels are
        // sought.
        QWidget *root = (this->*cases().at(site).show)(markup);
        QVERIFY(root);
        // Polls for up to 20 seconds until some label under root contains the full markup.
        QVERIFY(waitFor([&] { return !labelsShowing(root, markup).isEmpty(); }, 20000));
        // Everything laid out and drawn, as on the screen; each label also as
        // it shows once it has faded in or been scrolled to.
        QVERIFY(!root->grab().isNull());
        for (QLabel *label : labelsShowing(root, markup))
            label->grab();
        // Checked only after every draw, so painting has had its chance to open the file.
        QVERIFY(!watch.opened());
        for (QLabel *label : labelsShowing(root, markup))
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
        if (site == 0)
            lanyu::test::grabScreenshot(root, QStringLiteral("outside_text_update_alert"));
    }

private:
    ServerControl m_control;
    // Holds the probe pictures: one directory for the whole case, with each row writing its own
    // file in it.
    QTemporaryDir m_dir;
    std::unique_ptr<Window> m_window;
    // Set only by sites that launch an app or deliver a push; otherwise empty.
    std::unique_ptr<AppDelegate> m_app;
};

LANYU_TEST(TestOutsideText)
#include "tst_outside_text.moc"
