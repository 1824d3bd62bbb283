// Scrolls a 1,000-row table of two-line rows with thumbnails, frame by frame,
// and reports the time of each frame: moving the content, laying out the rows
// that come on screen and painting the window.
#include "BenchUtil.h"
#include "BenchWindow.h"
#include "platform/widgets/TableView.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

namespace {

// The row count is used both as the data source's answer and as the number of titles built, so
// every row index has a title.
constexpr int kRows = 1000;

// The three labels sit at fixed positions in the content view. The lowest, source, ends at y 76
// (58 + 18), inside the 85-point row height given by the delegate.
class NewsCell : public TableViewCell
{
public:
    explicit NewsCell(const QString &id)
        : TableViewCell(TableViewCellStyle::Default, id)
        , thumbnail(new QLabel(contentView()))
        , title(new QLabel(contentView()))
        , source(new QLabel(contentView()))
    {
        thumbnail->setGeometry(12, 10, 90, 65);
        title->setGeometry(112, 8, 251, 44);
        title->setWordWrap(true);
        title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont font = title->font();
        font.setPixelSize(17);
        font.setBold(true);
        title->setFont(font);
        source->setGeometry(112, 58, 251, 18);
        QFont small = source->font();
        small.setPixelSize(12);
        source->setFont(small);
    }
    QLabel *thumbnail;
    QLabel *title;
    QLabel *source;
};

class News : public TableViewDataSource, public TableViewDelegate
{
public:
    News()
    {
        // Sixteen thumbnails with hues from 0 to 330 in steps of 22 are shared by all rows in
        // turn: row 35 shows thumbnail 3.
        for (int i = 0; i < 16; ++i) {
            QPixmap p(90, 65);
            p.fill(QColor::fromHsv(i * 22, 120, 220));
            QPainter painter(&p);
            painter.drawEllipse(20, 10, 50, 45);
            thumbnails << p;
        }
        for (int i = 0; i < kRows; ++i)
            titles << QStringLiteral("澜屿晨报第%1条：城东新区的海堤工程今日完工，市民可在周末前往参观").arg(i + 1);
    }
    int numberOfRowsInSection(TableView *, int) override { return kRows; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        // A null result means no cell is free to reuse, so a new one is made. The cast relies on
        // NewsCell being the only cell built with the "news" identifier.
        auto *cell = static_cast<NewsCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("news")));
        if (!cell)
            cell = new NewsCell(QStringLiteral("news"));
        cell->title->setText(titles[path.row]);
        cell->source->setText(QStringLiteral("澜屿通 · 阅读%1").arg(path.row * 7));
        cell->thumbnail->setPixmap(thumbnails[path.row % thumbnails.size()]);
        return cell;
    }
    qreal heightForRowAtIndexPath(TableView *, const IndexPath &) override { return 85; }

    QStringList titles;
    QList<QPixmap> thumbnails;
};

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    QWidget window;
    window.resize(375, 667);
    TableView table(TableViewStyle::Plain, &window);
    table.setGeometry(0, 0, 375, 667);
    News news;
    table.setDataSource(&news);
    table.setDelegate(&news);
    window.show();
    bench::waitExposed(window);
    table.reloadData();
    // The first layout and paint happen here, before the clock, so they do not count as a scroll
    // frame.
    window.repaint();

    bench::FrameTimes frames;
    int mostCells = 0;
    // This is read after the data is loaded and painted, so it reflects all 1,000 rows of 85
    // points.
    const qreal bottom = table.maximumContentOffset().y();
    // A brisk flick: 24 points a frame, down to the last row and back up.
    for (int pass = 0; pass < 2; ++pass) {
        // When bottom is not a multiple of 24, neither pass lands exactly on bottom, and the
        // return pass ends just short of the top.
        for (qreal y = 0; y <= bottom; y += 24) {
            const qreal offset = pass == 0 ? y : bottom - y;
            frames.start();
            table.setContentOffset({0, offset});
            window.repaint();
            frames.stop();
            // This is sampled after every frame, so it keeps the highest count seen mid-scroll
            // rather than the count at rest.
            mostCells = std::max(mostCells, table.cellsAlive());
        }
    }
    frames.report(QStringLiteral("table scroll frame"));
    bench::report(QStringLiteral("table scroll frames"), double(frames.count()), QStringLiteral("frames"));
    bench::report(QStringLiteral("table scroll cells alive (most)"), double(mostCells), QStringLiteral("cells"));
    // This counts the cells visible at the final offset, near the top.
    bench::report(QStringLiteral("table scroll cells on screen"), double(table.visibleCells().size()),
                  QStringLiteral("cells"));
    return 0;
}
