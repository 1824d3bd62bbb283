/*
 * Sends command 1219 with an empty body and a 0 argument through TessioBaseDataController, and
 * reports whether its callback ran within fifteen seconds while QTest spins the event loop.
 */
#include "support/LaterRequest.h"

#include "net/TessioBaseDataController.h"

#include <QJsonValue>
#include <QTest>

#include <memory>

bool lanyu::test::laterRequestAnswered()
{
    auto answered = std::make_shared<bool>(false);
    TessioBaseDataController controller;
    controller.sendHttpRequestWithMsgCode(1219, {}, 0,
                                          [answered](const QJsonValue &, const QString &) { *answered = true; });
    return QTest::qWaitFor([&] { return *answered; }, 15000);
}
