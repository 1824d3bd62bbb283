#include "OfflineFixture.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Sandbox.h"
#include "store/ArticlesHelper.h"
#include "store/ImageCacheHelper.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "util/Digest.h"
#include "util/HtmlParser.h"
#include "util/TQDocumentManager.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {
constexpr qint64 kArticleBase = 3000000000LL; // the sample server's first article id
} // namespace

// The offline download engine against the sample server and the sandbox's store.
class TestOfflineEngine : public QObject
{
    Q_OBJECT
    AppServerFixture m_server;
    std::unique_ptr<DownloadState> m_state;
    std::unique_ptr<ScheduleRecorder> m_recorder;
    QList<int> m_channels;

    void awaitEnd()
    {
        QVERIFY2(QTest::qWaitFor([&] { return m_recorder->ended(); }, 60000), "the run did not end");
    }
    QString base() { return m_server.server().baseUrl().toString(QUrl::StripTrailingSlash); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.startWithStore());
        m_channels = subscribedChannelsWithArticles(m_server);
        QVERIFY(m_channels.size() >= 3);
    }

    void init()
    {
        QVERIFY(m_server.freshReader());
        m_state = std::make_unique<DownloadState>();
        m_recorder = std::make_unique<ScheduleRecorder>();
        ArticlesHelper().operationWithSql(QStringLiteral("DELETE FROM articles"), {}, Store::noOwner);
        ImageCacheHelper().deleteAllImageCache();
        Sandbox::removeTree(TQDocumentManager::imageCachePath());
        setMode(0);
    }

    void cleanup()
    {
        OfflineDownloadRun::end(m_state.get());
        m_recorder.reset();
        m_state.reset();
    }

    void oneChannelStoresItsPageBodiesAndPictures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("text and images") << 0;
        QTest::newRow("text only") << 1;
    }

    void oneChannelStoresItsPageBodiesAndPictures()
    {
        QFETCH(int, mode);
        setMode(mode);
        const int channel = m_channels.first();
        switchOnOnly({channel});
        const OfflineDownloadListPtr list = startRun(*m_state);
        QCOMPARE(list->count(), 1);
        awaitEnd();

        // The page's rows and every body are stored.
        const QList<qint64> withBody = ArticlesHelper().listIds();
        const QStringList asked = m_server.lastBody(1023)[QStringLiteral("articleId")].toString().split(u',');
        QCOMPARE(asked.size(), OfflineDownloadHelper::kPageSize);
        QStringList pictures;
        for (const QString &id : asked) {
            QVERIFY(withBody.contains(id.toLongLong()));
            const ArticlesPtr stored = ArticlesHelper().findArticlesById(id.toLongLong());
            QCOMPARE(stored->channelId, qint64(channel));
            QVERIFY(!stored->title.isEmpty());
            pictures << HtmlParser::parserImgSrc(stored->html);
        }
        QVERIFY(!pictures.isEmpty());

        // Pictures with their rows in mode 0; none fetched in mode 1.
        ImageCacheHelper cache;
        for (const QString &url : std::as_const(pictures)) {
            const QString file = QDir(TQDocumentManager::imageCachePath()).filePath(createMD5ByString(url));
            QCOMPARE(cache.findImageCacheById(url).isNull(), mode != 0);
            QCOMPARE(QFileInfo(file).size() > 0, mode == 0);
        }
        QCOMPARE(requestsUnder(m_server, QStringLiteral("/images/article/")) > 0, mode == 0);

        // The engine's own envelope: no "clientVersion", "userId" with 1021 only.
        const QJsonObject listRequest = m_server.log(1021).last().toObject()[QStringLiteral("envelope")].toObject();
        QVERIFY(!listRequest[QStringLiteral("header")].toObject().contains(QStringLiteral("clientVersion")));
        const QJsonObject listBody = listRequest[QStringLiteral("body")].toObject();
        QCOMPARE(listBody[QStringLiteral("pageSize")].toInt(), 20);
        QCOMPARE(listBody[QStringLiteral("pageIndex")].toInt(), 1);
        QCOMPARE(listBody[QStringLiteral("refresh")].toString(), QStringLiteral("0"));
        QVERIFY(listBody.contains(QStringLiteral("userId")));
        QVERIFY(!m_server.lastBody(1023).contains(QStringLiteral("userId")));
        // ...sent with no Content-Type of any spelling, as that engine sent it.
        for (const int msgCode : {1021, 1023}) {
            const QStringList headers =
                m_server.log(msgCode).last().toObject()[QStringLiteral("headers")].toObject().keys();
            QVERIFY2(!headers.contains(QStringLiteral("content-type"), Qt::CaseInsensitive),
                     qPrintable(headers.join(QLatin1Char(' '))));
        }

        // 1, then one post per body, then done with "index", then the end.
        // Posts carry the shared list itself, so the entries are read as
        // they stand when each arrives.
        const QList<ScheduleRecord> &records = m_recorder->records;
        QCOMPARE(records.size(), 1 + OfflineDownloadHelper::kPageSize + 2);
        QCOMPARE(records.first().userInfo.value(QStringLiteral("listData")).value<OfflineDownloadListPtr>(), list);
        int last = 0;
        for (int i = 0; i + 1 < records.size(); ++i) {
            const int percent = records.at(i).entries.at(0).value(QStringLiteral("percent")).toInt();
            QVERIFY(percent >= last && percent <= 100);
            last = percent;
        }
        const ScheduleRecord done = records.at(records.size() - 2);
        QCOMPARE(done.userInfo.value(QStringLiteral("index")).toInt(), 1);
        QCOMPARE(done.entries.at(0).value(QStringLiteral("status")).toInt(), 2);
        QCOMPARE(done.entries.at(0).value(QStringLiteral("percent")).toInt(), 100);
        QVERIFY(records.last().isAllComplete());
        QVERIFY(!m_state->isDownload());
        QVERIFY(!m_state->downloadQueue());

        // A second run fetches no body again.
        m_recorder->records.clear();
        startRun(*m_state);
        awaitEnd();
        QCOMPARE(m_server.lastBody(1023)[QStringLiteral("articleId")].toString(), QString());
        QCOMPARE(list->entry(0).value(QStringLiteral("status")).toInt(), 2);
    }

    // However many rows the server answers, a channel keeps the page it asked
    // for: only those rows are stored, and only their bodies and pictures are
    // fetched.
    void aChannelKeepsOnlyThePageItAskedFor()
    {
        switchOnOnly({m_channels.first()});
        // Rows of real articles of three channels, so that each has a body
        // with pictures on the server.
        QJsonArray rows;
        for (int channel : m_channels.mid(0, 3)) {
            for (int i = 1; i <= 20; ++i) {
                rows << QJsonObject{{"articleId", kArticleBase + channel * 1000LL + i},
                                    {"channelId", channel},
                                    {"title", QStringLiteral("行%1").arg(rows.size())},
                                    {"date", "20240305101010"}};
            }
        }
        QSet<qint64> page;
        for (int i = 0; i < OfflineDownloadHelper::kPageSize; ++i)
            page.insert(rows.at(i)[QStringLiteral("articleId")].toInteger());
        QVERIFY(
            m_server.fault(serverFault(QStringLiteral("body"), 1021, {{"body", QJsonObject{{"articleList", rows}}}})));
        startRun(*m_state);
        awaitEnd();

        QSet<qint64> asked;
        for (const QString &id : m_server.lastBody(1023)[QStringLiteral("articleId")].toString().split(u','))
            asked.insert(id.toLongLong());
        QCOMPARE(asked, page);
        for (const QJsonValue &row : std::as_const(rows)) {
            const qint64 id = row[QStringLiteral("articleId")].toInteger();
            QCOMPARE(ArticlesHelper().findArticlesById(id)->id, page.contains(id) ? id : 0);
        }
        int pictures = 0;
        for (const QJsonValue &entry : m_server.requests()) {
            const QString path = entry[QStringLiteral("path")].toString();
            if (!path.startsWith(QStringLiteral("/images/article/")))
                continue;
            ++pictures;
            QVERIFY2(page.contains(path.section(u'/', -1).section(u'_', 0, 0).toLongLong()), qPrintable(path));
        }
        QVERIFY(pictures >= OfflineDownloadHelper::kPageSize);
    }

    // A page row is stored with the columns the offline download writes: its
    // topic, as the news list stores it, but not its read count. An element
    // without a usable article id is no row at all (it made one blank row
    // of id 0).
    void aPageStoresItsRowsTopicButNotItsReadCount()
    {
        setMode(1);
        const int channel = m_channels.first();
        switchOnOnly({channel});
        const qint64 first = kArticleBase + channel * 1000LL + 1;
        const QJsonArray rows{QJsonObject{{"articleId", first},
                                          {"channelId", channel},
                                          {"title", "专题行"},
                                          {"type", 2},
                                          {"topicId", 2},
                                          {"topicName", "老城骑楼新生记"},
                                          {"hit", 12}},
                              QJsonObject{{"articleId", 1e30}, {"channelId", channel}, {"title", "坏行"}},
                              QStringLiteral("坏行"), QJsonObject{{"channelId", channel}, {"title", "坏行"}},
                              QJsonObject{{"articleId", first + 1}, {"channelId", channel}, {"title", "好行"}}};
        QVERIFY(
            m_server.fault(serverFault(QStringLiteral("body"), 1021, {{"body", QJsonObject{{"articleList", rows}}}})));
        const OfflineDownloadListPtr list = startRun(*m_state);
        awaitEnd();
        QCOMPARE(list->entry(0).value(QStringLiteral("status")).toInt(), 2);

        const ArticlesPtr topicRow = ArticlesHelper().findArticlesById(first);
        QCOMPARE(topicRow->topicId, 2);
        QCOMPARE(topicRow->topicName, QStringLiteral("老城骑楼新生记"));
        QCOMPARE(topicRow->hitCount, 0);
        QCOMPARE(ArticlesHelper().findArticlesById(first + 1)->id, first + 1);
        QCOMPARE(ArticlesHelper().findArticlesById(0)->channelId, 0); // no row of id 0
        QStringList asked = m_server.lastBody(1023)[QStringLiteral("articleId")].toString().split(u',');
        asked.sort();
        QCOMPARE(asked, (QStringList{QString::number(first), QString::number(first + 1)}));
    }

    void aFailedChannelGoesBackToNotStartedAndTheRunGoesOn_data()
    {
        QTest::addColumn<int>("msgCode");
        QTest::addColumn<QJsonObject>("fault");
        for (int code : {1021, 1023}) {
            const QByteArray c = QByteArray::number(code);
            // The network stack sends a request once more on a connection
            // closed before any answer.
            QTest::newRow(QByteArray(c + " dropped").constData())
                << code << serverFault(QStringLiteral("drop"), code, {{"count", 2}});
            QTest::newRow(QByteArray(c + " http 500").constData()) << code << serverFault(QStringLiteral("http"), code);
            QTest::newRow(QByteArray(c + " bad json").constData())
                << code << serverFault(QStringLiteral("badJson"), code);
            QTest::newRow(QByteArray(c + " empty body").constData())
                << code << serverFault(QStringLiteral("emptyBody"), code);
            QTest::newRow(QByteArray(c + " ret 2").constData()) << code << serverFault(QStringLiteral("ret"), code);
            QTest::newRow(QByteArray(c + " ret 1 with text").constData())
                << code << serverFault(QStringLiteral("ret"), code, {{"ret", 1}, {"errorDesc", "出错"}});
            QTest::newRow(QByteArray(c + " no list").constData())
                << code << serverFault(QStringLiteral("body"), code, {{"body", QJsonObject()}});
        }
    }

    void aFailedChannelGoesBackToNotStartedAndTheRunGoesOn()
    {
        QFETCH(int, msgCode);
        QFETCH(QJsonObject, fault);
        setMode(1);
        switchOnOnly({m_channels.at(0), m_channels.at(1)});
        QVERIFY(m_server.fault(fault));
        const OfflineDownloadListPtr list = startRun(*m_state);
        awaitEnd();
        QCOMPARE(list->entry(0).value(QStringLiteral("status")).toInt(), 0);
        QCOMPARE(list->entry(0).value(QStringLiteral("percent")).toInt(), 0);
        QCOMPARE(list->entry(1).value(QStringLiteral("status")).toInt(), 2);
        // Only the second channel posted a completion.
        int completions = 0;
        for (const ScheduleRecord &r : std::as_const(m_recorder->records))
            completions += r.userInfo.contains(QStringLiteral("index")) ? 1 : 0;
        QCOMPARE(completions, 1);
        QVERIFY(m_server.log(msgCode).size() >= 2);
    }

    void aRunWhoseLastChannelFailsStillEnds()
    {
        setMode(1);
        switchOnOnly({m_channels.at(0), m_channels.at(1)});
        QVERIFY(m_server.fault(serverFault(QStringLiteral("http"), 1023, {{"count", 2}})));
        const OfflineDownloadListPtr list = startRun(*m_state);
        awaitEnd();
        QCOMPARE(list->countWithStatus(0), 2);
        QVERIFY(!m_state->isDownload());
        QVERIFY(!m_state->downloadQueue());
        QVERIFY(m_recorder->records.last().isAllComplete());
    }

    void hostilePictureAddressesAreNeverStored()
    {
        switchOnOnly({m_channels.first()});
        const QString good = base() + QStringLiteral("/images/article/1_1.jpg");
        const QStringList hostile{
            QStringLiteral("file:///etc/hostname"),
            QStringLiteral("data:image/png;base64,iVBORw0KGgo="),
            base() + QStringLiteral("/images/article/none.jpg"),          // 404 page
            base() + QStringLiteral("/newss/1.jhtml"),                    // a page, not a picture
            base() + QStringLiteral("/media/bytes/%1.jpg").arg(11 << 20), // over 10 MiB
        };
        QString content;
        for (const QString &src : hostile + QStringList{good})
            content += QStringLiteral("<p><img src=\"%1\"/></p>").arg(src);
        const QJsonObject item{{"articleId", 990001}, {"content", content}, {"title", "t"}};
        QVERIFY(m_server.fault(serverFault(QStringLiteral("body"), 1023,
                                           {{"body", QJsonObject{{"articleDetailList", QJsonArray{item}}}}})));
        startRun(*m_state);
        awaitEnd();

        ImageCacheHelper cache;
        for (const QString &src : hostile) {
            QVERIFY2(cache.findImageCacheById(src).isNull(), qPrintable(src));
            QVERIFY(!QFileInfo::exists(QDir(TQDocumentManager::imageCachePath()).filePath(createMD5ByString(src))));
        }
        QCOMPARE(cache.findImageCacheById(good), createMD5ByString(good));
        QCOMPARE(QDir(TQDocumentManager::imageCachePath()).entryList(QDir::Files).size(), 1);
    }

    // An image folder that is a link to a folder elsewhere is replaced by a
    // real one before a picture is written: nothing lands outside the home.
    void picturesNeverGoThroughALinkedFolder()
    {
        QTemporaryDir outside;
        QFile keep(outside.filePath("keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        QVERIFY(QFile::link(outside.path(), TQDocumentManager::imageCachePath()));
        switchOnOnly({m_channels.first()});
        const QString picture = base() + QStringLiteral("/images/article/1_1.jpg");
        const QJsonObject item{{"articleId", 990002},
                               {"content", QStringLiteral("<p><img src=\"%1\"/></p>").arg(picture)},
                               {"title", "t"}};
        QVERIFY(m_server.fault(serverFault(QStringLiteral("body"), 1023,
                                           {{"body", QJsonObject{{"articleDetailList", QJsonArray{item}}}}})));
        startRun(*m_state);
        awaitEnd();

        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"keep.txt"});
        const QFileInfo folder(TQDocumentManager::imageCachePath());
        QVERIFY(folder.isDir() && !folder.isSymLink());
        QVERIFY(QFileInfo(QDir(folder.filePath()).filePath(createMD5ByString(picture))).size() > 0);
    }

    void pauseLeavesTheChannelRunningAndResumeFinishesIt()
    {
        switchOnOnly({m_channels.at(0), m_channels.at(1)});
        // Slow pictures, so that the pause lands inside the first channel.
        QJsonObject slow =
            serverFault(QStringLiteral("delay"), 0, {{"path", "/images/article/"}, {"count", 1000}, {"delayMs", 40}});
        QVERIFY(m_server.fault(slow));
        const OfflineDownloadListPtr list = startRun(*m_state);
        QVERIFY(QTest::qWaitFor([&] { return list->entry(0).value(QStringLiteral("percent")).toInt() >= 10; }, 60000));
        OfflineDownloadRun::pause(m_state.get());
        QVERIFY(!m_state->isDownload());
        // The picture under way may finish; then the job stops at its check
        // and waits, and nothing more starts.
        QTRY_VERIFY(m_state->holdsPausedJob());
        const QVariantMap paused = list->entry(0);
        const int pictures = requestsUnder(m_server, QStringLiteral("/images/article/"));
        QCOMPARE(paused.value(QStringLiteral("status")).toInt(), 1);
        QVERIFY(paused.value(QStringLiteral("percent")).toInt() < 100);
        QCOMPARE(list->entry(1).value(QStringLiteral("status")).toInt(), 0);
        QCOMPARE(m_server.log(1021).size(), 1);
        QVERIFY(lanyu::test::passTurn());
        QVERIFY(m_state->holdsPausedJob());
        QCOMPARE(list->entry(0), paused);
        QCOMPARE(requestsUnder(m_server, QStringLiteral("/images/article/")), pictures);

        OfflineDownloadRun::resume(m_state.get());
        awaitEnd();
        QCOMPARE(list->countWithStatus(2), 2);
        // The first channel went on with its missing bodies only.
        const QJsonArray details = m_server.log(1023);
        QCOMPARE(details.size(), 3);
        const QString again =
            details.at(1)[QStringLiteral("envelope")][QStringLiteral("body")][QStringLiteral("articleId")].toString();
        QVERIFY(!again.isEmpty());
        QVERIFY(again.split(u',').size() < OfflineDownloadHelper::kPageSize);
        QCOMPARE(m_server.log(1021).size(), 2);
    }

    void endingARunDropsItsPendingJobs()
    {
        setMode(1);
        switchOnOnly({m_channels.at(0), m_channels.at(1), m_channels.at(2)});
        QVERIFY(m_server.fault(serverFault(QStringLiteral("delay"), 1023, {{"delayMs", 500}})));
        const OfflineDownloadListPtr list = startRun(*m_state);
        QVERIFY(QTest::qWaitFor([&] { return m_server.log(1023).size() == 1; }, 20000));
        const std::weak_ptr<DispatchQueue> queue = m_state->downloadQueue();
        OfflineDownloadRun::end(m_state.get());
        QVERIFY(!m_state->isDownload());
        QVERIFY(!m_state->downloadQueue());
        // The queue goes once its job under way has stopped, after whatever
        // was still queued before it.
        QTRY_VERIFY_WITH_TIMEOUT(queue.expired(), 20000);
        QVERIFY(lanyu::test::passTurn());
        QCOMPARE(m_server.log(1021).size(), 1);
        QCOMPARE(list->entry(0).value(QStringLiteral("status")).toInt(), 1); // stopped at its next check
        QVERIFY(!m_recorder->ended());
    }

    // A run ended inside a page stores the bodies it reached, after their
    // pictures' rows, and none of the pictures fetched ahead for bodies it
    // did not reach; the next run fetches exactly the bodies still missing.
    void aRunEndedInsideAPageLeavesWholeBodiesAndTheNextRunFinishesIt()
    {
        const int channel = m_channels.first();
        switchOnOnly({channel});
        QVERIFY(m_server.fault(
            serverFault(QStringLiteral("delay"), 0, {{"path", "/images/article/"}, {"count", 1000}, {"delayMs", 40}})));
        const OfflineDownloadListPtr list = startRun(*m_state);
        QVERIFY(QTest::qWaitFor([&] { return list->entry(0).value(QStringLiteral("percent")).toInt() >= 20; }, 60000));
        const std::weak_ptr<DispatchQueue> queue = m_state->downloadQueue();
        OfflineDownloadRun::end(m_state.get());
        QTRY_VERIFY_WITH_TIMEOUT(queue.expired(), 20000);

        const QStringList page = m_server.lastBody(1023)[QStringLiteral("articleId")].toString().split(u',');
        const QList<qint64> stored = ArticlesHelper().listIds(); // waits for the queued writes
        QVERIFY(!stored.isEmpty());
        QVERIFY(stored.size() < page.size());
        // Each stored body but the one under way has every picture with its
        // row; a picture of a body not stored (the server names them
        // "<article>_<n>.jpg") is neither a file nor a row.
        ImageCacheHelper cache;
        const auto pictureStored = [&](const QString &url) {
            const bool row = !cache.findImageCacheById(url).isNull();
            const bool file =
                QFileInfo::exists(QDir(TQDocumentManager::imageCachePath()).filePath(createMD5ByString(url)));
            return row && file;
        };
        int partlyStored = 0;
        for (const QString &id : page) {
            if (!stored.contains(id.toLongLong())) {
                for (int n = 1; n <= 2; ++n)
                    QVERIFY(!pictureStored(QStringLiteral("%1/images/article/%2_%3.jpg").arg(base(), id).arg(n)));
                continue;
            }
            const QStringList pictures =
                HtmlParser::parserImgSrc(ArticlesHelper().findArticlesById(id.toLongLong())->html);
            if (!std::all_of(pictures.begin(), pictures.end(), pictureStored))
                ++partlyStored;
        }
        QVERIFY(partlyStored <= 1);

        m_recorder->records.clear();
        startRun(*m_state);
        awaitEnd();
        QStringList missing;
        for (const QString &id : page) {
            if (!stored.contains(id.toLongLong()))
                missing << id;
        }
        QStringList asked = m_server.lastBody(1023)[QStringLiteral("articleId")].toString().split(u',');
        asked.sort();
        missing.sort();
        QCOMPARE(asked, missing);
        QCOMPARE(ArticlesHelper().listIds().size(), page.size());
    }

    void percentsFollowTheBodiesAndAnEntryOutsideTheListIsLeftAlone()
    {
        switchOnOnly({m_channels.first()});
        // 7 bodies of which one has no content: it still counts. Each body's
        // picture answers 400 ms after the one before it, however many are
        // on the wire at once, so that each post arrives before the next.
        QJsonArray items;
        for (int i = 0; i < 7; ++i) {
            const QString path = QStringLiteral("/images/article/1_%1.jpg").arg(i + 1);
            QVERIFY(
                m_server.fault(serverFault(QStringLiteral("delay"), 0, {{"path", path}, {"delayMs", 400 * (i + 1)}})));
            const QString picture = QStringLiteral("<p><img src=\"%1%2\"/></p>").arg(base(), path);
            items << QJsonObject{{"articleId", 880000 + i}, {"content", i == 3 ? QString() : picture}};
        }
        QVERIFY(m_server.fault(
            serverFault(QStringLiteral("body"), 1023, {{"body", QJsonObject{{"articleDetailList", items}}}})));
        const OfflineDownloadListPtr list = startRun(*m_state);
        awaitEnd();
        QList<int> percents;
        for (const ScheduleRecord &r : std::as_const(m_recorder->records)) {
            if (!r.isAllComplete())
                percents << r.entries.at(0).value(QStringLiteral("percent")).toInt();
        }
        // 20 ids asked, 7 answered: n × 100 / 20, then done. The body
        // without content has no picture to wait for, so the post before it
        // may arrive showing its percent.
        QCOMPARE(percents.size(), 9);
        QCOMPARE(percents.mid(0, 3), (QList<int>{1, 5, 10}));
        QVERIFY(percents.at(3) == 15 || percents.at(3) == 20);
        QCOMPARE(percents.at(4), 20);
        QCOMPARE(percents.mid(5, 2), (QList<int>{25, 30}));
        QVERIFY(percents.at(7) == 35 || percents.at(7) == 100); // the completion follows at once
        QCOMPARE(percents.last(), 100);

        // A job whose index lies outside its list changes nothing.
        m_state->setIsDownload(true);
        OfflineDownloadHelper helper;
        helper.download(m_channels.first(), 5);
        QCOMPARE(helper.outcome(), OfflineDownloadHelper::Outcome::Outside);
        QCOMPARE(list->entry(0).value(QStringLiteral("status")).toInt(), 2);
    }
};

LANYU_TEST(TestOfflineEngine)
#include "tst_offline_engine.moc"
