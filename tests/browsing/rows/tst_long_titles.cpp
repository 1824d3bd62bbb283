#include "browsing/newslist/HPNewsContentCell.h"
#include "browsing/topics/TopicCells.h"
#include "platform/widgets/Window.h"
#include "support/CutViews.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Three lines and more in every row's title font and width.
const QString kLongTitle = QStringLiteral("澜屿港区新建的三座码头今日同时开工，预计明年春天全部投入使用，"
                                          "届时往来各岛的渡轮班次将增加一倍，市民出行更加方便快捷");

ArticlesPtr article()
{
    ArticlesPtr a = Articles::create();
    a->id = 7;
    a->articleId = 7;
    a->title = kLongTitle;
    a->author = QStringLiteral("林海");
    a->sourceName = QStringLiteral("澜屿晨报");
    a->hitCount = 12;
    a->isRecommended = 1;
    a->type = 2;
    a->publish = QDateTime::currentDateTime().addSecs(-600);
    return a;
}

// A row as its list shows it: the cell at the list's height for the row,
// and the label that shows the title.
struct Row
{
    std::unique_ptr<TableViewCell> cell;
    QLabel *title = nullptr;
};
using MakeRow = std::function<Row(int screenWidth)>;

} // namespace

Q_DECLARE_METATYPE(MakeRow)

// A title too long for its row ends in "…" inside the title's frame: it
// never runs over the row's other texts nor shows a line cut in half.
class TestLongTitles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void titleEndsInsideItsFrame_data()
    {
        const QList<QPair<const char *, MakeRow>> rows{
            {"news row",
             [](int width) {
                 auto *cell = HPNewsContentNormalTableViewCell::fromNib();
                 cell->resize(width, 85);
                 cell->setNews(article());
                 return Row{std::unique_ptr<TableViewCell>(cell), cell->title()};
             }},
            {"news row with a picture",
             [](int width) {
                 auto *cell = HPNewsContentPicTableViewCell::fromNib();
                 cell->resize(width, int(HPNewsContentPicTableViewCell::kHeight));
                 cell->setNews(article());
                 return Row{std::unique_ptr<TableViewCell>(cell), cell->title()};
             }},
            {"topic row",
             [](int width) {
                 auto *cell = new ChannelArticleViewCell;
                 cell->resize(width, 114);
                 cell->initArticleViewCellWith(article(), width);
                 return Row{std::unique_ptr<TableViewCell>(cell), cell->articleTitle()};
             }},
            {"topic row without a picture",
             [](int width) {
                 auto *cell = new NoImgTopicsCell;
                 cell->resize(width, 70);
                 cell->chapterName()->setText(kLongTitle);
                 return Row{std::unique_ptr<TableViewCell>(cell), cell->chapterName()};
             }},
            {"book row",
             [](int width) {
                 auto *cell = new BooksListShowCell;
                 cell->resize(width, 90);
                 cell->showBook(article(), QStringLiteral("城市"));
                 return Row{std::unique_ptr<TableViewCell>(cell), cell->bookName()};
             }},
        };
        lanyu::test::addPhoneRows("make", rows);
    }
    void titleEndsInsideItsFrame()
    {
        QFETCH(QSize, screen);
        QFETCH(MakeRow, make);
        Window window(screen); // the rows lay out for the key window's screen
        window.makeKeyAndVisible();
        const Row row = make(screen.width());
        // Laid out as on the screen, where the list shows it.
        row.cell->setParent(&window);
        row.cell->show();
        QVERIFY(row.title->isVisibleTo(row.cell.get()));
        lanyu::test::expectNothingCut(row.cell.get(), QStringLiteral("the row"));
        const QString shown = row.title->property("shownText").toString();
        QVERIFY2(shown.endsWith(QStringLiteral("…")), qPrintable(shown));
        QVERIFY(row.title->geometry().contains(lanyu::test::drawnTextRect(row.title).translated(row.title->pos())));
        lanyu::test::grabScreenshot(row.cell.get(), QStringLiteral("long_title_%1").arg(QTest::currentDataTag()));
    }
};

LANYU_TEST(TestLongTitles)
#include "tst_long_titles.moc"
