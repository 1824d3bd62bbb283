/*
 * Tests SMSettingMenuDataController, the shared settings source. A LocalSocialClient is installed
 * as the shared social client, and a Reloads delegate counts the source's reloadData calls. Each
 * test starts with no caches copy, no user archive and cleared social-client records.
 * getSettingDataArray copies the packaged list into caches on its first read, and later reads and
 * updateEvent work through that copy. The file helpers read the package and the copy, or overwrite
 * the copy with raw bytes. tableList turns the callback-based table list into a plain return
 * value. The login tests observe NotificationCenter through an owner object on the stack.
 */
#include "personal/settingmenu/SMSettingMenuDataController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/Window.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/HudLog.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "ui/NotificationNames.h"
#include "util/SettingMenuList.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

// Returns an empty array when the file cannot be opened; QJsonDocument::array() also gives an
// empty array when the content is not a JSON array.
QJsonArray packageList()
{
    QFile file(SettingMenuList::packagePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

QJsonArray copyOnDisk()
{
    QFile file(SettingMenuList::cachesPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Truncate makes shorter bytes replace the old copy entirely, so the empty-bytes row really leaves
// an empty file.
void writeCopy(const QByteArray &bytes)
{
    QFile file(SettingMenuList::cachesPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Lists the event names in list order; a row without "event" contributes an empty string.
QStringList events(const QJsonArray &list)
{
    QStringList out;
    for (const QJsonValue &row : list)
        out << row.toObject().value("event").toString();
    return out;
}

int loginKind()
{
    // When no user record has been stored, the kind is read from a default-constructed UserInfo.
    return UserInfo::readUserInfo().value_or(UserInfo()).loginStaus;
}

void setLoginKind(int kind)
{
    UserInfo::updateUserInfo([kind](UserInfo &record) { record.loginStaus = kind; });
}

// Counts reloadData calls; init resets the count before every test.
struct Reloads : SMSettingMenuDataCtlDelegate
{
    int count = 0;
    void reloadData() override { ++count; }
};

} // namespace

// The older settings source: its list in the caches folder, the values kept
// there, the cache and the platform bind and logout through the local social
// client.
class TestSettingMenuSource : public QObject
{
    Q_OBJECT
    LocalSocialClient m_social;
    std::unique_ptr<Window> m_window;
    // Points at the shared source's singleton, which this test object does not own.
    SMSettingMenuDataController *m_source = nullptr;
    Reloads m_reloads;

    // Waits for the list with the cache size and the logout rule applied.
    QJsonArray tableList()
    {
        QJsonArray list;
        bool done = false;
        m_source->getSettingTableViewDataArray(this, [&](const QJsonArray &rows) {
            list = rows;
            done = true;
        });
        // waitFor's result is not checked: if the callback never comes, the empty list is returned
        // and the caller's comparisons fail.
        waitFor([&] { return done; });
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The clear empties the store's tables: they must be there.
        VqDBManager::defaultDBManager()->createDB();
        // The local client must be installed before any bind or logout test, so no login goes
        // through a real social client.
        SocialClient::setShared(&m_social);
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_source = SMSettingMenuDataController::shareSettingMenuDataCtl();
        // A second call returns the same pointer, so every test works on the one shared instance.
        QCOMPARE(SMSettingMenuDataController::shareSettingMenuDataCtl(), m_source);
    }
    void cleanupTestCase()
    {
        // m_reloads belongs to this object, so the shared source is cleared of it before the
        // object goes away.
        m_source->setDelegate(nullptr);
        SocialClient::setShared(nullptr);
    }
    void init()
    {
        // Removing the copy makes every test start from the package; removing the archive starts
        // it logged out.
        QFile::remove(SettingMenuList::cachesPath());
        QFile::remove(UserInfo::archivePath());
        m_social.loginRequests.clear();
        m_social.cancelledPlatforms.clear();
        // An empty error lets the microblog login succeed; only the tests that set an error see a
        // refusal.
        m_social.setLoginError(SocialPlatform::Microblog, QString());
        m_reloads.count = 0;
        m_source->setDelegate(&m_reloads);
    }

    void listCopiedToCachesOnFirstRead()
    {
        // The copy lives at a fixed path ending in Library/Caches/SettingMenu.plist.
        QVERIFY(SettingMenuList::cachesPath().endsWith("/Library/Caches/SettingMenu.plist"));
        const QJsonArray list = m_source->getSettingDataArray();
        // The package holds six rows, and this first read returns them unchanged while writing the
        // copy.
        QCOMPARE(events(list), (QStringList{"clear", "showpicture", "fontsize", "weibo", "qq", "logout"}));
        QCOMPARE(list, packageList());
        QVERIFY(QFileInfo::exists(SettingMenuList::cachesPath()));
        QCOMPARE(copyOnDisk(), packageList());
        // The copy is the reader's: what it holds wins over the package's.
        QJsonArray changed = list;
        // Index 5 is the logout row. Once it is dropped on disk, the next read returns the
        // shortened list, which shows the copy is preferred over the package.
        changed.removeAt(5);
        writeCopy(QJsonDocument(changed).toJson());
        QCOMPARE(m_source->getSettingDataArray(), changed);
    }

    void unreadableCopyFallsBackToThePackage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The rows cover three unreadable copies: not JSON at all, an object instead of an array,
        // and an empty file. Each read falls back to the package, where the font size reads 120.
        QTest::newRow("not JSON") << QByteArray("<plist><array/>");
        QTest::newRow("an object") << QByteArray("{\"event\": \"clear\"}");
        QTest::newRow("empty") << QByteArray();
    }
    void unreadableCopyFallsBackToThePackage()
    {
        QFETCH(QByteArray, bytes);
        writeCopy(bytes);
        QCOMPARE(m_source->getSettingDataArray(), packageList());
        QCOMPARE(m_source->getFontSize(), 120.0);
    }

    void updateEventWritesOnlyAnExistingCopy()
    {
        QJsonArray list = packageList();
        // Without a copy, updateEvent still changes the list passed in but creates no file.
        m_source->updateEvent("fontsize", "size", "140.000000", list);
        QCOMPARE(SettingMenuList::firstRowWithEvent(list, "fontsize").value("size").toString(), QString("140.000000"));
        QVERIFY(!QFileInfo::exists(SettingMenuList::cachesPath()));

        // The first read creates the copy, so the second update writes the whole list to disk.
        m_source->getSettingDataArray(); // makes the copy
        m_source->updateEvent("fontsize", "size", "140.000000", list);
        QCOMPARE(copyOnDisk(), list);
        // The stored string "140.000000" reads back as the number 140.
        QCOMPARE(m_source->getFontSize(), 140.0);

        // A key the row lacks, or an event no row has, changes nothing.
        const QJsonArray before = list;
        // A key the fontsize row lacks, or an event no row has, leaves both the list and the copy
        // on disk untouched.
        m_source->updateEvent("fontsize", "colour", "red", list);
        m_source->updateEvent("volume", "size", "1", list);
        QCOMPARE(list, before);
        QCOMPARE(copyOnDisk(), before);
    }

    void valuesKeptInTheList()
    {
        // The package starts with pictures shown.
        QVERIFY(m_source->isShowPic());
        m_source->updateIsShowPic(false);
        QVERIFY(!m_source->isShowPic());
        // The size is stored as a "%f" string, so 100.5 becomes "100.500000".
        m_source->updateFontSize(100.5);
        QCOMPARE(SettingMenuList::firstRowWithEvent(copyOnDisk(), "fontsize").value("size").toString(),
                 QString("100.500000"));
        QCOMPARE(m_source->getFontSize(), 100.5);
        m_source->updateIsBindQQ(true);
        // Of the three updates above, only the binding one reaches the delegate, leaving the count
        // at 1.
        QCOMPARE(m_reloads.count, 1);
        QVERIFY(SettingMenuList::firstRowWithEvent(copyOnDisk(), "qq").value("isBind").toBool());

        // Without the rows: no pictures, size 0.
        writeCopy(QJsonDocument(QJsonArray{QJsonObject{{"event", "clear"}, {"cache", "0"}}}).toJson());
        // With no showpicture or fontsize row in the copy, the getters give false and 0.
        QVERIFY(!m_source->isShowPic());
        QCOMPARE(m_source->getFontSize(), 0.0);
    }

    void logoutRowOnlyWhileBound_data()
    {
        QTest::addColumn<bool>("weibo");
        QTest::addColumn<bool>("qq");
        QTest::newRow("neither") << false << false;
        QTest::newRow("microblog") << true << false;
        QTest::newRow("QQ") << false << true;
        QTest::newRow("both") << true << true;
    }
    void logoutRowOnlyWhileBound()
    {
        QFETCH(bool, weibo);
        QFETCH(bool, qq);
        QJsonArray list = m_source->getSettingDataArray();
        // A second logout row is appended to check which logout rows the table list drops.
        list.append(QJsonObject{{"event", "logout"}, {"title", "second"}});
        writeCopy(QJsonDocument(list).toJson());
        m_source->updateIsBindWeiBo(weibo);
        m_source->updateIsBindQQ(qq);
        const QJsonArray shown = tableList();
        QStringList expected{"clear", "showpicture", "fontsize", "weibo", "qq", "logout", "logout"};
        // With neither platform bound, only the first logout row (index 5) goes; the appended one
        // stays. Any single binding keeps both.
        if (!weibo && !qq)
            expected.removeAt(5); // the first only
        QCOMPARE(events(shown), expected);
        QCOMPARE(events(shown).size(), expected.size());
        // The cache size as "%f" megabytes; the stored list keeps its own.
        QCOMPARE(SettingMenuList::firstRowWithEvent(shown, "clear").value("cache").toString(), QString("0.000000"));
        // The logout rule applies only to the shown list; the stored list still holds both logout
        // rows.
        QCOMPARE(events(m_source->getSettingDataArray()).count("logout"), 2);
    }

    void cleanCacheTellsAndReloads()
    {
        HudLog huds;
        // One clean shows one HUD text and reloads the delegate exactly once.
        m_source->cleanCache();
        QTRY_COMPARE(huds.texts, QStringList{"清理成功!"});
        QCOMPARE(m_reloads.count, 1);
    }

    void bindWeiboThroughTheSocialClient_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("posted");
        // An empty error posts kWeiboLogin; the "登录已取消" error posts kWeiboCanceled instead.
        QTest::newRow("granted") << QString() << kWeiboLogin;
        QTest::newRow("refused") << QString("登录已取消") << kWeiboCanceled;
    }
    void bindWeiboThroughTheSocialClient()
    {
        QFETCH(QString, error);
        QFETCH(QString, posted);
        m_social.setIdentity(SocialPlatform::Microblog, {"微博读者", "", "wb-1"});
        m_social.setLoginError(SocialPlatform::Microblog, error);
        QStringList seen;
        // The observers are registered against this stack object, which lives only as long as the
        // test.
        QObject owner;
        for (const QString &name : {kWeiboLogin, kWeiboCanceled})
            NotificationCenter::defaultCenter().addObserver(&owner, name, QVariant(),
                                                            [&](const Notification &n) { seen << n.name; });
        m_source->bindWeibo();
        // The waiting HUD appears at once and is gone by the time the answer notification has been
        // seen.
        QVERIFY(m_source->HUD());
        QCOMPARE(m_source->HUD()->labelText(), QString("正在登录,请稍后..."));
        QCOMPARE(m_social.loginRequests, QList<int>{SocialPlatform::Microblog});
        QTRY_COMPARE(seen, QStringList{posted});
        QVERIFY(!m_source->HUD());
        m_source->bindQQ();
        // bindQQ adds no login request through the client here; the count stays at the single
        // microblog request.
        QCOMPARE(m_social.loginRequests.size(), 1);
    }

    void logoutCancelsTheLoginsPlatform_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("cancelled");
        QTest::addColumn<int>("kindAfter");
        // A microblog login cancels Microblog and resets the kind to none. A QQ login cancels
        // QZone but keeps the QQ kind. Own-account and logged-out users cancel nothing and keep
        // their kind.
        QTest::newRow("microblog") << int(UserInfo::LoginWeibo) << QList<int>{SocialPlatform::Microblog}
                                   << int(UserInfo::LoginNone);
        QTest::newRow("QQ") << int(UserInfo::LoginQQ) << QList<int>{SocialPlatform::QZone} << int(UserInfo::LoginQQ);
        QTest::newRow("own account") << int(UserInfo::LoginSystem) << QList<int>{} << int(UserInfo::LoginSystem);
        QTest::newRow("logged out") << int(UserInfo::LoginNone) << QList<int>{} << int(UserInfo::LoginNone);
    }
    void logoutCancelsTheLoginsPlatform()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, cancelled);
        QFETCH(int, kindAfter);
        setLoginKind(kind);
        m_source->logout();
        QCOMPARE(m_social.cancelledPlatforms, cancelled);
        QCOMPARE(loginKind(), kindAfter);
        // The wait ends with the answer; nothing stays over the window.
        QVERIFY(!m_source->HUD());
    }

    void bindStateEndsThePlatformLogin_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<int>("kindAfter");
        QTest::newRow("bound") << true << int(UserInfo::LoginQQ);
        QTest::newRow("not bound") << false << int(UserInfo::LoginNone);
    }
    void bindStateEndsThePlatformLogin()
    {
        QFETCH(bool, bound);
        QFETCH(int, kindAfter);
        // The user starts logged in through QQ. A refused microblog login is begun so that a HUD
        // is up when the login notification arrives.
        setLoginKind(UserInfo::LoginQQ);
        QList<QVariant> states;
        bool answered = false;
        QObject owner;
        NotificationCenter::defaultCenter().addObserver(&owner, kBindAccountState, QVariant(),
                                                        [&](const Notification &n) { states << n.object; });
        NotificationCenter::defaultCenter().addObserver(&owner, kWeiboCanceled, QVariant(),
                                                        [&](const Notification &) { answered = true; });
        m_social.setLoginError(SocialPlatform::Microblog, "登录已取消");
        m_source->bindWeibo(); // a wait to end
        QVERIFY(m_source->HUD());
        // Posting the bound flag settles the login kind: true keeps QQ, false resets it to none.
        // It also posts kBindAccountState once with a null object and removes the HUD.
        NotificationCenter::defaultCenter().post(kLoginNotification, QVariant(bound));
        QCOMPARE(loginKind(), kindAfter);
        QCOMPARE(states, QList<QVariant>{QVariant()});
        QVERIFY(!m_source->HUD());
        // The refused login still posts its own cancel notification; waiting for it keeps that
        // notification from reaching the next test.
        QTRY_VERIFY(answered); // the login's own answer, before the next test
    }
};

LANYU_TEST(TestSettingMenuSource)
#include "tst_setting_menu_source.moc"
