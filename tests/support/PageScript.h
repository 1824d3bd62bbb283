#pragma once

#include "platform/widgets/WebView.h"
#include "support/ScreenDriver.h"

#include <QVariant>

namespace lanyu::test {

// What a script run in the web view's page answers, once it has (a null
// value when it has not within the time-out).
inline QVariant evaluateScript(WebView *view, const QString &script, int timeoutMs = 20000)
{
    QVariant result;
    bool done = false;
    view->evaluateJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    waitFor([&] { return done; }, timeoutMs);
    return result;
}

} // namespace lanyu::test
