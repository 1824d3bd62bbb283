#include "platform/widgets/Scenes.h"

#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/ViewController.h"

#include <QLoggingCategory>
#include <QSet>

namespace {

Q_LOGGING_CATEGORY(lcScenes, "lanyu.scenes")

// Missing scenes already reported; read and written on the GUI thread only.
QSet<QString> &reportedMissing()
{
    static QSet<QString> ids;
    return ids;
}

// A value whose key no property of the screen declares is kept by key only,
// where a misspelt key would go unnoticed: said once per screen class and key.
void checkDeclared(const ViewController *screen, const QString &key)
{
    if (screen->metaObject()->indexOfProperty(key.toUtf8().constData()) >= 0)
        return;
    static QSet<QString> reported; // GUI thread only, like the scenes
    const QString className = QString::fromLatin1(screen->metaObject()->className());
    const QString entry = className + QLatin1Char('.') + key;
    if (reported.contains(entry))
        return;
    reported.insert(entry);
    qCWarning(lcScenes, "%s declares no property %s: the value is kept by key only", qPrintable(className),
              qPrintable(key));
}

bool available(const QString &sceneId)
{
    if (Storyboard().contains(sceneId))
        return true;
    if (!reportedMissing().contains(sceneId)) {
        reportedMissing().insert(sceneId);
        qCWarning(lcScenes, "no scene %s to open", qPrintable(sceneId));
    }
    return false;
}

} // namespace

namespace Scenes {

namespace {

// Checks the scene before the target, so that a missing scene is reported
// even where there is nowhere to show it.
ViewController *open(const QObject *target, const char *noTarget, const QString &sceneId, const QVariantMap &values,
                     const Setup &setup, const std::function<void(ViewController *)> &show)
{
    if (!available(sceneId))
        return nullptr;
    if (!target) {
        qCWarning(lcScenes).noquote() << QString::fromLatin1(noTarget).arg(sceneId);
        return nullptr;
    }
    ViewController *screen = make(sceneId, values, setup);
    if (screen)
        show(screen);
    return screen;
}

} // namespace

ViewController *make(const QString &sceneId, const QVariantMap &values, const Setup &setup)
{
    if (!available(sceneId))
        return nullptr;
    ViewController *screen = Storyboard::instantiate(sceneId);
    if (!screen)
        return nullptr; // the storyboard said why
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        checkDeclared(screen, it.key());
        screen->setValue(it.key(), it.value());
    }
    if (setup)
        setup(screen);
    return screen;
}

ViewController *push(NavigationController *stack, const QString &sceneId, const QVariantMap &values, const Setup &setup)
{
    return open(stack, "no navigation stack to push %1 on", sceneId, values, setup,
                [stack](ViewController *screen) { stack->pushViewController(screen, true); });
}

ViewController *present(ViewController *presenter, const QString &sceneId, const QVariantMap &values,
                        const Setup &setup)
{
    return open(presenter, "no screen to present %1 over", sceneId, values, setup,
                [presenter](ViewController *screen) { presenter->present(screen, true); });
}

} // namespace Scenes
