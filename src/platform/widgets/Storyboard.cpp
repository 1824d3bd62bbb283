/*
 * Keeps one process-wide table from "storyboard/scene" keys to factories. Registrations fill it,
 * normally from static initialisers made by LANYU_REGISTER_SCENE. Instantiating a scene looks up
 * its key and calls the factory; a missing scene or a factory that gives null is logged and yields
 * null.
 */
#include "platform/widgets/Storyboard.h"

#include "platform/widgets/ViewController.h"

#include <QHash>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcStoryboard, "lanyu.storyboard")

// Filled by static registrations before main runs, read on the GUI thread after.
QHash<QString, Storyboard::Factory> &registry()
{
    // A function-local static is built on first use, so registrations from other translation units
    // during static initialisation find it ready.
    static QHash<QString, Storyboard::Factory> scenes;
    return scenes;
}

QString keyOf(const QString &storyboard, const QString &sceneId)
{
    // For example, storyboard "iPhone" and scene "DetailViewController" give the key
    // "iPhone/DetailViewController".
    return storyboard + QLatin1Char('/') + sceneId;
}

} // namespace

ViewController *Storyboard::instantiateViewControllerWithIdentifier(const QString &sceneId) const
{
    const auto it = registry().constFind(keyOf(m_name, sceneId));
    // A key holding an empty factory counts as no scene.
    if (it == registry().constEnd() || !*it) {
        qCCritical(lcStoryboard, "storyboard %s has no scene %s", qPrintable(m_name), qPrintable(sceneId));
        return nullptr;
    }
    ViewController *controller = (*it)();
    if (!controller)
        qCCritical(lcStoryboard, "scene %s of storyboard %s could not be made", qPrintable(sceneId),
                   qPrintable(m_name));
    return controller;
}

bool Storyboard::contains(const QString &sceneId) const
{
    return registry().contains(keyOf(m_name, sceneId));
}

ViewController *Storyboard::instantiate(const QString &sceneId, const QString &storyboard)
{
    return Storyboard(storyboard).instantiateViewControllerWithIdentifier(sceneId);
}

bool Storyboard::registerScene(const QString &sceneId, const Factory &factory, const QString &storyboard)
{
    const QString key = keyOf(storyboard, sceneId);
    if (registry().contains(key)) {
        qCWarning(lcStoryboard, "scene %s is registered twice in storyboard %s", qPrintable(sceneId),
                  qPrintable(storyboard));
        return false;
    }
    registry().insert(key, factory);
    return true;
}

Storyboard::Factory Storyboard::replaceScene(const QString &sceneId, const Factory &factory, const QString &storyboard)
{
    const QString key = keyOf(storyboard, sceneId);
    // take() yields an empty Factory when the scene was not registered, so the caller gets an
    // empty one back.
    Factory previous = registry().take(key);
    if (factory)
        registry().insert(key, factory);
    return previous;
}
