#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// The platforms the social-sharing and login client serves, by its own numbers.
namespace SocialPlatform {
constexpr int Microblog = 1;
constexpr int QZone = 6; // its connector also serves the QQ login
constexpr int WeChatFriend = 22;
constexpr int WeChatMoments = 23; // its connector serves the WeChat login
constexpr int QQ = 24;

// The platform's name as the reader knows it ("新浪微博"); empty for an unknown code.
QString name(int platform);
} // namespace SocialPlatform

struct ShareContent
{
    QString content;
    QString defaultContent;
    QUrl imageUrl; // an image by address, or
    QImage image;  // a picture
    QString title;
    QString url;
    QString description;
    int mediaType = 2;
};

struct SocialUser
{
    QString nickname;
    QString profileImageUrl;
    QString uid;
};

// Sharing to and logging in with the social platforms. Results arrive on the
// main thread, dropped when the context given dies first.
class SocialClient : public QObject
{
    Q_OBJECT
public:
    enum class ShareState { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };
    Q_ENUM(ShareState)

    // Called with Begin (end false) and then once with the outcome (end true).
    using ShareCallback = std::function<void(ShareState state, const QString &error, bool end)>;
    // ok false: error holds the description to show.
    using LoginCallback = std::function<void(bool ok, const SocialUser &user, const QString &error)>;

    using QObject::QObject;

    static SocialClient *shared();
    static void setShared(SocialClient *client); // not owned; null: back to the local client

    virtual void registerApp(const QString &serviceKey) = 0;
    virtual void connectPlatform(int platform, const QVariantMap &keys) = 0;
    virtual void share(int platform, const ShareContent &content, QObject *context, ShareCallback callback) = 0;
    virtual void login(int platform, QObject *context, LoginCallback callback) = 0;
    virtual void cancelAuthorization(int platform) = 0;
    virtual bool isAuthorized(int platform) const = 0;
    virtual bool isInstalled(int platform) const = 0;
    // A URL handed to the app by another app; true when the client took it.
    virtual bool handleOpenUrl(const QUrl &url) = 0;
};

// The client of this system: no platform app exists here, so shares and
// logins are answered locally. Identities come from the settings
// (setIdentity); a presenter may let the reader accept or cancel (the share
// sheet, SocialShareSheet, shows what would be posted), and without one the
// scripted outcome answers (success unless set otherwise). Every request is
// recorded, which makes it the scripted double of tests as well. Shares that
// were sent are appended to the share log in the caches folder.
class LocalSocialClient : public SocialClient
{
    Q_OBJECT
public:
    // Shows what is about to happen and answers accepted or not.
    using Presenter = std::function<void(int platform, const QString &what, std::function<void(bool accepted)>)>;
    // Shows what a share would post; takes precedence over the presenter for shares.
    using SharePresenter =
        std::function<void(int platform, const ShareContent &content, std::function<void(bool accepted)>)>;
    // Shows the account a login would authorise; takes precedence over the
    // presenter for logins.
    using LoginPresenter =
        std::function<void(int platform, const SocialUser &user, std::function<void(bool accepted)>)>;

    struct ShareRecord
    {
        int platform = 0;
        ShareContent content;
    };

    using SocialClient::SocialClient;

    void registerApp(const QString &serviceKey) override;
    void connectPlatform(int platform, const QVariantMap &keys) override;
    void share(int platform, const ShareContent &content, QObject *context, ShareCallback callback) override;
    void login(int platform, QObject *context, LoginCallback callback) override;
    void cancelAuthorization(int platform) override;
    bool isAuthorized(int platform) const override { return m_authorized.contains(platform); }
    bool isInstalled(int platform) const override { return !m_notInstalled.contains(platform); }
    bool handleOpenUrl(const QUrl &url) override;

    void setIdentity(int platform, const SocialUser &user) { m_identities.insert(platform, user); }
    void setInstalled(int platform, bool installed);
    void setShareOutcome(int platform, ShareState state, const QString &error = QString());
    void setLoginError(int platform, const QString &error); // empty: log in with the identity
    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }
    void setSharePresenter(SharePresenter presenter) { m_sharePresenter = std::move(presenter); }
    bool hasSharePresenter() const { return bool(m_sharePresenter); }
    void setLoginPresenter(LoginPresenter presenter) { m_loginPresenter = std::move(presenter); }

    // A made-up account of the platform for a person trying the app, its
    // portrait a picture of the data host at pictureBase ("http://host:port").
    static SocialUser trialAccount(int platform, const QString &pictureBase);

    // The share log of the current sandbox home: one JSON line per share
    // sent ({"time", "platform", "platformName", "content", "defaultContent",
    // "title", "url", "description", "mediaType", "imageUrl" or "imageSize",
    // "state"}), and what it holds.
    static QString shareLogPath();
    static QList<QVariantMap> recordedShares();

    bool isRegistered() const { return m_registered; }
    QList<int> connectedPlatforms() const { return m_connected; }
    QList<ShareRecord> shares;
    QList<int> loginRequests;
    QList<int> cancelledPlatforms;

private:
    void decide(int platform, const QString &what, QObject *context, std::function<void(bool accepted)> then,
                const std::function<void(std::function<void(bool)>)> &present = {});
    static void logShare(int platform, const ShareContent &content, ShareState state);

    bool m_registered = false;
    QList<int> m_connected;
    QHash<int, SocialUser> m_identities;
    QSet<int> m_notInstalled;
    QSet<int> m_authorized;
    QHash<int, QPair<ShareState, QString>> m_shareOutcomes;
    QHash<int, QString> m_loginErrors;
    Presenter m_presenter;
    SharePresenter m_sharePresenter;
    LoginPresenter m_loginPresenter;
};
