/*
 * Sends registration's two commands through the base controller's message-code requests and hands
 * each reply to the weak delegate. A reply is dropped when the controller or its delegate is gone
 * by the time it arrives.
 */
#include "personal/login/BSSystemregistDataController.h"

#include "util/JsonFields.h"

void BSSystemregistDataController::registWith(const QJsonObject &form)
{
    // A guarded pointer lets the reply callback see that the controller was destroyed while the
    // request was in flight.
    QPointer<BSSystemregistDataController> self(this);
    sendHttpRequestWithMsgCode(
        1005, {{QStringLiteral("body"), form}}, [self](const QJsonValue &result, const QString &error) {
            if (!self || !self->delegate())
                return;
            // A transport error or a reply with no value gets the fixed failure text instead of a
            // server message.
            if (!error.isNull() || result.isUndefined()) {
                self->delegate()->registResult(false, QStringLiteral("注册失败，请重新注册"));
                return;
            }
            // Success is a status of exactly 4; the server's msg is passed whether or not it
            // succeeded.
            self->delegate()->registResult(JsonFields::integerValue(result[QLatin1String("status")]) == 4,
                                           JsonFields::presentText(result[QLatin1String("msg")]));
        });
}

void BSSystemregistDataController::getVerify()
{
    QPointer<BSSystemregistDataController> self(this);
    sendHttpRequestWithMsgCode(1009, {}, [self](const QJsonValue &result, const QString &error) {
        // A failed 1009 request tells the delegate nothing.
        if (!self || !self->delegate() || !error.isNull())
            return;
        // Only a non-empty text is a code.
        const QString code = JsonFields::text(result[QLatin1String("code")]);
        if (!code.isEmpty())
            self->delegate()->getVerifyWith(code);
    });
}
