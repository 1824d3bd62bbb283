#pragma once

#include "net/TessioBaseDataController.h"
#include "platform/widgets/WeakDelegate.h"

#include <QJsonObject>

// What the registration form hears from its data controller.
class BSSystemRegistDataCtlDelegate
{
public:
    virtual ~BSSystemRegistDataCtlDelegate() = default;
    // The outcome of a registration: the error text or the server's message.
    virtual void registResult(bool success, const QString &error) = 0;
    // A verification code arrived.
    virtual void getVerifyWith(const QString &code) = 0;
};

// Registration's commands: 1009 fetches a verification code, 1005 registers.
class BSSystemregistDataController : public TessioBaseDataController
{
    Q_OBJECT
public:
    using TessioBaseDataController::TessioBaseDataController;

    // form: "uid", "tel", "pwd" and "code", as typed.
    void registWith(const QJsonObject &form);
    void getVerify();

    BSSystemRegistDataCtlDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(BSSystemRegistDataCtlDelegate *delegate) { m_delegate.set(delegate); }

private:
    WeakDelegate<BSSystemRegistDataCtlDelegate> m_delegate;
};
