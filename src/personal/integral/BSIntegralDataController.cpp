/*
 * Fetches the points task list with command 1205 and turns each entry of the reply's taskList into
 * a BSIntegeralModel for the delegate.
 */
#include "personal/integral/BSIntegralDataController.h"

#include "util/JsonFields.h"

#include <QJsonArray>

void BSIntegralDataController::getTaskList()
{
    // A guarded pointer: if the controller is gone before the reply, the callback returns without
    // touching it.
    QPointer<BSIntegralDataController> self(this);
    sendHttpRequestWithMsgCode(1205, {}, [self](const QJsonValue &result, const QString &error) {
        // An error, an undefined result, a destroyed controller or no delegate all end the request
        // with no call to the delegate.
        if (!error.isNull() || result.isUndefined() || !self || !self->delegate())
            return;
        QList<BSIntegeralModel> tasks;
        for (const QJsonValue &item : result[QLatin1String("taskList")].toArray()) {
            BSIntegeralModel task;
            task.name = JsonFields::presentText(item[QLatin1String("taskDesc")]);
            // Counts are read as 32-bit text and widened; text that does not parse becomes 0
            // through toLongLong.
            task.doneTimes = JsonFields::int32Text(item[QLatin1String("taskFinish")]).toLongLong();
            task.totalTimes = JsonFields::int32Text(item[QLatin1String("taskLimit")]).toLongLong();
            task.role = JsonFields::scalarText(item[QLatin1String("taskScore")]);
            tasks << task;
        }
        self->delegate()->refreshTaskListWithResult(tasks);
    });
}
