#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/ViewController.h"
#include "support/TestRegistry.h"
#include "ui/SceneNames.h"

#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <memory>

// Every scene the app names is one the storyboard has. The app opens scenes
// only by these names, so a name whose class never registered (or registered
// under another id) is a screen whose opener does nothing.
class TestScenes : public QObject
{
    Q_OBJECT

    // Named, absent on purpose: their openers do nothing for now.
    static const QSet<QString> &absentOnPurpose()
    {
        static const QSet<QString> ids{
            // The drawer's two scenes, which no interface resource provides.
            SceneName::navigation,
            SceneName::VqMenuViewController,
        };
        return ids;
    }

private Q_SLOTS:
    void everyNamedSceneIsRegistered()
    {
        const Storyboard storyboard;
        QStringList missing;
        QStringList builtSince;
        QSet<QString> names;
        for (const QString name : SceneName::all) {
            QVERIFY2(!names.contains(name), qPrintable(name + QStringLiteral(" is named twice")));
            names.insert(name);
            const bool registered = storyboard.contains(name);
            if (!registered && !absentOnPurpose().contains(name))
                missing << name;
            if (registered && absentOnPurpose().contains(name))
                builtSince << name;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no such scene: ") + missing.join(QStringLiteral(", "))));
        QVERIFY2(builtSince.isEmpty(), qPrintable(QStringLiteral("registered now, so no longer absent on purpose: ") +
                                                  builtSince.join(QStringLiteral(", "))));
    }

    // A value key that the screen declares no property for is still handed
    // over by key, and warned of once per screen class and key.
    void undeclaredKeyWarnsOnce()
    {
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (type == QtWarningMsg && QByteArray(context.category) == "lanyu.scenes")
                    warnings << message;
            });
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        const QVariantMap values{{QStringLiteral("url"), QStringLiteral("https://example.org/")},
                                 {QStringLiteral("urll"), QStringLiteral("https://example.org/")}};
        std::unique_ptr<ViewController> first(Scenes::make(SceneName::MRScanWebViewController, values));
        std::unique_ptr<ViewController> second(Scenes::make(SceneName::MRScanWebViewController, values));
        QVERIFY(first && second);
        QCOMPARE(second->value(QStringLiteral("urll")).toString(), QStringLiteral("https://example.org/"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains(QStringLiteral("MRScanWebViewController declares no property urll")));

        // Another screen class with the same key is a warning of its own.
        std::unique_ptr<ViewController> about(
            Scenes::make(SceneName::AboutViewController, {{QStringLiteral("urll"), 1}}));
        QVERIFY(about);
        QCOMPARE(warnings.size(), 2);
        QVERIFY(warnings.last().contains(QStringLiteral("AboutViewController declares no property urll")));
    }
};

LANYU_TEST(TestScenes)
#include "tst_scenes.moc"
