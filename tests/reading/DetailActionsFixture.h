#pragma once

#include "DetailPageFixture.h"
#include "net/CheckVersionHelper.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/UserDefaults.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/Finger.h"
#include "support/ServerControl.h"
#include "ui/hud/MRVTQCustomHUD.h"

#include <QChildEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

// What the reading page's actions tests share: taps by finger, the message
// HUD on show, and the commands the server got.

inline void tapIn(QWidget *window, QWidget *target)
{
    Finger(window).tap(target->mapTo(window, target->rect().center()));
}

inline void tapOn(const OpenPage &open, QWidget *target)
{
    tapIn(open.window.get(), target);
}

// The text of the message HUD on show in host (empty when none).
inline QString hudText(QWidget *host)
{
    for (MRVTQCustomHUD *hud : host->findChildren<MRVTQCustomHUD *>(QString(), Qt::FindDirectChildrenOnly))
        if (hud->isVisible())
            return hud->title()->text();
    return {};
}

inline QJsonObject bodyOf(const QJsonValue &logged)
{
    return logged[QLatin1String("envelope")][QLatin1String("body")].toObject();
}

// The texts of the message HUDs put into host while it lives, however soon
// a toast or another HUD takes them away again.
class HudLog : public QObject
{
public:
    explicit HudLog(QWidget *host)
        : QObject(host)
    {
        host->installEventFilter(this);
    }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded)
            if (auto *hud = qobject_cast<MRVTQCustomHUD *>(static_cast<QChildEvent *>(event)->child()))
                texts << hud->title()->text();
        return QObject::eventFilter(watched, event);
    }
};

// The points awards of a type the server got, as their article ids.
inline QList<qint64> awardsOf(ServerControl &control, int scoreType)
{
    QList<qint64> ids;
    for (const QJsonValue &logged : control.log(1207)) {
        const QJsonObject body = bodyOf(logged);
        if (body.value(QLatin1String("scoreType")).toInteger() == scoreType)
            ids << body.value(QLatin1String("articleId")).toInteger();
    }
    return ids;
}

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
