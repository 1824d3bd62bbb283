#include "support/ServerRoundTrip.h"

#include "net/MRVTQHttpClient.h"
#include "net/TessioBaseDataController.h"
#include "support/TestTime.h"

#include <QJsonObject>
#include <QThreadPool>

#include <memory>

bool lanyu::test::serverRoundTrip()
{
    // A command the server does not know: no fault a test sets for a known
    // one takes it, and nothing anywhere changes.
    constexpr int kUnknownCommand = 9999;
    TessioBaseDataController probe;
    // The block runs even after a timed-out wait, so it owns its flag.
    auto answered = std::make_shared<bool>(false);
    probe.sendHttpRequestWithMsgCode(kUnknownCommand, {},
                                     [answered](const QJsonValue &, const QString &) { *answered = true; });
    if (!QTest::qWaitFor([answered] { return *answered; }, 30000))
        return false;
    // Answers are parsed on the client's own pool and handed back in a queued call.
    for (QThreadPool *pool : MRVTQHttpClient::shareClient()->findChildren<QThreadPool *>())
        pool->waitForDone(10000);
    return passTurn();
}
