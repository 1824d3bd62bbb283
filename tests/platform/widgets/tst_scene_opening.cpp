#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "support/Finger.h"
#include "support/TestRegistry.h"

#include <QPointer>
#include <QTest>

namespace {

// Writes down when its value arrives and when it is loaded and shown, so that
// the order of the hand-over and the push can be read back.
class OpeningScene : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString channel READ channel WRITE setChannel)
public:
    static inline QStringList log;
    static inline int made = 0;

    OpeningScene() { ++made; }
    QString channel() const { return m_channel; }
    void setChannel(const QString &channel)
    {
        m_channel = channel;
        log << QStringLiteral("value:") + channel;
    }

protected:
    void viewDidLoad() override { log << QStringLiteral("load"); }
    void viewWillAppear(bool) override { log << QStringLiteral("willAppear:") + m_channel; }
    void viewDidAppear(bool) override { log << QStringLiteral("didAppear"); }

private:
    QString m_channel;
};

// The warnings of the storyboard and the helper, for as long as it lives.
class SceneWarnings
{
public:
    SceneWarnings() { s_previous = qInstallMessageHandler(&SceneWarnings::handle); }
    ~SceneWarnings() { qInstallMessageHandler(s_previous); }
    static inline QStringList seen;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        const QByteArray category(context.category ? context.category : "");
        if (type != QtDebugMsg && type != QtInfoMsg && (category == "lanyu.scenes" || category == "lanyu.storyboard")) {
            seen << message;
            return;
        }
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

LANYU_REGISTER_SCENE(OpeningScene)

class TestSceneOpening : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        OpeningScene::log.clear();
        OpeningScene::made = 0;
        SceneWarnings::seen.clear();
    }

    void opensWithItsValuesHandedFirst_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("push") << false;
        QTest::newRow("present") << true;
    }
    void opensWithItsValuesHandedFirst()
    {
        QFETCH(bool, present);
        auto *nav = new NavigationController(new ViewController);
        auto window = showWindow(nav);
        ViewController *opener = nav->topViewController();
        const QVariantMap values{{QStringLiteral("channel"), QStringLiteral("要闻")},
                                 {QStringLiteral("articleId"), 42}};
        const Scenes::Setup setup = [](ViewController *screen) {
            OpeningScene::log << QStringLiteral("setup:") + screen->value(QStringLiteral("articleId")).toString();
        };

        QPointer<ViewController> screen = present
                                              ? Scenes::present(opener, QStringLiteral("OpeningScene"), values, setup)
                                              : Scenes::push(nav, QStringLiteral("OpeningScene"), values, setup);
        QVERIFY(qobject_cast<OpeningScene *>(screen));
        QTRY_VERIFY(OpeningScene::log.contains(QStringLiteral("didAppear")));
        // Declared keys go through the setter, any other is kept by key; both
        // before the screen loads.
        QCOMPARE(OpeningScene::log, QStringList({"value:要闻", "setup:42", "load", "willAppear:要闻", "didAppear"}));
        if (present) {
            // A screen in a stack presents over the whole stack.
            QCOMPARE(nav->presentedViewController(), screen.data());
            QCOMPARE(nav->viewControllers().size(), 1);
        } else {
            QCOMPARE(nav->topViewController(), screen.data());
            QVERIFY(!nav->presentedViewController());
        }
        QVERIFY(SceneWarnings::seen.isEmpty());
    }

    void missingSceneOrTargetOpensNothing()
    {
        SceneWarnings warnings;
        std::unique_ptr<NavigationController> nav(new NavigationController(new ViewController));
        QVERIFY(!Scenes::push(nav.get(), QStringLiteral("NoSuchOpeningScene")));
        QVERIFY(!Scenes::present(nav.get(), QStringLiteral("NoSuchOpeningScene")));
        QVERIFY(!Scenes::make(QStringLiteral("NoSuchOpeningScene")));
        // A scene that is not built is reported once, not at every tap.
        QCOMPARE(SceneWarnings::seen, QStringList({"no scene NoSuchOpeningScene to open"}));
        QCOMPARE(nav->viewControllers().size(), 1);
        QVERIFY(!nav->presentedViewController());

        // With nowhere to show it, the scene is not even made.
        SceneWarnings::seen.clear();
        QVERIFY(!Scenes::push(nullptr, QStringLiteral("OpeningScene")));
        QVERIFY(!Scenes::present(nullptr, QStringLiteral("OpeningScene")));
        QCOMPARE(OpeningScene::made, 0);
        QCOMPARE(SceneWarnings::seen, QStringList({"no navigation stack to push OpeningScene on",
                                                   "no screen to present OpeningScene over"}));
    }
};

LANYU_TEST(TestSceneOpening)
#include "tst_scene_opening.moc"
