/*
 * Puts an HTTP request and its reply under an HttpLimits. applyTo() sets the idle time-out and the
 * user-verified redirect policy on the request before it is sent, and watch() then hooks the
 * reply's signals for the deadline, the size cap and each redirect. A broken limit goes through
 * abortFor(), which stores the reason as a dynamic property on the reply and aborts it.
 * brokenLimit() reads that reason back for whoever handles the failed reply. Only the first reason
 * is kept, so a later limit cannot overwrite it.
 */
#include "platform/services/HttpClientLimits.h"

#include "platform/core/Log.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// The presence of this property marks a reply as stopped by a limit, and its value is the reason
// text.
const char *const BrokenLimitProperty = "lanyuBrokenLimit";

// The first limit broken is the one reported.
void abortFor(QNetworkReply *reply, const QString &why)
{
    // A finished reply is left alone, and a reply already marked keeps its first reason, so a
    // deadline that fires after a size abort changes nothing.
    if (reply->isFinished() || reply->property(BrokenLimitProperty).isValid())
        return;
    reply->setProperty(BrokenLimitProperty, why);
    reply->abort();
}

bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &url) { return url.port(url.scheme() == QLatin1String("https") ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

bool mayRedirect(HttpLimits::Redirects rule, const QUrl &origin, const QUrl &target)
{
    // Under either rule, a redirect to any scheme other than http or https, such as file or ftp,
    // is refused.
    if (!isWebScheme(target.scheme()))
        return false;
    if (rule == HttpLimits::Redirects::SameOrigin)
        return sameOrigin(origin, target);
    // For NoDowngrade, a redirect is refused only when the first address was https and the target
    // is http. A redirect from http to https, or from http to http, passes.
    return !(origin.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http"));
}

} // namespace

void HttpLimits::applyTo(QNetworkRequest &request) const
{
    // An idleTimeoutMs of 0 turns Qt's transfer time-out off.
    request.setTransferTimeout(idleTimeoutMs);
    // Every redirect is put to watch() before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
}

void HttpLimits::watch(QNetworkReply *reply) const
{
    if (deadlineMs > 0) {
        // The timer is parented to the reply, so it is destroyed with the reply and never fires on
        // a deleted one.
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply, [reply, ms = deadlineMs] {
            abortFor(reply, QStringLiteral("no whole answer within %1 ms").arg(ms));
        });
        timer->start(deadlineMs);
    }
    if (maxBytes > 0) {
        const qint64 cap = maxBytes;
        const auto over = [reply, cap] { abortFor(reply, QStringLiteral("answer larger than %1 bytes").arg(cap)); };
        // This checks the declared Content-Length as soon as the headers arrive, so a body
        // announced as too large is refused before any of it is read.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap, over] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > cap)
                over();
        });
        // Also for a reply that announces no length, or a wrong one.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [cap, over](qint64 received, qint64) {
            // received counts the bytes so far. One byte past cap aborts the reply: with the 8 MiB
            // default, that is 8388609 bytes.
            if (received > cap)
                over();
        });
        // A reply that came whole at once has finished before any of the above
        // could stop it; connected first, this marks it before its reader looks.
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, cap] {
            // This only marks the reply, because it has already finished. brokenLimit() is then
            // non-empty for whoever reads the reply.
            if (!reply->property(BrokenLimitProperty).isValid() && reply->isOpen() && reply->bytesAvailable() > cap)
                reply->setProperty(BrokenLimitProperty, QStringLiteral("answer larger than %1 bytes").arg(cap));
        });
    }
    // The origin is captured once, so every hop of a redirect chain is judged against the first
    // address, not against the previous hop.
    const QUrl origin = reply->url();
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, origin, rule = redirects](const QUrl &to) {
        // A relative Location is resolved against the address being left.
        const QUrl target = reply->url().resolved(to);
        // Under the user-verified policy, Qt follows the redirect only after redirectAllowed() is
        // emitted.
        if (mayRedirect(rule, origin, target))
            Q_EMIT reply->redirectAllowed();
        else
            abortFor(reply, QStringLiteral("redirect to %1 refused").arg(Log::outsideUrl(target)));
    });
}

QString HttpLimits::brokenLimit(const QNetworkReply *reply)
{
    return reply ? reply->property(BrokenLimitProperty).toString() : QString();
}
