#include "platform/widgets/Storyboard.h"
#include "support/TestRegistry.h"
#include "ui/SceneNames.h"

#include <QSet>
#include <QTest>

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
};

LANYU_TEST(TestScenes)
#include "tst_scenes.moc"
