#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

// A host with an optional port, as the host settings and options take it:
// "news.example", "127.0.0.1:18082", "[::1]:8080".
struct HostPort
{
    QString host;
    int port = 0; // 0: none given

    // nullopt for an empty host, a bad port or anything that is not HOST[:PORT].
    static std::optional<HostPort> parse(const QString &text);
    int portOr(int defaultPort) const { return port > 0 ? port : defaultPort; }
    // "host:port" with the given default port filled in; IPv6 hosts in brackets.
    QString authority(int defaultPort) const;
};

// What the app calls its settings: the compiled-in defaults file, overridden
// by the user's config file, overridden by the command line. Every file is a
// JSON object of the keys below. Values of the secret keys never reach a log
// line or a description: describe() masks them and load() registers them with
// the log so that any line holding one is masked too. Safe to read from any thread.
class Settings
{
public:
    // The keys.
    static const QString AppHost;               // application server host[:port]; port 10082 when none
    static const QString DataHost;              // data host host[:port] (article pages, exchange store)
    static const QString Sign;                  // the 16-character client text of every request (secret)
    static const QString ShareServiceKey;       // social-sharing client (secret)
    static const QString WeiboAppKey;           // microblog application key (secret)
    static const QString WeiboAppSecret;        // (secret)
    static const QString WeiboRedirectUrl;      // microblog redirect address
    static const QString QQAppId;               // QQ and QZone application id
    static const QString QQAppKey;              // (secret)
    static const QString WeixinAppId;           // WeChat application id
    static const QString WeixinAppSecret;       // (secret)
    static const QString AnalyticsKey;          // usage-analytics key (secret)
    static const QString AppStoreUrl;           // the app's page in the app store
    static const QString ProbeHost;             // host[:port] the network monitor probes; the app host when empty
    static const QString SearchHomePage;        // the outside web page of the home's web tab
    static const QString AboutIntroduction;     // the about page's introduction of the paper
    static const QString AboutContacts;         // its business contacts: a list of {"mail", "name"}
    static const QString AboutTelephones;       // its telephone numbers: a list of {"areaCode", "number"}
    static const QString RequestTimeoutSeconds; // HTTP request time-out
    static const QString SystemVersion;         // the phone system's version text the app compares ("9.3")
    static const QString CanSendMail;           // "yes", "no", or empty: ask whether a mailto handler exists
    static const QString InstalledSocialApps;   // the platform apps the local social client has: "wechat,qq"

    static constexpr int DefaultAppPort = 10082;
    static const QString DefaultsResource; // ":/config/defaults.json"

    // The process's settings. Until load() is called they hold the compiled-in
    // defaults when the app's resources are linked in, else nothing.
    static Settings &shared();

    Settings();
    ~Settings();
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    // Replaces every value: defaultsFile, then userFile (skipped when empty),
    // then overrides. False with *error set when a file cannot be read or is
    // not a JSON object, or a host value is not HOST[:PORT]; the values are
    // then left as they were.
    bool load(const QString &defaultsFile, const QString &userFile = {}, const QVariantMap &overrides = {},
              QString *error = nullptr);
    // The user's config file when no --config was given: lanyu-reader/config.json
    // in the XDG config folder (it need not exist).
    static QString defaultUserConfigFile();

    QVariant value(const QString &key) const;
    QString string(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);

    static bool isSecret(const QString &key);
    static QStringList secretKeys();

    // Typed views of the values above.
    HostPort appHost() const;
    QUrl appServerUrl(const QString &path) const; // http://host:port + path
    HostPort dataHost() const;
    QString dataBaseAddress() const; // "http://host[:port]", no trailing slash
    HostPort probeHost() const;
    int requestTimeoutMs() const;

    // "key = value" lines in key order, secrets masked.
    QString describe() const;
    static QString mask(const QString &secret);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
