// How the server's replies read: kept apart from the sending so that it can
// be exercised on its own (the reply fuzzer builds only this file and the
// field readers).
#include "net/MRVTQHttpOperation.h"

#include "platform/services/HttpClient.h"
#include "util/JsonFields.h"

#include <QJsonDocument>

#include <optional>

std::optional<qint64> MRVTQHttpOperation::replyRet(const QJsonObject &body)
{
    const QJsonValue ret = body.value(QLatin1String("ret"));
    if (ret.isDouble() || ret.isBool() || ret.isString())
        return JsonFields::integerValue(ret);
    return std::nullopt;
}

namespace {

QString errorDescOf(const QJsonObject &body)
{
    return JsonFields::scalarText(body.value(QLatin1String("errorDesc")));
}

} // namespace

QString MRVTQHttpOperation::networkErrorText()
{
    return QStringLiteral("网络不给力");
}

QString MRVTQHttpOperation::sessionErrorText()
{
    return QStringLiteral("请求失败,请重试");
}

MRVTQHttpOperation::Outcome MRVTQHttpOperation::outcomeOfReply(const JsonReply &reply, int resultType)
{
    Outcome outcome;
    // A reply whose top level is not an object cannot be read as a reply at all.
    const bool unreadable = !reply.hasEmptyBody() && (reply.hasJsonError() || !reply.json.isObject());
    if (reply.hasTransportError() || !reply.isSuccessStatus() || !reply.hasJsonContentType() || unreadable) {
        outcome.error = networkErrorText();
        return outcome;
    }
    if (reply.hasEmptyBody())
        return outcome;

    const QJsonObject whole = reply.json.object();
    const QJsonValue bodyValue = whole.value(QLatin1String("body"));
    const QJsonObject body = bodyValue.toObject();
    const std::optional<qint64> ret = replyRet(body);
    if (ret == 2) {
        outcome.sessionInvalid = true;
        outcome.error = sessionErrorText();
    } else if (ret.has_value() && *ret != 0) {
        outcome.error = errorDescOf(body);
    } else {
        const QJsonValue result = resultType == ResultWholeReply ? QJsonValue(whole) : bodyValue;
        if (!result.isNull())
            outcome.result = result;
    }
    return outcome;
}
