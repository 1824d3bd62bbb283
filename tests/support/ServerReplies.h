#pragma once

#include "net/MRVTQHttpClient.h"
#include "support/TestTime.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QThreadPool>

#include <algorithm>

namespace lanyu::test {

// Waits until every request the app's server client has sent so far has its
// reply received, parsed and handed to its caller. Proves that a reply which
// must change nothing had its chance to (the request already reached the
// server: wait for it in the server's log first).
inline bool serverRepliesSettled(int timeoutMs = 10000)
{
    HttpClient *client = MRVTQHttpClient::shareClient();
    QNetworkAccessManager *manager = client->networkAccessManager();
    const auto allFinished = [manager] {
        const auto replies = manager->findChildren<QNetworkReply *>();
        return std::all_of(replies.begin(), replies.end(), [](QNetworkReply *r) { return r->isFinished(); });
    };
    if (!QTest::qWaitFor(allFinished, timeoutMs))
        return false;
    // A finished reply is parsed on the client's pool, then handed back to the main thread.
    for (QThreadPool *pool : client->findChildren<QThreadPool *>(Qt::FindDirectChildrenOnly))
        pool->waitForDone();
    return passTurn();
}

} // namespace lanyu::test
