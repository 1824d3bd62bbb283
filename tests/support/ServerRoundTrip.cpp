#include "support/ServerRoundTrip.h"

#include "net/MRVTQHttpClient.h"
#include "net/MRVTQHttpOperation.h"
#include "support/TestTime.h"

#include <QThreadPool>

#include <memory>

bool lanyu::test::serverRoundTrip()
{
    constexpr int kBookCategories = 1221;
    auto answered = std::make_shared<bool>(false);
    MRVTQHttpOperation().requestWithMsgCode(kBookCategories, {},
                                            [answered](const QJsonValue &, const QString &) { *answered = true; });
    if (!QTest::qWaitFor([&] { return *answered; }, 30000))
        return false;
    // Answers are parsed on the client's own pool and handed back in a queued call.
    for (QThreadPool *pool : MRVTQHttpClient::shareClient()->findChildren<QThreadPool *>())
        pool->waitForDone(10000);
    return passTurn();
}
