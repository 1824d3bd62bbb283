#pragma once

#include "net/TessioBaseDataController.h"
#include "platform/widgets/WeakDelegate.h"

#include <QList>
#include <QString>

// One task of the points task list.
struct BSIntegeralModel
{
    QString name;          // "taskDesc", the row's title
    qint64 doneTimes = 0;  // "taskFinish", completions today
    qint64 totalTimes = 0; // "taskLimit", completions allowed per day
    QString role;          // "taskScore", points per completion as the server wrote it
};

class BSIntegralDataCtlProtocol
{
public:
    virtual ~BSIntegralDataCtlProtocol() = default;
    virtual void refreshTaskListWithResult(const QList<BSIntegeralModel> &tasks) = 0;
};

// The task list (command 1205). A failed reply tells the delegate nothing.
class BSIntegralDataController : public TessioBaseDataController
{
    Q_OBJECT
public:
    using TessioBaseDataController::TessioBaseDataController;

    void getTaskList();

    BSIntegralDataCtlProtocol *delegate() const { return m_delegate.get(); }
    void setDelegate(BSIntegralDataCtlProtocol *delegate) { m_delegate.set(delegate); }

private:
    WeakDelegate<BSIntegralDataCtlProtocol> m_delegate;
};
