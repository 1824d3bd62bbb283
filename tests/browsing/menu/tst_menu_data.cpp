/*
 * Tests the side-menu data controller and the daily mission-reminder gate against a local app
 * server fixture. Each test starts from a fresh reader, clears the kept counts and the menu
 * archive, and builds a new controller that reports to a Recorder delegate. The fixture's fault
 * entries shape the replies to code 1209, the counts request, and code 1219, the menu list, or
 * make them fail. For the menu list, the controller first reports the archived entries at once,
 * then the server's list once it arrives, and it archives that list for the next launch. The
 * reminder test pins the clock so a day boundary can be crossed on demand.
 */
#include "browsing/home/HPLastShowMissionTime.h"
#include "common/BSMenuDataController.h"
#include "common/BSMenuItem.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/UserDefaults.h"
#include "support/AppServerFixture.h"
#include "support/ClockAt.h"
#include "support/ServerRoundTrip.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "util/TQDocumentManager.h"

#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

using Counts = QPair<qint64, qint64>; // open tasks, score
using Items = std::optional<QList<BSMenuItem>>;

// Everything a delegate was told, in order.
class Recorder : public BSMenuDataCtlDelegate
{
public:
    QList<Counts> counts;
    // A nullopt entry means nothing could be read from the archive; an empty list means an archive
    // that holds no entries.
    QList<Items> menus;

    void getTheNewestWith(qint64 notFinish, qint64 score) override { counts << Counts{notFinish, score}; }
    void getMenuItems(const Items &items) override { menus << items; }
};

QStringList namesOf(const QList<BSMenuItem> &items)
{
    QStringList names;
    for (const BSMenuItem &item : items)
        names << item.menuName;
    return names;
}

QString stored(const char *key)
{
    // Counts are kept as text, so the tests compare them with QString::number of the expected
    // value.
    return UserDefaults::standard().stringForKey(QLatin1String(key));
}

// The sample server's side-menu entries, in its order.
const QStringList kServerMenu{"澜屿天气", "城市服务", "新闻爆料", "晨报活动"};

} // namespace

// Registered so BSMenuItem can serve as a QTest data column in itemFromServerFields_data.
Q_DECLARE_METATYPE(BSMenuItem)

// The side menu's data: counts and entries from the server, what is kept
// of them between launches, and the once-a-day reminder gate.
class TestMenuData : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    std::unique_ptr<BSMenuDataController> m_controller;
    Recorder m_delegate;

    // Waits until the server has been asked n times for the code.
    bool waitForRequests(int msgCode, int n)
    {
        // Counts the requests the fixture logged for the code, waiting up to 15 seconds.
        return QTest::qWaitFor([&] { return m_control.log(msgCode).size() >= n; }, 15000);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.start()); }
    void init()
    {
        // The fixture's fresh reader, together with the cleared keys and the removed archive file,
        // makes each test behave as a first launch.
        QVERIFY(m_control.freshReader());
        UserDefaults::standard().removeObjectForKey(QLatin1String(BSMenuDataController::kScoreKey));
        UserDefaults::standard().removeObjectForKey(QLatin1String(BSMenuDataController::kNotFinishKey));
        QFile::remove(TQDocumentManager::getMenuItemPath());
        m_delegate = Recorder();
        m_controller = std::make_unique<BSMenuDataController>();
        m_controller->setDelegate(&m_delegate);
    }
    // Destroyed before the next init, so a controller never outlives the state it was built
    // against.
    void cleanup() { m_controller.reset(); }

    void firstRunStoresZeroCounts()
    {
        m_controller->getOldScoreAndTask();
        QCOMPARE(m_delegate.counts, (QList<Counts>{{0, 0}}));
        // With nothing kept, the controller reports 0 and 0 and also writes both as "0".
        QCOMPARE(stored(BSMenuDataController::kScoreKey), QString("0"));
        QCOMPARE(stored(BSMenuDataController::kNotFinishKey), QString("0"));
    }

    void serverCountsAreToldOpenTasksFirstAndKept_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<qint64>("notFinish");
        QTest::addColumn<qint64>("score");
        QTest::newRow("both") << QJsonObject{{"score", 120}, {"notFinish", 3}} << qint64(3) << qint64(120);
        // A missing notFinish field reads as 0, and numbers sent as strings are parsed; the
        // delegate gets open tasks first and score second.
        QTest::newRow("no open tasks field") << QJsonObject{{"score", 120}} << qint64(0) << qint64(120);
        QTest::newRow("texts") << QJsonObject{{"score", "75"}, {"notFinish", "2"}} << qint64(2) << qint64(75);
    }
    void serverCountsAreToldOpenTasksFirstAndKept()
    {
        QFETCH(QJsonObject, body);
        QFETCH(qint64, notFinish);
        QFETCH(qint64, score);
        QVERIFY(m_control.fault({{"kind", "body"}, {"msgCode", 1209}, {"body", body}}));
        m_controller->getTheNewestScoreAndTask();
        QTRY_COMPARE(m_delegate.counts.size(), 1);
        QCOMPARE(m_delegate.counts.first(), Counts(notFinish, score));
        QCOMPARE(stored(BSMenuDataController::kScoreKey), QString::number(score));
        QCOMPARE(stored(BSMenuDataController::kNotFinishKey), QString::number(notFinish));

        // The next launch shows them before the server answers.
        BSMenuDataController next;
        Recorder later;
        next.setDelegate(&later);
        next.getOldScoreAndTask();
        QCOMPARE(later.counts, (QList<Counts>{{notFinish, score}}));
    }

    void realServerCounts()
    {
        m_controller->getTheNewestScoreAndTask();
        QTRY_COMPARE(m_delegate.counts.size(), 1);
        // A new reader has no points and every task open.
        QCOMPARE(m_delegate.counts.first().second, 0);
        QVERIFY(m_delegate.counts.first().first > 0);
        QCOMPARE(stored(BSMenuDataController::kNotFinishKey), QString::number(m_delegate.counts.first().first));
    }

    void failedCountsChangeNothing_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::newRow("http error") << QJsonObject{{"kind", "http"}, {"msgCode", 1209}};
        QTest::newRow("refused") << QJsonObject{{"kind", "ret"}, {"ret", 1}, {"errorDesc", "不行"}, {"msgCode", 1209}};
        QTest::newRow("empty body") << QJsonObject{{"kind", "emptyBody"}, {"msgCode", 1209}};
        QTest::newRow("bad json") << QJsonObject{{"kind", "badJson"}, {"msgCode", 1209}};
    }
    void failedCountsChangeNothing()
    {
        QFETCH(QJsonObject, fault);
        // A score of 42 is kept beforehand so the test can show that a failure leaves it
        // untouched.
        UserDefaults::standard().setObject(QStringLiteral("42"), QLatin1String(BSMenuDataController::kScoreKey));
        QVERIFY(m_control.fault(fault));
        lanyu::test::TestTime time;
        m_controller->getTheNewestScoreAndTask();
        QVERIFY(waitForRequests(1209, 1));
        // After the answers the server owed, and past anything they deferred.
        QVERIFY(lanyu::test::serverRoundTrip());
        // Advancing the test clock by a second lets any timer a failure deferred fire before the
        // checks.
        time.advance(1000);
        QVERIFY(m_delegate.counts.isEmpty());
        QCOMPARE(stored(BSMenuDataController::kScoreKey), QString("42"));
        // The open-task key was cleared in init and is still absent, so a failed reply writes
        // neither key.
        QVERIFY(!UserDefaults::standard().containsKey(QLatin1String(BSMenuDataController::kNotFinishKey)));
    }

    void menuEntriesAreArchivedAndShownFirstNextTime()
    {
        m_controller->getNewsMenuList();
        // Nothing archived yet: told none at once.
        QCOMPARE(m_delegate.menus.size(), 1);
        QVERIFY(!m_delegate.menus.first().has_value());
        QTRY_COMPARE(m_delegate.menus.size(), 2);
        const QList<BSMenuItem> served = m_delegate.menus.at(1).value();
        QCOMPARE(namesOf(served), kServerMenu);
        QCOMPARE(served.first().type, 1);
        QVERIFY(served.first().url.startsWith("http://127.0.0.1:"));
        QCOMPARE(served.last().type, 2);
        for (const BSMenuItem &item : served)
            QVERIFY(item.identifiter.isNull());

        // The next launch: the archive first, then the server's list again.
        BSMenuDataController next;
        Recorder later;
        next.setDelegate(&later);
        next.getNewsMenuList();
        // On the next launch the archived list, equal to the served one, is reported before any
        // reply.
        QCOMPARE(later.menus.size(), 1);
        QCOMPARE(later.menus.first().value(), served);
        QTRY_COMPARE(later.menus.size(), 2);
    }

    void menuReplyOtherThanHasOneIsIgnored_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        const QJsonArray one{QJsonObject{{"menuName", "新的"}, {"type", 1}, {"url", "http://127.0.0.1/x"}}};
        // Only a reply whose has field is 1 replaces the entries. has 0, a missing has, an HTTP
        // error or bad JSON each leave the archive as it was and add no second report.
        QTest::newRow("has 0") << QJsonObject{
            {"kind", "body"}, {"msgCode", 1219}, {"body", QJsonObject{{"has", 0}, {"menuList", one}}}};
        QTest::newRow("no has") << QJsonObject{
            {"kind", "body"}, {"msgCode", 1219}, {"body", QJsonObject{{"menuList", one}}}};
        QTest::newRow("http error") << QJsonObject{{"kind", "http"}, {"msgCode", 1219}};
        QTest::newRow("bad json") << QJsonObject{{"kind", "badJson"}, {"msgCode", 1219}};
    }
    void menuReplyOtherThanHasOneIsIgnored()
    {
        QFETCH(QJsonObject, fault);
        BSMenuItem kept;
        kept.menuName = "旧的";
        kept.type = 1;
        kept.url = "http://127.0.0.1/old";
        QVERIFY(BSMenuItem::insertMenuItems({kept}));
        QVERIFY(m_control.fault(fault));
        lanyu::test::TestTime time;
        m_controller->getNewsMenuList();
        QVERIFY(waitForRequests(1219, 1));
        // After the answers the server owed, and past anything they deferred.
        QVERIFY(lanyu::test::serverRoundTrip());
        time.advance(1000);
        QCOMPARE(m_delegate.menus.size(), 1);
        // The one report is the archived entry, and the archive still reads back unchanged.
        QCOMPARE(m_delegate.menus.first().value(), QList<BSMenuItem>{kept});
        QCOMPARE(BSMenuItem::getMenuItems().value(), QList<BSMenuItem>{kept});
    }

    void emptyOrMissingListClearsTheServerEntries_data()
    {
        QTest::addColumn<QJsonObject>("body");
        // With has 1, a missing or empty menuList still counts as a reply: the delegate gets an
        // empty list and the archive becomes an empty list rather than none.
        QTest::newRow("no list") << QJsonObject{{"has", 1}};
        QTest::newRow("empty list") << QJsonObject{{"has", 1}, {"menuList", QJsonArray()}};
    }
    void emptyOrMissingListClearsTheServerEntries()
    {
        QFETCH(QJsonObject, body);
        BSMenuItem kept;
        kept.menuName = "旧的";
        QVERIFY(BSMenuItem::insertMenuItems({kept}));
        QVERIFY(m_control.fault({{"kind", "body"}, {"msgCode", 1219}, {"body", body}}));
        m_controller->getNewsMenuList();
        QTRY_COMPARE(m_delegate.menus.size(), 2);
        QVERIFY(m_delegate.menus.at(1).has_value());
        QVERIFY(m_delegate.menus.at(1)->isEmpty());
        QVERIFY(BSMenuItem::getMenuItems().has_value());
        QVERIFY(BSMenuItem::getMenuItems()->isEmpty());
    }

    // A reply of tiny entries that would archive past the bound the archive
    // is read back at leaves the earlier archive, and the menu shows the
    // entries for this launch. The bound is lowered here: at the real one
    // the reply takes megabytes.
    void entriesArchivingPastTheReadBoundLeaveTheEarlierArchive()
    {
        BSMenuItem kept;
        kept.menuName = "旧的";
        QVERIFY(BSMenuItem::insertMenuItems({kept}));
        // Lowered to 64 KiB; the scope guard resets it to 0 when the test returns, even after a
        // failed check.
        BoundedFile::setRecordMaxBytes(64 * 1024);
        const auto restore = qScopeGuard([] { BoundedFile::setRecordMaxBytes(0); });
        // A few bytes each in the reply, several times that archived.
        QJsonArray tiny;
        // 8000 empty objects come to about 3 bytes each in compact JSON, roughly 24 KB, under the
        // bound, while their archived form passes it.
        for (int i = 0; i < 8000; ++i)
            tiny.append(QJsonObject());
        const QJsonObject body{{"has", 1}, {"menuList", tiny}};
        QVERIFY(QJsonDocument(body).toJson(QJsonDocument::Compact).size() < 64 * 1024);
        QVERIFY(m_control.fault({{"kind", "body"}, {"msgCode", 1219}, {"body", body}}));
        // Both warnings are declared as expected, so a failed archive write does not fail the test
        // through unexpected output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^cannot write archive .*: \\d+ bytes pass .*stays$"));
        QTest::ignoreMessage(QtWarningMsg, "the side-menu entries could not be archived");
        m_controller->getNewsMenuList();
        QTRY_COMPARE(m_delegate.menus.size(), 2);
        // The delegate still gets all 8000 parsed entries even though the archive keeps the
        // earlier single entry.
        QCOMPARE(m_delegate.menus.at(1)->size(), 8000);
        QCOMPARE(BSMenuItem::getMenuItems().value(), QList<BSMenuItem>{kept});
    }

    void replyAfterTheOwnerWentIsStillStored()
    {
        // The menu reply is delayed by 300 ms so it arrives after the controller has been
        // destroyed.
        QVERIFY(m_control.fault({{"kind", "delay"}, {"delayMs", 300}, {"msgCode", 1219}}));
        QVERIFY(m_control.fault(
            {{"kind", "body"}, {"msgCode", 1209}, {"body", QJsonObject{{"score", 9}, {"notFinish", 1}}}}));
        m_controller->getTheNewestScoreAndTask();
        m_controller->getNewsMenuList();
        // Destroying the controller right after both requests shows that the replies are still
        // parsed and stored without an owner.
        m_controller.reset();
        QTRY_COMPARE(stored(BSMenuDataController::kScoreKey), QString("9"));
        QTRY_VERIFY(BSMenuItem::getMenuItems().has_value());
        QCOMPARE(namesOf(*BSMenuItem::getMenuItems()), kServerMenu);
        QCOMPARE(m_delegate.counts.size(), 0);
        // The single menu report is the synchronous archive report made before the reset; neither
        // late reply reaches the delegate.
        QCOMPARE(m_delegate.menus.size(), 1);
    }

    void itemFromServerFields_data()
    {
        QTest::addColumn<QJsonObject>("dic");
        QTest::addColumn<BSMenuItem>("expected");
        BSMenuItem full;
        full.channelId = 7;
        full.menuName = "天气";
        full.imgUrl = "http://127.0.0.1/a.png";
        full.type = 1;
        full.url = "http://127.0.0.1/w";
        QTest::newRow("full") << QJsonObject{{"channelId", 7},
                                             {"menuName", "天气"},
                                             {"imgUrl", "http://127.0.0.1/a.png"},
                                             {"type", 1},
                                             {"url", "http://127.0.0.1/w"}}
                              << full;
        BSMenuItem nulls;
        nulls.menuName = "";
        nulls.type = 2;
        // A null menuName becomes an empty but non-null string, a type sent as "2" is parsed, and
        // an absent imgUrl or url stays null.
        QTest::newRow("null name, absent image and address")
            << QJsonObject{{"menuName", QJsonValue::Null}, {"type", "2"}} << nulls;
    }
    void itemFromServerFields()
    {
        QFETCH(QJsonObject, dic);
        QFETCH(BSMenuItem, expected);
        const BSMenuItem item = BSMenuItem::itemWithDic(dic);
        QCOMPARE(item, expected);
        // QCOMPARE on the items alone cannot tell a null string from an empty one, so the null
        // states are compared one by one.
        QCOMPARE(item.menuName.isNull(), expected.menuName.isNull());
        QCOMPARE(item.imgUrl.isNull(), expected.imgUrl.isNull());
        QCOMPARE(item.url.isNull(), expected.url.isNull());

        // And back from the archive, none and empty kept apart.
        BSMenuItem withId = item;
        // An identifier is set before archiving to show that it is not written out: it reads back
        // null.
        withId.identifiter = "setting";
        QVERIFY(BSMenuItem::insertMenuItems({withId}));
        const BSMenuItem read = BSMenuItem::getMenuItems().value().value(0);
        QCOMPARE(read, expected);
        QVERIFY(read.identifiter.isNull());
        QCOMPARE(read.menuName.isNull(), expected.menuName.isNull());
        QCOMPARE(read.imgUrl.isNull(), expected.imgUrl.isNull());
    }

    void unreadableArchiveReadsAsNone()
    {
        QFile file(TQDocumentManager::getMenuItemPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Any bytes that do not parse as an archive make getMenuItems return nullopt rather than
        // an empty list.
        file.write("not an archive");
        file.close();
        QVERIFY(!BSMenuItem::getMenuItems().has_value());
        m_controller->getNewsMenuList();
        QCOMPARE(m_delegate.menus.size(), 1);
        QVERIFY(!m_delegate.menus.first().has_value());
        QTRY_COMPARE(m_delegate.menus.size(), 2);
        // The server's list then overwrites the unreadable file with a valid archive.
        QCOMPARE(namesOf(*BSMenuItem::getMenuItems()), kServerMenu);
    }

    void missionReminderOncePerDay()
    {
        const QString key = QLatin1String(HPLastShowMissionTime::kDateKey);
        UserDefaults::standard().removeObjectForKey(key);
        // Pinned thirty seconds before midnight, so the one-minute advance further down crosses
        // into the next day.
        const lanyu::test::ClockAt clock(QDateTime(QDate(2024, 3, 9), QTime(23, 59, 30)));
        const QDate today = Clock::today();
        const QString text = HPLastShowMissionTime().getCurrentCalendar();
        // The stored date form pads a one-digit month or day with a space instead of a zero.
        QCOMPARE(text, QStringLiteral("2024- 3- 9"));

        // The first call on a day returns true and stores the day's text; later calls that day
        // return false.
        QVERIFY(HPLastShowMissionTime().isShowMissionAlert());
        QCOMPARE(UserDefaults::standard().stringForKey(key), text);
        QVERIFY(!HPLastShowMissionTime().isShowMissionAlert());
        QVERIFY(!HPLastShowMissionTime().isShowMissionAlert());

        // Another day, or the same day in another form, lets it through again.
        for (const QString &other : {QString("2001- 1- 1"), today.toString("yyyy/M/d")}) {
            UserDefaults::standard().setObject(other, key);
            QVERIFY(HPLastShowMissionTime().isShowMissionAlert());
            QCOMPARE(UserDefaults::standard().stringForKey(key), text);
        }

        // The next day, a minute on.
        Clock::advance(60 * 1000);
        QVERIFY(HPLastShowMissionTime().isShowMissionAlert());
        QCOMPARE(UserDefaults::standard().stringForKey(key), QStringLiteral("2024- 3-10"));
        QVERIFY(!HPLastShowMissionTime().isShowMissionAlert());
    }
};

LANYU_TEST(TestMenuData)
#include "tst_menu_data.moc"
