#include "common/BSFailedIntegeralModel.h"
#include "common/BSIntegralOperation.h"
#include "net/MRVTQHttpClient.h"
#include "net/TessioBaseDataController.h"
#include "platform/core/Dispatch.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/KeyedArchive.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/Window.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/TestRegistry.h"
#include "ui/hud/MRCustomHUD.h"
#include "util/TQDocumentManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMultiMap>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

using Model = BSFailedIntegeralModel;
using ModelList = QList<BSFailedIntegeralModel>;

// Scores of the sample server's data set.
constexpr qint64 kReadScore = 2; // type 2, reading
constexpr qint64 kBonus51 = 10;  // type 51, once per reader

ModelList storedOperations()
{
    return Model::getFailedModelList().value_or(ModelList{});
}

bool archiveFileExists()
{
    return QFile::exists(TQDocumentManager::getFailedIntegeralPath());
}

// What an award's block received.
struct Credits
{
    int calls = 0;
    bool onMainThread = true;
    QList<qint64> scores;
    bool allSucceeded = true;
};

BSIntegralOperation::OperationBlock recordInto(const std::shared_ptr<Credits> &credits)
{
    return [credits](bool success, qint64 score) {
        ++credits->calls;
        credits->onMainThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
        credits->allSucceeded &= success;
        credits->scores << score;
    };
}

std::shared_ptr<Credits> award(qint64 type, qint64 articleId)
{
    auto credits = std::make_shared<Credits>();
    BSIntegralOperation::shareIntegralOperation()->integralOperationWithScoreType(type, articleId, recordInto(credits));
    return credits;
}

// The reader's points on the server (command 1209), or -1.
qint64 serverScore()
{
    qint64 score = -1;
    bool done = false;
    TessioBaseDataController controller;
    controller.sendHttpRequestWithMsgCode(1209, {}, [&](const QJsonValue &result, const QString &) {
        score = result.toObject().value("score").toInteger(-1);
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return -1;
    return score;
}

// The (scoreType, articleId) of every award the server received, in arrival
// order, from the given one on.
QList<Model> awardsReceived(ServerControl &control, qsizetype from = 0)
{
    QList<Model> awards;
    const QJsonArray log = control.log(1207);
    for (qsizetype i = from; i < log.size(); ++i) {
        const QJsonObject body = log.at(i)["envelope"]["body"].toObject();
        awards << Model{body.value("scoreType").toInteger(-1), body.value("articleId").toInteger(-1)};
    }
    return awards;
}

// Counts the replies of the shared client, so a test can wait until an
// answer that shows nothing has been handled.
class ReplyCounter
{
public:
    ReplyCounter()
    {
        m_connection = QObject::connect(MRVTQHttpClient::shareClient()->networkAccessManager(),
                                        &QNetworkAccessManager::finished, [this] { ++m_count; });
    }
    ~ReplyCounter() { QObject::disconnect(m_connection); }
    // Waits for n replies, then for their handlers on the main thread. A
    // thousand replies under the sanitizers on a busy machine take longer
    // than a few: the time allowed grows with n.
    bool waitFor(int n)
    {
        if (!QTest::qWaitFor([&] { return m_count >= n; }, 15000 + 60 * n))
            return false;
        return lanyu::test::serverRoundTrip(); // handled before a later reply is
    }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};

// Counts the writes of the retry archive, and whether one ran on the main thread.
class ArchiveWrites
{
public:
    ArchiveWrites()
    {
        Model::setWriteObserver([this] {
            ++m_count;
            if (Dispatch::isMainThread())
                m_onMainThread = true;
        });
    }
    ~ArchiveWrites() { Model::setWriteObserver({}); }
    int count() const { return m_count; }
    bool onMainThread() const { return m_onMainThread; }

private:
    std::atomic<int> m_count{0};
    std::atomic<bool> m_onMainThread{false};
};

ModelList entriesFor(qint64 type, qint64 firstArticle, int count)
{
    ModelList list;
    for (int i = 0; i < count; ++i)
        list << Model{type, firstArticle + i};
    return list;
}

// The texts of the points toasts on a window.
QStringList toastTexts(QWidget *window)
{
    QStringList texts;
    for (MRCustomHUD *toast : window->findChildren<MRCustomHUD *>(Qt::FindDirectChildrenOnly))
        texts << toast->singleLabel()->text();
    return texts;
}

} // namespace

// Awards of points against the sample server: what is credited, shown or
// archived on every answer, and the replay of the archive.
class TestIntegralOperation : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    std::unique_ptr<Window> m_window;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.start());
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
    }
    void cleanupTestCase() { m_window.reset(); }
    void init()
    {
        qDeleteAll(m_window->findChildren<MRCustomHUD *>(Qt::FindDirectChildrenOnly));
        QVERIFY(m_control.freshReader());
        QFile::remove(TQDocumentManager::getFailedIntegeralPath());
        // A fresh reader with a session, so the faults below hit the award itself.
        QCOMPARE(serverScore(), 0);
    }

    void sharedInstanceIsOne()
    {
        QCOMPARE(BSIntegralOperation::shareIntegralOperation(), BSIntegralOperation::shareIntegralOperation());
        QVERIFY(BSIntegralOperation::shareIntegralOperation() != nullptr);
    }

    void creditCallsTheBlockOnceWithTheScore()
    {
        auto credits = award(2, 1001);
        QTRY_COMPARE(credits->calls, 1);
        QCOMPARE(credits->scores, QList<qint64>{kReadScore});
        QVERIFY(credits->allSucceeded);
        QVERIFY(credits->onMainThread);
        QVERIFY(lanyu::test::serverRoundTrip());
        QCOMPARE(credits->calls, 1);

        const QJsonArray log = m_control.log(1207);
        QCOMPARE(log.size(), 1);
        const QJsonObject body = log.at(0)["envelope"]["body"].toObject();
        QCOMPARE(body.value("scoreType"), QJsonValue(2));
        QCOMPARE(body.value("articleId"), QJsonValue(1001));
        QCOMPARE(serverScore(), kReadScore);
        QVERIFY(!archiveFileExists());
    }

    void bigArticleIdIsSentWhole()
    {
        ReplyCounter replies;
        BSIntegralOperation::shareIntegralOperation()->integralOperationWithScoreType(2, Q_INT64_C(4294967301));
        QVERIFY(replies.waitFor(1));
        QCOMPARE(awardsReceived(m_control), (QList<Model>{{2, Q_INT64_C(4294967301)}}));
    }

    void openingTheHomeIsNeverShown()
    {
        ReplyCounter replies;
        auto credits = award(1, 0);
        QVERIFY(replies.waitFor(1));
        QCOMPARE(serverScore(), 5);  // credited by the server ...
        QCOMPARE(credits->calls, 0); // ... but never reported
        QVERIFY(!archiveFileExists());
    }

    void refusalShowsNothingAndIsNotArchived()
    {
        // The daily limit of type 6 is 3: the fourth is refused with status 0.
        for (int i = 0; i < 3; ++i) {
            auto credits = award(6, 500 + i);
            QTRY_COMPARE(credits->calls, 1);
        }
        ReplyCounter replies;
        auto refused = award(6, 503);
        QVERIFY(replies.waitFor(1));
        QCOMPARE(refused->calls, 0);
        QVERIFY(!archiveFileExists());
    }

    // The plain variant shows its own toast on the key window, and only for
    // a credit of a type other than 1.
    void plainVariantToast_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("reading") << qint64(2) << QJsonObject{} << QStringList{"积分+2"};
        QTest::newRow("first play") << qint64(51) << QJsonObject{} << QStringList{"积分+10"};
        QTest::newRow("opening the home") << qint64(1) << QJsonObject{} << QStringList{};
        QTest::newRow("failed") << qint64(2) << QJsonObject{{"kind", "http"}, {"msgCode", 1207}} << QStringList{};
        QTest::newRow("refusal without text")
            << qint64(2) << QJsonObject{{"kind", "ret"}, {"ret", 1}, {"msgCode", 1207}} << QStringList{};
    }
    void plainVariantToast()
    {
        QFETCH(qint64, type);
        QFETCH(QJsonObject, fault);
        QFETCH(QStringList, toasts);
        if (!fault.isEmpty())
            QVERIFY(m_control.fault(fault));
        ReplyCounter replies;
        BSIntegralOperation::shareIntegralOperation()->integralOperationWithScoreType(type, 0);
        QVERIFY(replies.waitFor(1));
        QCOMPARE(toastTexts(m_window.get()), toasts);
    }

    void refusedBonusShowsNothing()
    {
        BSIntegralOperation *operation = BSIntegralOperation::shareIntegralOperation();
        operation->integralOperationWithScoreType(54, 0);
        QTRY_COMPARE(toastTexts(m_window.get()), QStringList{"积分+20"});
        QTRY_VERIFY(Animation::alpha(m_window->findChild<MRCustomHUD *>(QString(), Qt::FindDirectChildrenOnly)) == 1.0);
        QVERIFY(!lanyu::test::grabScreenshot(m_window.get(), "points-toast").isEmpty());
        qDeleteAll(m_window->findChildren<MRCustomHUD *>(Qt::FindDirectChildrenOnly));
        ReplyCounter replies;
        operation->integralOperationWithScoreType(54, 0); // once per reader: status 0
        QVERIFY(replies.waitFor(1));
        QCOMPARE(toastTexts(m_window.get()), QStringList{});
        QVERIFY(!archiveFileExists());
    }

    // Every way the award's answer can go wrong, and what it leaves behind:
    // whether the block saw a credit, the archive, and what the server counted.
    void faults_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<bool>("credited");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<qint64>("serverCredit");

        const auto on1207 = [](QJsonObject fault) {
            fault.insert("msgCode", 1207);
            return fault;
        };
        QTest::newRow("late answer") << on1207({{"kind", "delay"}, {"delayMs", 800}}) << true << false << kReadScore;
        QTest::newRow("dropped twice") << on1207({{"kind", "drop"}, {"count", 2}}) << false << true << qint64(0);
        QTest::newRow("http 500") << on1207({{"kind", "http"}}) << false << true << qint64(0);
        QTest::newRow("http 404") << on1207({{"kind", "http"}, {"status", 404}}) << false << true << qint64(0);
        QTest::newRow("bad json") << on1207({{"kind", "badJson"}}) << false << true << qint64(0);
        QTest::newRow("invalid session") << on1207({{"kind", "ret"}, {"ret", 2}}) << false << true << qint64(0);
        QTest::newRow("refusal with text")
            << on1207({{"kind", "ret"}, {"ret", 1}, {"errorDesc", "系统繁忙"}}) << false << true << qint64(0);
        // The server answered: a refusal without text and an empty answer are final.
        QTest::newRow("refusal without text") << on1207({{"kind", "ret"}, {"ret", 1}}) << false << false << qint64(0);
        QTest::newRow("empty answer") << on1207({{"kind", "emptyBody"}}) << false << false << qint64(0);
        // Credited by the server, but the answer is unreadable here: kept for
        // the replay, and the server's limits decide about the second credit.
        QTest::newRow("wrong content type") << on1207({{"kind", "wrongType"}}) << false << true << kReadScore;
        QTest::newRow("cut short") << on1207({{"kind", "truncate"}}) << false << true << kReadScore;
    }
    void faults()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(bool, credited);
        QFETCH(bool, archived);
        QFETCH(qint64, serverCredit);

        QVERIFY(m_control.fault(fault));
        ReplyCounter replies;
        auto credits = award(2, 42);
        QVERIFY(replies.waitFor(1));
        QCOMPARE(credits->calls, credited ? 1 : 0);
        QCOMPARE(storedOperations(), (archived ? ModelList{{2, 42}} : ModelList{}));
        if (!archived)
            QVERIFY(!archiveFileExists());
        QCOMPARE(serverScore(), serverCredit);
    }

    // A sign-in that fails before the award counts as a failed award.
    void failedSignInArchivesTheAward()
    {
        QFile::remove(UserInfo::archivePath());
        QVERIFY(m_control.fault({{"kind", "http"}, {"msgCode", 1001}}));
        auto credits = award(3, 8);
        QTRY_COMPARE(storedOperations(), (ModelList{{3, 8}}));
        QCOMPARE(credits->calls, 0);
        QVERIFY(awardsReceived(m_control).isEmpty());
    }

    // Qt sends a POST again once when a kept-alive connection closes before
    // any answer: a single drop reaches the server once, so the award is
    // either credited once or archived, never both and never twice.
    void singleDropIsCreditedOnceOrArchived()
    {
        QVERIFY(m_control.fault({{"kind", "drop"}, {"msgCode", 1207}, {"count", 1}}));
        ReplyCounter replies;
        auto credits = award(2, 43);
        QVERIFY(replies.waitFor(1));
        const qint64 score = serverScore();
        QCOMPARE(qint64(credits->calls) * kReadScore, score);
        QCOMPARE(storedOperations().size() + credits->calls, 1);
    }

    void failedAwardsAreReplayedInOrderAndLeaveWhenAnswered()
    {
        // Three awards failing one after another, as while offline.
        const ModelList failed{{2, 101}, {51, 0}, {2, 102}};
        QList<std::shared_ptr<Credits>> blocks;
        for (const Model &m : failed) {
            QVERIFY(m_control.fault({{"kind", "http"}, {"msgCode", 1207}}));
            blocks << award(m.type, m.articleId);
            QTRY_COMPARE(storedOperations().size(), blocks.size());
        }
        QCOMPARE(storedOperations(), failed);
        const qsizetype before = m_control.log(1207).size();

        ReplyCounter replies;
        BSIntegralOperation::shareIntegralOperation()->integralOperationWithfailedOperations();
        QVERIFY(replies.waitFor(3));
        QTRY_COMPARE(storedOperations(), ModelList{});
        QVERIFY(archiveFileExists()); // an empty list, not a missing file
        // Every entry went out once; concurrent connections may reorder arrival.
        QList<Model> sent = awardsReceived(m_control, before);
        QCOMPARE(sent.size(), 3);
        for (const Model &m : failed)
            QVERIFY(sent.removeOne(m));
        // Credited by the server, shown to nobody, not even the original blocks.
        QCOMPARE(serverScore(), 2 * kReadScore + kBonus51);
        for (const auto &b : blocks)
            QCOMPARE(b->calls, 0);
        QCOMPARE(toastTexts(m_window.get()), QStringList{});
    }

    void replayWithoutArchiveSendsNothing()
    {
        BSIntegralOperation::shareIntegralOperation()->integralOperationWithfailedOperations();
        QCOMPARE(serverScore(), 0);
        QVERIFY(awardsReceived(m_control).isEmpty());
        QVERIFY(!archiveFileExists());
    }

    // Retries whose answer does not come keep their entry, once; answered
    // ones leave, whatever the status.
    void replayAnswers_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("left");
        QTest::newRow("all fail again") << QJsonObject{{"kind", "http"}, {"count", 3}} << 3;
        QTest::newRow("one fails again") << QJsonObject{{"kind", "http"}, {"count", 1}} << 1;
        QTest::newRow("empty answers") << QJsonObject{{"kind", "emptyBody"}, {"count", 3}} << 3;
        QTest::newRow("refusals without text") << QJsonObject{{"kind", "ret"}, {"ret", 1}, {"count", 3}} << 3;
        QTest::newRow("answered") << QJsonObject{} << 0;
    }
    void replayAnswers()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, left);
        const ModelList entries{{2, 7}, {2, 7}, {4, 9}};
        for (const Model &m : entries)
            QVERIFY(Model::insert(m));
        if (!fault.isEmpty()) {
            fault.insert("msgCode", 1207);
            QVERIFY(m_control.fault(fault));
        }
        ReplyCounter replies;
        BSIntegralOperation::shareIntegralOperation()->integralOperationWithfailedOperations();
        QVERIFY(replies.waitFor(3));
        QTRY_COMPARE(storedOperations().size(), left);
        const ModelList after = storedOperations();
        // What stays is a sub-list of what was there, in the same order.
        qsizetype from = 0;
        for (const Model &m : after) {
            from = entries.indexOf(m, from);
            QVERIFY(from >= 0);
            ++from;
        }
    }

    // However many retries a replay sends, the archive is written once, when
    // the last has its answer, and never on the main thread.
    void replayWritesTheArchiveOnceOffTheMainThread_data()
    {
        QTest::addColumn<int>("failAgain");
        QTest::addColumn<int>("writes");
        QTest::newRow("all answered") << 0 << 1;
        QTest::newRow("some fail again") << 4 << 1;
        QTest::newRow("all fail again") << 12 << 0; // nothing changed, nothing written
    }
    void replayWritesTheArchiveOnceOffTheMainThread()
    {
        QFETCH(int, failAgain);
        QFETCH(int, writes);
        const ModelList entries = entriesFor(2, 300, 12);
        QVERIFY(KeyedArchiver::archiveRootList(entries, TQDocumentManager::getFailedIntegeralPath()));
        if (failAgain > 0)
            QVERIFY(m_control.fault({{"kind", "http"}, {"msgCode", 1207}, {"count", failAgain}}));

        ArchiveWrites archiveWrites;
        ReplyCounter replies;
        BSIntegralOperation::shareIntegralOperation()->integralOperationWithfailedOperations();
        QVERIFY(replies.waitFor(entries.size()));
        QTRY_COMPARE(storedOperations().size(), failAgain);
        QTRY_COMPARE(archiveWrites.count(), writes);
        QVERIFY(!archiveWrites.onMainThread());
        QCOMPARE(awardsReceived(m_control).size(), entries.size());
        // Still a list of records under their keys.
        const std::optional<KeyedArchive> file =
            KeyedArchiver::unarchiveObjectWithFile(TQDocumentManager::getFailedIntegeralPath());
        QVERIFY(file.has_value());
        QCOMPARE(file->decodeArchiveList("root").size(), failAgain);
    }

    // An archive an earlier version let grow: the replay sends its newest
    // entries only and the archive keeps them, the others named in the log.
    void oversizeArchiveIsCutToTheNewest()
    {
        const ModelList entries = entriesFor(2, 1, int(Model::maxEntries) + 5);
        QVERIFY(KeyedArchiver::archiveRootList(entries, TQDocumentManager::getFailedIntegeralPath()));
        QVERIFY(m_control.fault({{"kind", "http"}, {"msgCode", 1207}, {"count", int(Model::maxEntries)}}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dropped the 5 oldest \\(type/article\\): "
                                                              "2/1 2/2 2/3 2/4 2/5$"));

        ArchiveWrites archiveWrites;
        ReplyCounter replies;
        BSIntegralOperation::shareIntegralOperation()->integralOperationWithfailedOperations();
        QVERIFY(replies.waitFor(int(Model::maxEntries)));
        const ModelList newest = entries.mid(5);
        QTRY_COMPARE(storedOperations(), newest);
        QCOMPARE(archiveWrites.count(), 1);
        QList<Model> sent = awardsReceived(m_control);
        std::sort(sent.begin(), sent.end(), [](const Model &a, const Model &b) { return a.articleId < b.articleId; });
        QCOMPARE(sent, newest);
    }

    // A replay started while an earlier one still waits for answers (or for
    // its write) sends none of that one's entries again: sent twice, an
    // award would be credited twice.
    void secondReplaySendsNothingUnsettled()
    {
        QVERIFY(Model::insert({2, 71}));
        QVERIFY(Model::insert({2, 72}));
        QVERIFY(Model::insert({4, 73}));
        // The first retry to arrive waits at the server.
        QVERIFY(m_control.fault({{"kind", "delay"}, {"msgCode", 1207}, {"delayMs", 3000}}));
        ReplyCounter replies;
        BSIntegralOperation *operation = BSIntegralOperation::shareIntegralOperation();
        operation->integralOperationWithfailedOperations();
        QVERIFY(replies.waitFor(2));            // two answered, one still waiting
        QCOMPARE(storedOperations().size(), 3); // written once the last is in

        operation->integralOperationWithfailedOperations();
        QVERIFY(replies.waitFor(3));
        QTRY_COMPARE(storedOperations(), ModelList{});
        QCOMPARE(awardsReceived(m_control).size(), 3);

        // Settled: a later failure is replayed as usual.
        QVERIFY(Model::insert({2, 74}));
        operation->integralOperationWithfailedOperations();
        QVERIFY(replies.waitFor(4));
        QTRY_COMPARE(storedOperations(), ModelList{});
        QCOMPARE(awardsReceived(m_control).size(), 4);
    }

    // Status 0 answers to retries (the server's limit) still take the entry out.
    void refusedRetryLeavesTheArchive()
    {
        QVERIFY(Model::insert({51, 0}));
        QVERIFY(Model::insert({51, 0}));
        ReplyCounter replies;
        BSIntegralOperation::shareIntegralOperation()->integralOperationWithfailedOperations();
        QVERIFY(replies.waitFor(2));
        QTRY_COMPARE(storedOperations(), ModelList{});
        QCOMPARE(serverScore(), kBonus51); // the second was refused
    }

    // A new failure while a replay is under way: neither is lost.
    void newFailureDuringReplayIsKept_data()
    {
        QTest::addColumn<qint64>("newType");
        QTest::newRow("another award") << qint64(4);
        QTest::newRow("an equal award") << qint64(2);
    }
    void newFailureDuringReplayIsKept()
    {
        QFETCH(qint64, newType);
        QVERIFY(Model::insert({2, 55}));
        QVERIFY(m_control.fault({{"kind", "delay"}, {"msgCode", 1207}, {"delayMs", 4000}}));
        ReplyCounter replies;
        BSIntegralOperation::shareIntegralOperation()->integralOperationWithfailedOperations();
        QTRY_COMPARE(m_control.log(1207).size(), 1); // the retry waits at the server, long enough for
                                                     // the new failure to be stored on a loaded machine

        QVERIFY(m_control.fault({{"kind", "http"}, {"msgCode", 1207}}));
        auto credits = award(newType, 55);
        QTRY_COMPARE(storedOperations(), (ModelList{{2, 55}, {newType, 55}}));

        QVERIFY(replies.waitFor(2)); // the retry is answered
        QTRY_COMPARE(storedOperations(), (ModelList{{newType, 55}}));
        QCOMPARE(credits->calls, 0);
    }
};

LANYU_TEST(TestIntegralOperation)
#include "tst_integral_operation.moc"
