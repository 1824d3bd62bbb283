#include "platform/services/SocialClient.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSocial, "lanyu.social")

namespace {

QPointer<SocialClient> &installedClient()
{
    static QPointer<SocialClient> client;
    return client;
}

} // namespace

SocialClient *SocialClient::shared()
{
    if (SocialClient *client = installedClient())
        return client;
    static LocalSocialClient *local = new LocalSocialClient;
    return local;
}

void SocialClient::setShared(SocialClient *client)
{
    installedClient() = client;
}

void LocalSocialClient::registerApp(const QString &serviceKey)
{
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
    if (error.isEmpty())
        m_loginErrors.remove(platform);
    else
        m_loginErrors.insert(platform, error);
}

void LocalSocialClient::decide(int platform, const QString &what, QObject *context,
                               std::function<void(bool accepted)> then)
{
    QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    auto answer = [guard, hadContext, then = std::move(then)](bool accepted) {
        if (hadContext && !guard)
            return;
        then(accepted);
    };
    if (m_presenter) {
        m_presenter(platform, what, answer);
        return;
    }
    // Answer a turn later, as a client that went to another app would.
    QTimer::singleShot(0, this, [answer] { answer(true); });
}

void LocalSocialClient::share(int platform, const ShareContent &content, QObject *context, ShareCallback callback)
{
    shares.append({platform, content});
    if (callback)
        callback(ShareState::Begin, QString(), false);
    const auto outcome = m_shareOutcomes.value(platform, {ShareState::Success, QString()});
    decide(platform, QStringLiteral("share"), context, [outcome, callback](bool accepted) {
        if (!callback)
            return;
        if (accepted)
            callback(outcome.first, outcome.second, true);
        else
            callback(ShareState::Cancel, QString(), true);
    });
}

void LocalSocialClient::login(int platform, QObject *context, LoginCallback callback)
{
    loginRequests.append(platform);
    const QString error = m_loginErrors.value(platform);
    const SocialUser user = m_identities.value(platform);
    decide(platform, QStringLiteral("login"), context, [this, platform, error, user, callback](bool accepted) {
        QString failure = error;
        if (failure.isEmpty() && !accepted)
            failure = QStringLiteral("登录已取消");
        if (failure.isEmpty() && user.uid.isEmpty())
            failure = QStringLiteral("未设置该平台的账号");
        if (failure.isEmpty())
            m_authorized.insert(platform);
        else
            qCInfo(lcSocial) << "login to platform" << platform << "failed:" << failure;
        if (callback)
            callback(failure.isEmpty(), failure.isEmpty() ? user : SocialUser(), failure);
    });
}

void LocalSocialClient::cancelAuthorization(int platform)
{
    cancelledPlatforms.append(platform);
    m_authorized.remove(platform);
}

bool LocalSocialClient::handleOpenUrl(const QUrl &url)
{
    Q_UNUSED(url) // no platform app can call back here
    return false;
}
