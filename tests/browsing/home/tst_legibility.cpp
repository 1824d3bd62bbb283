#include "browsing/books/BooksCityViewCtr.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/newslist/HPNewsContentCell.h"
#include "browsing/topics/TopicCells.h"
#include "common/BSMenuDataController.h"
#include "net/CheckVersionHelper.h"
#include "personal/integral/BSIntegralViewController.h"
#include "personal/integral/BSIntegralViews.h"
#include "personal/integral/MRIntegralTableViewCell.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Window.h"
#include "reading/RecordView.h"
#include "support/AppServerFixture.h"
#include "support/Contrast.h"
#include "support/LoneVoiceBar.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/SceneNames.h"
#include "ui/hud/MRCustomHUD.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <limits>
#include <memory>

using namespace lanyu::test;

namespace {

constexpr double kTextContrast = 4.5;

ArticlesPtr row(qint64 type, qint64 recommended, bool read = false)
{
    ArticlesPtr a = Articles::create();
    a->id = 1;
    a->articleId = 1;
    a->title = QStringLiteral("澜屿港新航线开通 首班货轮今晨靠岸");
    a->sourceName = QStringLiteral("澜屿晨报");
    a->type = type;
    a->isRecommended = recommended;
    if (read)
        a->hasRead = QDateTime::currentDateTime();
    return a;
}

QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// The list's ground in the theme: its colour over the black window.
QColor listGround()
{
    const QColor list = BSThemeManager::getColorWithColorUse(HomePage_list_bg);
    const double a = list.alphaF();
    return QColor::fromRgbF(float(list.redF() * a), float(list.greenF() * a), float(list.blueF() * a));
}

QString describe(const DrawnText &drawn)
{
    return QStringLiteral("%1 on %2: %3:1")
        .arg(drawn.text.name(), drawn.ground.name())
        .arg(drawn.contrast(), 0, 'f', 2);
}

// The horizontal bands of light pixels (text lines) in picture.
int textLines(const QImage &picture)
{
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < picture.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < picture.width() && !ink; ++x)
            ink = qGray(picture.pixel(x, y)) > 160;
        if (ink && !inLine)
            ++lines;
        inLine = ink;
    }
    return lines;
}

// The text of label as drawn in shown (a grab of root), within part of the
// label's own rectangle (the whole label when part is empty).
DrawnText drawnLabel(const QImage &shown, QWidget *root, const QLabel *label, QRect part = QRect())
{
    if (part.isEmpty())
        part = label->rect();
    const QPoint at = label->mapTo(root, part.topLeft());
    return drawnText(shown, QRect(at, part.size()));
}

} // namespace

// What the lists and the book store print on coloured grounds, the voice
// bar's talk area and the points task page, in both themes, reaches the
// contrast text needs; read and unread rows differ; the
// daily task reminder keeps to two lines.
class TestLegibility : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init() { QVERIFY(m_control.freshReader()); }
    void cleanupTestCase() { QVERIFY(switchTheme(QStringLiteral("0"))); }

    void rowBadges_data() { addThemeRows(); }
    void rowBadges()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        const struct
        {
            qint64 type;
            const char *caption;
        } kinds[] = {{2, "专题"}, {3, "视频"}};
        for (const auto &kind : kinds) {
            std::unique_ptr<HPNewsContentCell> cell(HPNewsContentNormalTableViewCell::fromNib());
            cell->setNews(row(kind.type, 1));
            cell->show();
            for (QPushButton *badge : {cell->mark(), cell->detailType()}) {
                QVERIFY(badge->isVisible());
                const DrawnText drawn = drawnText(badge->grab().toImage());
                QVERIFY2(drawn.contrast() >= kTextContrast,
                         qPrintable(badge->text() + QLatin1Char(' ') + describe(drawn)));
            }
            QCOMPARE(cell->detailType()->text(), QString::fromUtf8(kind.caption));
        }

        // The book rows' recommended flag, under the night veil by night.
        BooksListShowCell book;
        book.resize(375, 90);
        ArticlesPtr recommended = row(0, 1);
        recommended->author = QStringLiteral("林屿");
        book.showBook(recommended, QStringLiteral("小说"));
        book.show();
        QLabel *flag = book.findChild<QLabel *>(QStringLiteral("recommendFlag"));
        QVERIFY(flag && flag->isVisible());
        const QImage shown = book.grab().toImage();
        const DrawnText drawn = drawnText(shown, flag->geometry());
        QVERIFY2(drawn.contrast() >= kTextContrast, qPrintable(describe(drawn)));
    }

    // The book store's switch on its header: both segments' titles.
    void bookStoreSegments_data() { addThemeRows(); }
    void bookStoreSegments()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        auto *store = new BooksCityViewCtr;
        Window window;
        window.setRootViewController(new NavigationController(store));
        window.makeKeyAndVisible();
        SegmentedControl *segment = store->segmentCtr();
        QVERIFY(waitFor([&] { return segment->isVisible(); }));
        const QImage shown = window.grab().toImage();
        for (int i = 0; i < 2; ++i) {
            const QRect inside = segment->segmentRect(i).adjusted(3, 3, -3, -3);
            const DrawnText drawn = drawnText(shown, QRect(segment->mapTo(&window, inside.topLeft()), inside.size()));
            QVERIFY2(drawn.contrast() >= kTextContrast,
                     qPrintable(segment->items().at(i) + QLatin1Char(' ') + describe(drawn)));
        }
        grabScreenshot(&window, QStringLiteral("book_store_switch") + themeSuffix(theme));
    }

    // The voice bar's talk area keeps its fixed grey in both themes: its
    // idle and its recording text read on it.
    void voiceBar_data() { addThemeRows(); }
    void voiceBar()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        Window window;
        RecordView *bar = showLoneVoiceBar(window);
        QLabel *talk = bar->talkView();
        QVERIFY(waitFor([&] { return talk->isVisible(); }));
        // Inside the rounded corners, where the bar's own ground shows.
        const QRect inside = talk->rect().adjusted(4, 4, -4, -4);
        const DrawnText idle = drawnLabel(window.grab().toImage(), &window, talk, inside);
        QVERIFY2(idle.contrast() >= kTextContrast, qPrintable(talk->text() + QLatin1Char(' ') + describe(idle)));
        QTest::mousePress(bar, Qt::LeftButton, {}, talk->geometry().center());
        QVERIFY(bar->isRecord());
        const DrawnText recording = drawnLabel(window.grab().toImage(), &window, talk, inside);
        QVERIFY2(recording.contrast() >= kTextContrast,
                 qPrintable(talk->text() + QLatin1Char(' ') + describe(recording)));
        grabScreenshot(&window, QStringLiteral("voice_bar") + themeSuffix(theme));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, talk->geometry().center());
        QVERIFY(!bar->isRecord());
    }

    // The points task page keeps its white ground by night too: the
    // header's captions, a row's name, limit, percentage and what is left,
    // and the footer's total read on their grounds.
    void taskPage_data() { addThemeRows(); }
    void taskPage()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        UserDefaults::standard().setInteger(CheckVersionHelper::appVersion(),
                                            QLatin1String(BSIntegralViewController::guideVersionKey));
        UserDefaults::standard().setObject(QStringLiteral("120"), QLatin1String(BSMenuDataController::kScoreKey));
        auto *nav = new NavigationController(new ViewController);
        Window window;
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        auto *page = qobject_cast<BSIntegralViewController *>(Scenes::push(nav, SceneName::BSIntegralViewController));
        QVERIFY(page);
        QVERIFY(waitFor([&] { return !page->tasks().isEmpty() && page->footView()->isVisible(); }));
        // A task with some left: its percentage and its "还差" line.
        int withSomeLeft = -1;
        for (int i = 0; i < page->tasks().size() && withSomeLeft < 0; ++i) {
            const BSIntegeralModel &task = page->tasks().at(i);
            if (task.totalTimes > task.doneTimes)
                withSomeLeft = i;
        }
        QVERIFY(withSomeLeft >= 0);
        QVERIFY(waitFor([&] { return page->tableView()->cellForRowAtIndexPath({0, withSomeLeft}) != nullptr; }));
        QVERIFY(waitFor([&] { return !nav->isInTransition(); }));
        auto *cell =
            static_cast<MRIntegralTableViewCell *>(page->tableView()->cellForRowAtIndexPath({0, withSomeLeft}));
        const QImage shown = window.grab().toImage();
        QLabel *integral = cell->integralLabel();
        const QRect upper(0, 0, integral->width(), integral->height() / 2);
        const QRect lower(0, integral->height() / 2, integral->width(), integral->height() / 2);
        const struct
        {
            const QLabel *label;
            QRect part;
            const char *what;
        } texts[] = {{page->headView()->title(), {}, "header title"},
                     {page->headView()->startLabel(), {}, "header task caption"},
                     {page->headView()->middelLabel(), {}, "header progress caption"},
                     {page->headView()->lastLabel(), {}, "header completion caption"},
                     {cell->nameLabel(), {}, "task name"},
                     {cell->detailRole(), {}, "times a day"},
                     {integral, upper, "percentage"},
                     {integral, lower, "what is left"},
                     {page->footView()->label1(), {}, "total"},
                     {page->footView()->label2(), {}, "footer note"}};
        for (const auto &t : texts) {
            if (t.label->text().isEmpty())
                continue;
            const DrawnText drawn = drawnLabel(shown, &window, t.label, t.part);
            QVERIFY2(drawn.contrast() >= kTextContrast,
                     qPrintable(QLatin1String(t.what) + QLatin1Char(' ') + describe(drawn)));
        }
        grabScreenshot(&window, QStringLiteral("task_page") + themeSuffix(theme));
    }

    // A read row's grey title stands clearly apart from an unread one, which
    // reads well on the list.
    void readRowsStandApart_data() { addThemeRows(); }
    void readRowsStandApart()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        std::unique_ptr<HPNewsContentCell> cell(HPNewsContentPicTableViewCell::fromNib());
        cell->setNews(row(0, 0));
        const QColor unread = textColour(cell->title());
        cell->setNews(row(0, 0, true));
        const QColor read = textColour(cell->title());
        QVERIFY2(contrastRatio(unread, read) >= 1.5,
                 qPrintable(QStringLiteral("%1 / %2").arg(unread.name(), read.name())));
        QVERIFY2(contrastRatio(unread, listGround()) >= kTextContrast,
                 qPrintable(QStringLiteral("%1 on %2").arg(unread.name(), listGround().name())));
    }

    // The home's daily task reminder on the narrowest screen: two lines, the
    // font shrunk to fit them.
    void taskReminderKeepsToTwoLines_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::newRow("a few") << qint64(3);
        QTest::newRow("longest") << qint64(std::numeric_limits<qint32>::max());
    }
    void taskReminderKeepsToTwoLines()
    {
        QFETCH(qint64, count);
        Window window(QSize(320, 480));
        window.makeKeyAndVisible();
        const QString text = SUNSlideSwitchDemoViewController::reminderText(count, count);
        MRCustomHUD *toast = MRCustomHUD::loadFromNib();
        toast->setAttributeStr(text);
        toast->showHUDInView(&window, 0, QString(), MRCustomHUD::LayoutSingleLabel);
        QLabel *label = toast->singleLabel();
        QCOMPARE(toast->size(), QSize(150, 65));
        QTRY_COMPARE(Animation::alpha(toast), 1.0);
        const QImage shown = toast->grab().toImage().copy(label->geometry());
        QCOMPARE(textLines(shown), 2);
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
        grabScreenshot(&window, QStringLiteral("task_reminder_") + QString::number(count));
    }
};

LANYU_TEST(TestLegibility)
#include "tst_legibility.moc"
