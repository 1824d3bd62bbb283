#pragma once

#include "DetailPageFixture.h"
#include "net/CheckVersionHelper.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/UserDefaults.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/Finger.h"
#include "support/HudLog.h"
#include "support/ServerControl.h"
#include "ui/hud/MRVTQCustomHUD.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

// What the reading page's actions tests share: taps by finger, the message
// HUDs shown, and the commands the server got.

inline void tapIn(QWidget *window, QWidget *target)
{
    Finger(window).tap(target->mapTo(window, target->rect().center()));
}

inline void tapOn(const OpenPage &open, QWidget *target)
{
    tapIn(open.window.get(), target);
}

using lanyu::test::HudLog;

// A page shown and loaded, its counters in.
inline bool openLoaded(const OpenPage &open)
{
    return QTest::qWaitForWindowExposed(open.window.get()) && open.waitForLoad() &&
           lanyu::test::waitFor([&] { return open.page->loadingCover()->isHidden(); });
}

inline bool isSetMark(const QDateTime &mark)
{
    return mark.isValid() && mark.toSecsSinceEpoch() != 0;
}

// A test class's store and sample server, the page's newcomer overlay seen.
inline bool startPageServer(ServerControl &control)
{
    VqDBManager::defaultDBManager()->createDB();
    UserDefaults::standard().setInteger(CheckVersionHelper::createAppVersion().toLongLong(),
                                        DetailViewController::appearVersionKey());
    return control.start();
}

// Each case: no sign-in under way, the server back to its start, nobody logged in.
inline bool resetPageCase(ServerControl &control)
{
    TQSingleton::share()->signInSerialQueue().sync([] {});
    QFile::remove(UserInfo::archivePath());
    return control.reset();
}
