#pragma once

#include "platform/core/HomeLock.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// One app per home: a launch either takes its home's lock and runs, or hands
// what it was given (a push message, a URL, or for a plain launch the wish to
// see the app) to the app holding the home and ends. It never runs beside it.
namespace HomeHandOver {

struct Outcome
{
    enum class Kind {
        Run,        // the lock is this launch's: it runs the app
        HandedOver, // the running app took everything: end with success
        Failed,     // end with exitCode, after printing message
    };
    Kind kind = Kind::Failed;
    int exitCode = 1;
    QString message;
};

// Takes lock, or hands the launch over to the app that holds it. The home
// must be one the launch may use (Sandbox::claimHome), else it fails naming
// why; a launch that takes the lock clears its socket's place for later
// launches (HandOverSocket::prepare), or fails naming what stands there. The
// holder listens once its first frame is out, so a launch that finds the
// lock held waits up to waitMs for its socket, or until a quit signal is
// taken (QuitSignals::install); should the holder end meanwhile, the lock is
// taken after all. Needs no application object.
Outcome takeHomeOrHandOver(HomeLock &lock, const std::optional<QVariantMap> &payload, const QUrl &url,
                           int waitMs = 30000);

} // namespace HomeHandOver
