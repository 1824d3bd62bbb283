// The channel news list: (a) a 20-article server page from its reply's bytes
// to its rows on screen (parsing, records, store, read marks, table), beside
// parsing the same bytes with QJsonDocument alone; (b) scrolling a list of
// 1,000 stored articles whose thumbnails are in the memory cache, frame by
// frame, with the cells alive.
#include "BenchStoreApp.h"
#include "BenchUtil.h"
#include "browsing/newslist/HomePageNewsListViewController.h"
#include "net/TQSingleton.h"
#include "platform/core/Sandbox.h"
#include "platform/services/ImageLoader.h"
#include "platform/widgets/Window.h"
#include "store/ArticlesHelper.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>

namespace {

constexpr int kChannel = 3;

// A 1021 reply body as the server sends it: 20 articles of the channel.
QByteArray replyBytes(int round)
{
    QJsonArray list;
    for (int i = 0; i < 20; ++i) {
        // The ids are 3000000000 + round * 100 + i, so round 2's article 5 is 3000000205; with 20
        // articles a round never reaches the next round's ids, so each page's first id is new and
        // main can tell when this page's rows have arrived.
        const qint64 id = 3000000000LL + round * 100 + i;
        // The articles vary with i: every fifth one (i % 5 == 4) has a null smallImg, type is 1
        // only for i == 5 and i == 17, and i = 0, 8 and 16 are recommended.
        list << QJsonObject{{"articleId", id},
                            {"channelId", kChannel},
                            {"commentCount", i},
                            {"date", QDateTime::currentDateTime().addSecs(-600 * i).toString("yyyyMMddHHmmss")},
                            {"source", 3},
                            {"sourceName", QStringLiteral("澜屿晨报")},
                            {"summary", QStringLiteral("城东新区的海堤工程今日完工，市民可在周末前往参观。")},
                            {"title", QStringLiteral("澜屿晨报第%1条：城东新区的海堤工程今日完工").arg(i + 1)},
                            {"praiseCount", 7},
                            {"url", QStringLiteral("http://127.0.0.1/newss/%1.jhtml").arg(id)},
                            {"smallImg", i % 5 == 4 ? QJsonValue(QJsonValue::Null)
                                                    : QJsonValue(QStringLiteral("http://127.0.0.1/t/%1.jpg").arg(i))},
                            {"thumbnail", QStringLiteral("http://127.0.0.1/t/%1.jpg").arg(i)},
                            {"type", i % 12 == 5 ? 1 : 0},
                            {"topicId", 0},
                            {"topicName", QJsonValue::Null},
                            {"isRecommend", i % 8 == 0 ? 1 : 0},
                            {"hit", 100 + i}};
    }
    // Only the body object is handed to the list's data controller in main; the header is there so
    // the bytes look like a whole reply.
    const QJsonObject reply{{"header", QJsonObject{{"msgCode", 1021}, {"ret", 0}}},
                            {"body", QJsonObject{{"ret", 0}, {"articleList", list}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

QImage thumbnail(int i)
{
    QImage image(100, 65, QImage::Format_ARGB32_Premultiplied);
    // The hue is i * 22 % 360, so the 16 thumbnails in main get 16 different hues, 0 to 330.
    image.fill(QColor::fromHsv(i * 22 % 360, 120, 220));
    QPainter painter(&image);
    painter.drawEllipse(20, 10, 50, 45);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    const bench::StoreApp app(argc, argv);

    Window window;
    auto *list = new HomePageNewsListViewController;
    Channels channel;
    channel.id = kChannel;
    channel.name = QStringLiteral("澜屿通");
    list->setChannel(channel);
    window.setRootViewController(list);
    window.makeKeyAndVisible();
    // A window that never shows only earns a warning; the run still goes on.
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("window not exposed");
    TQSingleton::share()->setChannel(channel);
    TableView *table = list->customTableView();

    // (a) Reply bytes to rows on screen, page 1 each time (the rows are replaced).
    const int rounds = 40;
    QList<double> toScreen;
    QList<double> parseOnly;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray bytes = replyBytes(round);
        QElapsedTimer timer;
        timer.start();
        // The same bytes are parsed twice per round: this timing covers QJsonDocument alone, and
        // the second timing covers the whole path to the screen.
        const QJsonDocument parsedAlone = QJsonDocument::fromJson(bytes);
        parseOnly << double(timer.nsecsElapsed()) / 1e6;
        Q_UNUSED(parsedAlone)

        const qint64 firstId = 3000000000LL + round * 100;
        timer.start();
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        list->dataCtl()->newsPageReplied(channel, 1, doc.object().value(QLatin1String("body")), QString());
        // Each turn blocks for up to 5 ms waiting for events, until the list's first row carries
        // this round's first id, so any work the reply posts is counted in the time.
        while (list->dataArray()->isEmpty() || list->dataArray()->first()->id != firstId)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        window.repaint();
        toScreen << double(timer.nsecsElapsed()) / 1e6;
    }
    const double screenMedian = bench::median(toScreen);
    const double parseMedian = bench::median(parseOnly);
    bench::report(QStringLiteral("news page reply to rows on screen (median)"), screenMedian, QStringLiteral("ms"));
    bench::report(QStringLiteral("news page reply to rows on screen (p90)"), bench::percentile(toScreen, 90),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("news page QJsonDocument parse alone (median)"), parseMedian, QStringLiteral("ms"));
    // qMax keeps the ratio finite when the parse median rounds to zero.
    bench::report(QStringLiteral("news page to screen / parse alone"), screenMedian / qMax(parseMedian, 1e-6),
                  QStringLiteral("x"));

    // (b) 1,000 stored articles, thumbnails already in the memory cache.
    ArticlesList stored;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 1000; ++i) {
        ArticlesPtr a = Articles::create();
        // These ids start at 4000000000, so they never collide with the reply ids from part (a).
        a->id = a->articleId = 4000000000LL + i;
        a->channelId = kChannel;
        a->title = QStringLiteral("澜屿晨报第%1条：城东新区的海堤工程今日完工，市民可在周末前往参观").arg(i + 1);
        a->sourceName = QStringLiteral("澜屿晨报");
        a->hitCount = i * 7;
        a->type = i % 12 == 9 ? 3 : 0;
        a->isRecommended = i % 8 == 0 ? 1 : 0;
        a->publish = now.addSecs(-60 * i);
        // The thumbnails use only 16 URLs (i % 16), the same 16 that are put into the caches
        // below; every fifth article has none.
        if (i % 5 != 4)
            a->smallImage = QStringLiteral("http://127.0.0.1:9/thumb/%1.png").arg(i % 16);
        stored << a;
    }
    // The thumbnails go through the disk cache into the memory cache first.
    ImageLoader *loader = ImageLoader::shared();
    QDir().mkpath(loader->diskDirectory());
    int loaded = 0;
    for (int i = 0; i < 16; ++i) {
        const QUrl url(QStringLiteral("http://127.0.0.1:9/thumb/%1.png").arg(i));
        // Each image is saved under the loader's own file name for its URL, so load finds it on
        // disk; the callback counts the images that reach memory.
        thumbnail(i).save(QDir(loader->diskDirectory()).filePath(ImageLoader::fileNameFor(url)), "PNG");
        loader->load(url, nullptr, [&loaded](const QImage &, bool) { ++loaded; });
    }
    // This waits up to 10 s for all 16 callbacks and then goes on with a warning.
    if (!QTest::qWaitFor([&] { return loaded == 16; }, 10000))
        qWarning("thumbnails not loaded");
    *list->dataArray() = stored;
    table->reloadData();
    window.repaint();

    bench::FrameTimes frames;
    int mostCells = 0;
    const qreal bottom = table->maximumContentOffset().y();
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 moves down in 24-point steps; pass 1 uses bottom - y, so with a bottom of 2400 it
        // goes 2400, 2376, and so on back to 0.
        for (qreal y = 0; y <= bottom; y += 24) {
            frames.start();
            table->setContentOffset({0, pass == 0 ? y : bottom - y});
            window.repaint();
            frames.stop();
            // The most cells alive during any frame, set beside the cells visible at the end,
            // shows how many cells the table keeps beyond what it shows.
            mostCells = std::max(mostCells, table->cellsAlive());
        }
    }
    frames.report(QStringLiteral("news list scroll frame"));
    bench::report(QStringLiteral("news list scroll cells alive (most)"), double(mostCells), QStringLiteral("cells"));
    bench::report(QStringLiteral("news list scroll cells on screen"), double(table->visibleCells().size()),
                  QStringLiteral("cells"));
    return 0;
}
