/*
 * Fetches the points score and open-task count (command 1209) and the server's side-menu list
 * (command 1219), each backed by a local copy. The reply callbacks hold a QPointer to the
 * controller, so user defaults and the menu archive are updated even after the controller is
 * destroyed, while the delegate is reached only through a live controller. Counts are stored as
 * decimal strings, so getOldScoreAndTask reads back exactly what the last reply stored.
 */
#include "common/BSMenuDataController.h"

#include "platform/core/UserDefaults.h"
#include "util/JsonFields.h"

#include <QJsonArray>
#include <QPointer>

namespace {

constexpr int kScoreAndTasksCode = 1209;
constexpr int kMenuListCode = 1219;

// A stored count; a missing one is written as "0".
qint64 storedCount(UserDefaults &defaults, const QString &key)
{
    // Writing "0" makes later reads find the key; a stored "42" reads as 42.
    if (!defaults.containsKey(key)) {
        defaults.setObject(QStringLiteral("0"), key);
        return 0;
    }
    return JsonFields::integerValue(defaults.stringForKey(key));
}

} // namespace

BSMenuDataController::BSMenuDataController(QObject *parent)
    : TessioBaseDataController(parent)
{}

void BSMenuDataController::getOldScoreAndTask()
{
    UserDefaults &defaults = UserDefaults::standard();
    const qint64 notFinish = storedCount(defaults, QLatin1String(kNotFinishKey));
    const qint64 score = storedCount(defaults, QLatin1String(kScoreKey));
    // One synchronize covers both counts, including any "0" just written.
    defaults.synchronize();
    if (BSMenuDataCtlDelegate *delegate = m_delegate.get())
        delegate->getTheNewestWith(notFinish, score);
}

void BSMenuDataController::getTheNewestScoreAndTask()
{
    QPointer<BSMenuDataController> self(this);
    sendHttpRequestWithMsgCode(kScoreAndTasksCode, {}, 0, [self](const QJsonValue &result, const QString &error) {
        // A failed or non-object reply leaves the stored counts and the delegate untouched.
        if (!error.isNull() || !result.isObject())
            return;
        const QJsonObject body = result.toObject();
        const qint64 score = JsonFields::integerValue(body.value(QLatin1String("score")));
        const qint64 notFinish = JsonFields::integerValue(body.value(QLatin1String("notFinish")));
        // Null once the controller is gone; storing below still runs.
        if (self) {
            if (BSMenuDataCtlDelegate *delegate = self->m_delegate.get())
                delegate->getTheNewestWith(notFinish, score);
        }
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setObject(QString::number(notFinish), QLatin1String(kNotFinishKey));
        defaults.setObject(QString::number(score), QLatin1String(kScoreKey));
        defaults.synchronize();
    });
}

void BSMenuDataController::getNewsMenuList()
{
    // The delegate may hear none first, then the fresh list in the reply.
    if (BSMenuDataCtlDelegate *delegate = m_delegate.get())
        delegate->getMenuItems(BSMenuItem::getMenuItems());

    QPointer<BSMenuDataController> self(this);
    sendHttpRequestWithMsgCode(kMenuListCode, {}, 0, [self](const QJsonValue &result, const QString &error) {
        if (!error.isNull() || !result.isObject())
            return;
        const QJsonObject body = result.toObject();
        // Any "has" other than 1 keeps the old archive and sends no second call.
        if (JsonFields::integerValue(body.value(QLatin1String("has"))) != 1)
            return;
        QList<BSMenuItem> items;
        // A missing or non-array "menuList" reads as an empty array, so the archive is replaced by
        // an empty list and the delegate gets an empty list, not none.
        for (const QJsonValue &entry : body.value(QLatin1String("menuList")).toArray())
            items.append(BSMenuItem::itemWithDic(entry.toObject()));
        // The delegate is told even when this write fails; the failure is only logged.
        BSMenuItem::insertMenuItems(items);
        if (self) {
            if (BSMenuDataCtlDelegate *delegate = self->m_delegate.get())
                delegate->getMenuItems(items);
        }
    });
}
