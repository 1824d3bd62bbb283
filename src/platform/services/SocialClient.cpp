/*
 * Provides the social client as a process-wide instance that tests can replace, with a local
 * implementation that reaches no platform. In the local client, share and login record each
 * request, ask a decision step whether the user accepted, and report through the caller's
 * callback. The decision comes from a per-call presenter, then an installed presenter, or else an
 * automatic acceptance a turn later. Accepted shares are appended as JSON lines under the caches
 * folder, and outcomes, login errors and identities are preset through setters.
 */
#include "platform/services/SocialClient.h"

#include "platform/core/Clock.h"
#include "platform/core/JsonLines.h"
#include "platform/core/Sandbox.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSocial, "lanyu.social")

namespace {

QPointer<SocialClient> &installedClient()
{
    // A QPointer, so once an installed client is destroyed shared() falls back to the local one
    // instead of returning a dangling pointer.
    static QPointer<SocialClient> client;
    return client;
}

} // namespace

// Display names for the known platform constants; any other number gives an empty string.
QString SocialPlatform::name(int platform)
{
    switch (platform) {
    case Microblog:
        return QStringLiteral("新浪微博");
    case QZone:
        return QStringLiteral("QQ空间");
    case WeChatFriend:
        return QStringLiteral("微信好友");
    case WeChatMoments:
        return QStringLiteral("微信朋友圈");
    case QQ:
        return QStringLiteral("QQ");
    default:
        return QString();
    }
}

SocialClient *SocialClient::shared()
{
    if (SocialClient *client = installedClient())
        return client;
    // The fallback is made once and never deleted; setShared(nullptr) sends callers back to it.
    static LocalSocialClient *local = new LocalSocialClient;
    return local;
}

void SocialClient::setShared(SocialClient *client)
{
    installedClient() = client;
}

void LocalSocialClient::registerApp(const QString &serviceKey)
{
    // Registration only records whether a key was given; an empty key leaves the client
    // unregistered.
    m_registered = !serviceKey.isEmpty();
}

void LocalSocialClient::connectPlatform(int platform, const QVariantMap &keys)
{
    Q_UNUSED(keys) // nothing to connect to here; the keys stay where they came from
    if (!m_connected.contains(platform))
        m_connected.append(platform);
}

void LocalSocialClient::setInstalled(int platform, bool installed)
{
    // Platforms count as installed unless marked otherwise, so only the set of platforms not
    // installed is kept.
    if (installed)
        m_notInstalled.remove(platform);
    else
        m_notInstalled.insert(platform);
}

void LocalSocialClient::setShareOutcome(int platform, ShareState state, const QString &error)
{
    m_shareOutcomes.insert(platform, {state, error});
}

void LocalSocialClient::setLoginError(int platform, const QString &error)
{
    // An empty error clears the preset login failure for that platform.
    if (error.isEmpty())
        m_loginErrors.remove(platform);
    else
        m_loginErrors.insert(platform, error);
}

void LocalSocialClient::decide(int platform, const QString &what, QObject *context,
                               std::function<void(bool accepted)> then,
                               const std::function<void(std::function<void(bool)>)> &present)
{
    // The guard drops the answer when a given context has been destroyed before the decision
    // arrives. With no context, the answer is always delivered.
    QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    auto answer = [guard, hadContext, then = std::move(then)](bool accepted) {
        if (hadContext && !guard)
            return;
        then(accepted);
    };
    // The caller's present takes precedence over the installed presenter, which takes precedence
    // over automatic acceptance.
    if (present) {
        present(std::move(answer));
        return;
    }
    if (m_presenter) {
        m_presenter(platform, what, answer);
        return;
    }
    // Answer a turn later, as a client that went to another app would.
    QTimer::singleShot(0, this, [answer] { answer(true); });
}

void LocalSocialClient::share(int platform, const ShareContent &content, QObject *context, ShareCallback callback)
{
    // Every request is recorded, whether it is accepted or not, before anything is reported.
    shares.append({platform, content});
    // Begin is reported at once, with the third argument false; the final state follows with it
    // true.
    if (callback)
        callback(ShareState::Begin, QString(), false);
    // A platform with no preset outcome succeeds.
    const auto outcome = m_shareOutcomes.value(platform, {ShareState::Success, QString()});
    std::function<void(std::function<void(bool)>)> present;
    if (m_sharePresenter) {
        present = [presenter = m_sharePresenter, platform, content](std::function<void(bool)> answer) {
            presenter(platform, content, std::move(answer));
        };
    }
    decide(
        platform, QStringLiteral("share"), context,
        [platform, content, outcome, callback](bool accepted) {
            // Only accepted shares are logged; a refusal reports Cancel with no error text.
            if (accepted)
                logShare(platform, content, outcome.first);
            if (!callback)
                return;
            if (accepted)
                callback(outcome.first, outcome.second, true);
            else
                callback(ShareState::Cancel, QString(), true);
        },
        present);
}

QString LocalSocialClient::shareLogPath()
{
    return Sandbox::cachesDirectory() + QStringLiteral("/social/shares.jsonl");
}

void LocalSocialClient::logShare(int platform, const ShareContent &content, ShareState state)
{
    QJsonObject line{{QStringLiteral("time"), Clock::now().toString(Qt::ISODateWithMs)},
                     {QStringLiteral("platform"), platform},
                     {QStringLiteral("platformName"), SocialPlatform::name(platform)},
                     {QStringLiteral("content"), content.content},
                     {QStringLiteral("defaultContent"), content.defaultContent},
                     {QStringLiteral("title"), content.title},
                     {QStringLiteral("url"), content.url},
                     {QStringLiteral("description"), content.description},
                     {QStringLiteral("mediaType"), content.mediaType},
                     {QStringLiteral("state"), int(state)}};
    // An image URL is preferred; otherwise an in-memory image is logged only by its size, e.g.
    // "640x480".
    if (!content.imageUrl.isEmpty())
        line.insert(QStringLiteral("imageUrl"), content.imageUrl.toString());
    else if (!content.image.isNull())
        line.insert(QStringLiteral("imageSize"),
                    QStringLiteral("%1x%2").arg(content.image.width()).arg(content.image.height()));
    // One mutex for all callers, so concurrent shares append whole lines rather than interleaved
    // ones.
    static QMutex mutex; // one line at a time, whole
    QMutexLocker lock(&mutex);
    QString error;
    if (!JsonLines::append(shareLogPath(), line, &error))
        qCWarning(lcSocial) << "share to platform" << platform << "not logged:" << error;
}

QList<QVariantMap> LocalSocialClient::recordedShares()
{
    return JsonLines::read(shareLogPath());
}

void LocalSocialClient::login(int platform, QObject *context, LoginCallback callback)
{
    loginRequests.append(platform);
    const QString error = m_loginErrors.value(platform);
    const SocialUser user = m_identities.value(platform);
    std::function<void(std::function<void(bool)>)> present;
    // The login presenter is used only when the login could succeed: there is no preset error and
    // the platform has an identity.
    if (m_loginPresenter && error.isEmpty() && !user.uid.isEmpty()) {
        present = [presenter = m_loginPresenter, platform, user](std::function<void(bool)> answer) {
            presenter(platform, user, std::move(answer));
        };
    }
    decide(
        platform, QStringLiteral("login"), context,
        [this, platform, error, user, callback](bool accepted) {
            // A preset error wins, then cancellation, then a missing identity. For example, a
            // cancelled login on a platform with no identity reports the cancellation.
            QString failure = error;
            if (failure.isEmpty() && !accepted)
                failure = QStringLiteral("登录已取消");
            if (failure.isEmpty() && user.uid.isEmpty())
                failure = QStringLiteral("未设置该平台的账号");
            // Only a successful login marks the platform authorized, and on failure the callback
            // gets an empty user.
            if (failure.isEmpty())
                m_authorized.insert(platform);
            else
                qCInfo(lcSocial) << "login to platform" << platform << "failed:" << failure;
            if (callback)
                callback(failure.isEmpty(), failure.isEmpty() ? user : SocialUser(), failure);
        },
        present);
}

SocialUser LocalSocialClient::trialAccount(int platform, const QString &pictureBase)
{
    SocialUser user;
    // For platform 3 this gives uid "lanyu-trial-3" and a picture path ending in
    // /images/thumb/903.png after pictureBase.
    user.uid = QStringLiteral("lanyu-trial-%1").arg(platform);
    user.nickname = QStringLiteral("澜屿试读者·%1").arg(SocialPlatform::name(platform));
    user.profileImageUrl = pictureBase + QStringLiteral("/images/thumb/90%1.png").arg(platform);
    return user;
}

void LocalSocialClient::cancelAuthorization(int platform)
{
    // The cancellation is recorded even for a platform that was never authorized.
    cancelledPlatforms.append(platform);
    m_authorized.remove(platform);
}

bool LocalSocialClient::handleOpenUrl(const QUrl &url)
{
    Q_UNUSED(url) // no platform app can call back here
    return false;
}
