#pragma once

#include <QString>
#include <QtGlobal>

class QNetworkReply;
class QNetworkRequest;

// What one HTTP request may take: an idle time-out (so long without data),
// an overall deadline however slowly the data trickles in, a cap on the
// reply's size, and where a redirect may lead. A request over a limit is
// aborted at once and fails with a transport error naming the limit.
struct HttpLimits
{
    enum class Redirects {
        // Only to the scheme, host and port first asked: what is posted to
        // the application server must never reach another.
        SameOrigin,
        // To any http or https address, but never from https to http.
        NoDowngrade,
    };

    static constexpr int DefaultIdleTimeoutMs = 60000; // the phone platform's default
    static constexpr int DefaultDeadlineMs = 120000;
    static constexpr qint64 DefaultMaxBytes = 8 * 1024 * 1024;
    static constexpr int MaxRedirects = 5;

    int idleTimeoutMs = DefaultIdleTimeoutMs; // 0: none
    int deadlineMs = DefaultDeadlineMs;       // 0: none
    qint64 maxBytes = DefaultMaxBytes;        // of the reply's body; 0: no cap
    Redirects redirects = Redirects::SameOrigin;

    // The idle time-out and the redirect handling; before the request is sent.
    void applyTo(QNetworkRequest &request) const;
    // Holds reply to the deadline, the size cap and the redirect rule; at once
    // after sending, on the reply's thread (a QThread: the deadline is a
    // timer), before anything else connects to the reply's finished().
    void watch(QNetworkReply *reply) const;
    // Why watch() aborted reply; empty when it did not.
    static QString brokenLimit(const QNetworkReply *reply);
};
