#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class NavigationController;
class ViewController;

// The one way to open a screen: make the scene by id through the storyboard
// registry, hand it its values, and push or present it, animated.
//
//     Scenes::push(navigationController(), SceneName::MRScanWebViewController, {{"url", address}});
//
// Values go by key (ViewController::setValue, so declared properties take
// them through their setters), then the setup callback runs, both before the
// screen is shown; a key that no property of the screen declares is kept by
// key and warned of once per screen class and key. A scene the storyboard lacks gives null and one warning
// per id for the whole run: an area that is not built yet is simply absent,
// however often it is asked for.
namespace Scenes {

using Setup = std::function<void(ViewController *)>;

// The scene, its values handed; the caller takes it.
ViewController *make(const QString &sceneId, const QVariantMap &values = {}, const Setup &setup = {});
// Made and pushed on stack; null when the scene is missing or there is no stack
// (then nothing is made).
ViewController *push(NavigationController *stack, const QString &sceneId, const QVariantMap &values = {},
                     const Setup &setup = {});
// Made and presented by presenter; null when the scene is missing or there is
// no presenter.
ViewController *present(ViewController *presenter, const QString &sceneId, const QVariantMap &values = {},
                        const Setup &setup = {});

} // namespace Scenes
