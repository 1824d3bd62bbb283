#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

struct JsonReply;

// One command to the application server: makes sure a session exists, wraps
// the command in the request envelope, posts it and calls the block exactly
// once, on the main thread, with a result or an error text.
//
// A result is "none" when it is undefined (result.isUndefined()); an error
// text is "none" when it is null (error.isNull()). An empty 2xx reply, and a
// refusal without "errorDesc", give neither: callers that wait for an outcome
// treat that as a failure.
class MRVTQHttpOperation
{
public:
    using ResultBlock = std::function<void(const QJsonValue &result, const QString &error)>;

    // Result types: the reply's "body", or the whole reply with its "header".
    enum ResultType { ResultBody = 0, ResultWholeReply = 1 };

    static QString networkErrorText(); // "网络不给力"
    static QString sessionErrorText(); // "请求失败,请重试"

    // parameters: its "body" object holds the command's fields; nothing else is read.
    void requestWithMsgCode(int msgCode, const QJsonObject &parameters, ResultBlock block);
    void requestWithMsgCode(int msgCode, const QJsonObject &parameters, int resultType, ResultBlock block);

    // The request document for the command, from the login record as it is now.
    static QJsonObject envelope(int msgCode, const QJsonObject &parameters);

    // What a reply means for the caller; sessionInvalid asks for a new session.
    struct Outcome
    {
        QJsonValue result{QJsonValue::Undefined};
        QString error;
        bool sessionInvalid = false;
    };
    static Outcome outcomeOfReply(const JsonReply &reply, int resultType);

    // The integer value of a reply body's "ret", when it has one.
    static std::optional<qint64> replyRet(const QJsonObject &body);
};
