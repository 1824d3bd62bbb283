#pragma once

#include "net/TessioBaseDataController.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

namespace lanyu::test {

// Sends the application server a command now (one it does not know, so that
// no fault set for a known one takes it and nothing anywhere changes) and
// waits until its answer is in. The answers to what the server already had
// came before it: a test proves that such an answer changed nothing by
// waiting on this, not on a span of time.
inline bool awaitALaterAnswer()
{
    constexpr int kUnknownCommand = 9999;
    TessioBaseDataController probe;
    // The block runs even after a timed-out wait, so it owns its flag.
    auto answered = std::make_shared<bool>(false);
    probe.sendHttpRequestWithMsgCode(kUnknownCommand, {},
                                     [answered](const QJsonValue &, const QString &) { *answered = true; });
    return QTest::qWaitFor([answered] { return *answered; }, 15000);
}

} // namespace lanyu::test
