/*
 * Checks that text drawn on coloured grounds stays legible. The tests build news cells, a book
 * row, the book store's header switch and a points toast, grab them as images, and measure the
 * drawn text's contrast against kTextContrast. Most tests run once per row from addThemeRows, and
 * switchTheme applies that row's theme first. init gives each test a fresh reader from the
 * fixture, and cleanupTestCase switches back to theme "0" so later suites do not inherit a theme.
 * The toast test counts lines of text from pixels instead of measuring contrast.
 */
#include "browsing/BooksCityViewCtr.h"
#include "browsing/HPNewsContentCell.h"
#include "browsing/SUNSlideSwitchDemoViewController.h"
#include "browsing/TopicCells.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "support/AppServerFixture.h"
#include "support/Contrast.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/hud/MRCustomHUD.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <limits>
#include <memory>

using namespace lanyu::test;

namespace {

// The smallest ratio every measured text must reach; the read-versus-unread check uses a looser
// 1.5 between the two title colours.
constexpr double kTextContrast = 4.5;

// Builds a single article with fixed ids and texts. Only type and the recommended flag vary, and
// the read state is the presence of a hasRead time, set to now only when read is true.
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

// Reads the colour the label is told to paint from its palette's WindowText role, not from
// rendered pixels.
QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// The list's ground in the theme: its colour over the black window.
QColor listGround()
{
    // Multiplying each channel by alpha is the same as compositing over black, whose channels are
    // zero. For example, alpha 0.5 over red 1.0 gives 0.5.
    const QColor list = BSThemeManager::getColorWithColorUse(HomePage_list_bg);
    const double a = list.alphaF();
    return QColor::fromRgbF(float(list.redF() * a), float(list.greenF() * a), float(list.blueF() * a));
}

// Yields, for example, "#ffffff on #202020: 15.91:1", with the ratio printed to two decimals.
QString describe(const DrawnText &drawn)
{
    return QStringLiteral("%1 on %2: %3:1")
        .arg(drawn.text.name(), drawn.ground.name())
        .arg(drawn.contrast(), 0, 'f', 2);
}

// The horizontal bands of light pixels (text lines) in picture.
int textLines(const QImage &picture)
{
    // A pixel row counts as ink when any pixel's grey exceeds 160, and the inner loop stops at the
    // first such pixel. A line is counted on each change from a blank row to an ink row, so the
    // row pattern blank, ink, ink, blank, ink gives 2.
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

} // namespace

// What the lists and the book store print on coloured grounds, in both
// themes, reaches the contrast text needs; read and unread rows differ; the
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
        // Each entry pairs an article type with the caption the detail badge must show for it.
        const struct
        {
            qint64 type;
            const char *caption;
        } kinds[] = {{2, "专题"}, {3, "视频"}};
        for (const auto &kind : kinds) {
            // Owned per iteration, so each kind gets a fresh cell that is deleted before the next.
            std::unique_ptr<HPNewsContentCell> cell(HPNewsContentNormalTableViewCell::fromNib());
            cell->setNews(row(kind.type, 1));
            cell->show();
            // Both badges must be visible and must each pass on their own. A failure message names
            // the badge's text and the two measured colours.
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
        // A fixed size, so the layout places the recommended flag before the grab.
        book.resize(375, 90);
        ArticlesPtr recommended = row(0, 1);
        recommended->author = QStringLiteral("林屿");
        book.showBook(recommended, QStringLiteral("小说"));
        book.show();
        QLabel *flag = book.findChild<QLabel *>(QStringLiteral("recommendFlag"));
        QVERIFY(flag && flag->isVisible());
        const QImage shown = book.grab().toImage();
        // Measured inside the flag's rectangle on the whole row's grab, so the ground is whatever
        // the row paints under the flag.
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
        // The grab must wait until the switch is visible; otherwise it would capture an empty
        // window.
        QVERIFY(waitFor([&] { return segment->isVisible(); }));
        const QImage shown = window.grab().toImage();
        for (int i = 0; i < 2; ++i) {
            // Shrinking each segment by 3 pixels on every side keeps its border out of the
            // measurement. mapTo then moves the rectangle into window coordinates, because the
            // grab is of the whole window.
            const QRect inside = segment->segmentRect(i).adjusted(3, 3, -3, -3);
            const DrawnText drawn = drawnText(shown, QRect(segment->mapTo(&window, inside.topLeft()), inside.size()));
            QVERIFY2(drawn.contrast() >= kTextContrast,
                     qPrintable(segment->items().at(i) + QLatin1Char(' ') + describe(drawn)));
        }
        grabScreenshot(&window, QStringLiteral("book_store_switch") + themeSuffix(theme));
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
        // The same cell is given the unread and then the read article, so the two colours differ
        // only by the read state.
        const QColor unread = textColour(cell->title());
        cell->setNews(row(0, 0, true));
        const QColor read = textColour(cell->title());
        QVERIFY2(contrastRatio(unread, read) >= 1.5,
                 qPrintable(QStringLiteral("%1 / %2").arg(unread.name(), read.name())));
        // Compares against the list ground composited over black, not against the theme's raw
        // colour, which may be translucent.
        QVERIFY2(contrastRatio(unread, listGround()) >= kTextContrast,
                 qPrintable(QStringLiteral("%1 on %2").arg(unread.name(), listGround().name())));
    }

    // The home's daily task reminder on the narrowest screen: two lines, the
    // font shrunk to fit them.
    void taskReminderKeepsToTwoLines_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::newRow("a few") << qint64(3);
        // The largest 32-bit count yields the longest reminder text the two lines must still hold.
        QTest::newRow("longest") << qint64(std::numeric_limits<qint32>::max());
    }
    void taskReminderKeepsToTwoLines()
    {
        QFETCH(qint64, count);
        Window window(QSize(320, 480));
        window.makeKeyAndVisible();
        // The same count goes into both arguments.
        const QString text = SUNSlideSwitchDemoViewController::reminderText(count, count);
        MRCustomHUD *toast = MRCustomHUD::loadFromNib();
        toast->setAttributeStr(text);
        toast->showHUDInView(&window, 0, QString(), MRCustomHUD::LayoutSingleLabel);
        QLabel *label = toast->singleLabel();
        QCOMPARE(toast->size(), QSize(150, 65));
        // Waits until the toast is fully faded in; grabbing earlier would capture faint text.
        QTRY_COMPARE(Animation::alpha(toast), 1.0);
        // Cropped to the label, so only its own pixels are counted as lines.
        const QImage shown = toast->grab().toImage().copy(label->geometry());
        QCOMPARE(textLines(shown), 2);
        // A preferred height no greater than the actual height means the shrunk text fits without
        // clipping.
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
        grabScreenshot(&window, QStringLiteral("task_reminder_") + QString::number(count));
    }
};

LANYU_TEST(TestLegibility)
#include "tst_legibility.moc"
