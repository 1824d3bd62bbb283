#pragma once

#include "platform/widgets/WebView.h"
#include "support/ScreenDriver.h"

#include <QStringList>

// Records what a web view tells its owner and refuses the navigations a
// predicate names.
struct RecordingWebDelegate : WebViewDelegate
{
    QStringList events; // "start", "finish", "fail" or "cancel"
    QList<QUrl> asked;
    QList<WebNavigationType> askedTypes;
    std::function<bool(const QUrl &)> refuse = [](const QUrl &) { return false; };

    bool webView(WebView *, const QUrl &url, WebNavigationType type) override
    {
        asked.append(url);
        askedTypes.append(type);
        return !refuse(url);
    }
    void webViewDidStartLoad(WebView *) override { events.append(QStringLiteral("start")); }
    void webViewDidFinishLoad(WebView *) override { events.append(QStringLiteral("finish")); }
    void webView(WebView *, const WebLoadError &error) override
    {
        events.append(error.cancelled ? QStringLiteral("cancel") : QStringLiteral("fail"));
    }
    int count(const QString &event) const { return int(events.count(event)); }
};

// Runs a script and waits for its result.
inline QVariant evaluate(WebView &view, const QString &script, bool *ok = nullptr)
{
    QVariant result;
    bool done = false;
    view.evaluateJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    const bool finished = lanyu::test::waitFor([&] { return done; }, 20000);
    if (ok)
        *ok = finished;
    return result;
}

// Waits until a script's result is true.
inline bool waitForScript(WebView &view, const QString &condition, int timeoutMs = 20000)
{
    return lanyu::test::waitFor([&] { return evaluate(view, condition).toBool(); }, timeoutMs);
}

// Loads and waits for the load to finish.
inline bool loadAndWait(WebView &, RecordingWebDelegate &delegate, const std::function<void()> &load)
{
    const qsizetype before = delegate.count(QStringLiteral("finish"));
    load();
    return lanyu::test::waitFor([&] { return delegate.count(QStringLiteral("finish")) > before; }, 60000);
}
