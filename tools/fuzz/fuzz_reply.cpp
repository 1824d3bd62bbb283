// Feeds arbitrary bytes as a server reply to the request operation's reply
// handling. The first byte picks the HTTP status, the content type and the
// result type; the rest is the body. Whatever arrives, the caller's block
// must be called once, never with both a result and an error.
#include "net/MRVTQHttpOperation.h"
#include "platform/services/HttpClient.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int statuses[] = {200, 204, 500, 0};
    static const char *const types[] = {"application/json", "text/json", "text/javascript", "text/html"};
    const uint8_t control = data[0];

    HttpReply http;
    http.statusCode = statuses[control & 3];
    if (http.statusCode == 0)
        http.transportError = QStringLiteral("reset");
    http.contentType = types[(control >> 2) & 3];
    http.body = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const int resultType = (control >> 4) & 1;

    int calls = 0;
    const MRVTQHttpOperation::ResultBlock block = [&](const QJsonValue &result, const QString &error) {
        ++calls;
        if (!result.isUndefined() && !error.isNull())
            std::abort(); // both a result and an error
    };
    const MRVTQHttpOperation::Outcome outcome =
        MRVTQHttpOperation::outcomeOfReply(JsonReply::fromHttpReply(http), resultType);
    if (outcome.sessionInvalid && outcome.error != MRVTQHttpOperation::sessionErrorText())
        std::abort();
    if (!outcome.result.isUndefined() && (http.statusCode != 200 && http.statusCode != 204))
        std::abort(); // a result from a failed exchange
    block(outcome.result, outcome.error);
    if (calls != 1)
        std::abort();
    return 0;
}
