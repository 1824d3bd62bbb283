#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace DetailHud {

// The message HUD of a kind with a text in host for `seconds`. `gone` runs
// once the HUD has left host, by its own fading out or because another HUD
// or a toast took its place, which a dismiss block does not hear of.
void show(QWidget *host, int type, const QString &title, double seconds, std::function<void()> gone = {});

} // namespace DetailHud
