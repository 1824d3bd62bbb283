/*
 * Keeps the process's settings as one key-to-value map, built from a JSON defaults file, an
 * optional user JSON file laid over it, then in-memory overrides, and checked as a whole before it
 * replaces the current map. The shared instance loads the bundled defaults resource once, on first
 * use. Reads and writes go through a read-write lock, so a reader sees either the old map or the
 * whole new one. Values under secret keys are given to Log::addSecret when loaded or set, and
 * describe masks them. Host settings are parsed by HostPort, with local fallbacks when a value
 * does not parse.
 */
#include "platform/core/Settings.h"

#include "platform/core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcSettings, "lanyu.platform.settings")

const QString Settings::AppHost = QStringLiteral("appHost");
const QString Settings::DataHost = QStringLiteral("dataHost");
const QString Settings::Sign = QStringLiteral("sign");
const QString Settings::ShareServiceKey = QStringLiteral("shareServiceKey");
const QString Settings::WeiboAppKey = QStringLiteral("weiboAppKey");
const QString Settings::WeiboAppSecret = QStringLiteral("weiboAppSecret");
const QString Settings::WeiboRedirectUrl = QStringLiteral("weiboRedirectUrl");
const QString Settings::QQAppId = QStringLiteral("qqAppId");
const QString Settings::QQAppKey = QStringLiteral("qqAppKey");
const QString Settings::WeixinAppId = QStringLiteral("weixinAppId");
const QString Settings::WeixinAppSecret = QStringLiteral("weixinAppSecret");
const QString Settings::AnalyticsKey = QStringLiteral("analyticsKey");
const QString Settings::AppStoreUrl = QStringLiteral("appStoreUrl");
const QString Settings::ProbeHost = QStringLiteral("probeHost");
const QString Settings::SearchHomePage = QStringLiteral("searchHomePage");
const QString Settings::AboutIntroduction = QStringLiteral("aboutIntroduction");
const QString Settings::AboutContacts = QStringLiteral("aboutContacts");
const QString Settings::AboutTelephones = QStringLiteral("aboutTelephones");
const QString Settings::RequestTimeoutSeconds = QStringLiteral("requestTimeoutSeconds");
const QString Settings::SystemVersion = QStringLiteral("systemVersion");
const QString Settings::CanSendMail = QStringLiteral("canSendMail");
const QString Settings::InstalledSocialApps = QStringLiteral("installedSocialApps");
const QString Settings::DefaultsResource = QStringLiteral(":/config/defaults.json");

namespace {
// Stands for any non-empty secret, so a shown value reveals neither its content nor its length.
const QString kMaskText = QStringLiteral("****");

// Fails with *error set (error must not be null) when the file cannot be opened, is not valid
// JSON, or holds valid JSON whose top level is not an object; an array, for example, parses but is
// refused with no parser message appended.
bool readObject(const QString &path, QVariantMap *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read settings file %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("settings file %1 is not a JSON object%2")
                     .arg(path, parseError.error != QJsonParseError::NoError
                                    ? QStringLiteral(": ") + parseError.errorString()
                                    : QString());
        return false;
    }
    *out = doc.object().toVariantMap();
    return true;
}
} // namespace

std::optional<HostPort> HostPort::parse(const QString &text)
{
    // Either a bracketed literal of hex digits, colons and dots, or a name of letters, digits,
    // dots and hyphens that starts and ends with a letter or digit, then an optional ":port" of
    // one to five digits. "[::1]:8080" gives host "::1", port 8080; "example.org" gives the host
    // with no port.
    static const QRegularExpression form(
        QStringLiteral(R"(^(?:\[([0-9A-Fa-f:.]+)\]|([A-Za-z0-9](?:[A-Za-z0-9.\-]*[A-Za-z0-9])?))(?::(\d{1,5}))?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    HostPort result;
    result.host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    if (m.hasCaptured(3)) {
        // Five digits can exceed the port range: "99999" matches the pattern but is refused here,
        // and so is "0".
        const int port = m.captured(3).toInt();
        if (port < 1 || port > 65535)
            return std::nullopt;
        result.port = port;
    }
    return result;
}

QString HostPort::authority(int defaultPort) const
{
    // A host with a colon is an IPv6 literal and gets its brackets back, so the port separator
    // stays unambiguous: "::1" with port 80 becomes "[::1]:80". A port of 0 or less leaves the
    // bare host, which dataBaseAddress relies on by passing 0.
    const QString h = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    const int p = portOr(defaultPort);
    return p > 0 ? h + QLatin1Char(':') + QString::number(p) : h;
}

struct Settings::Private
{
    mutable QReadWriteLock lock;
    QVariantMap values;
};

Settings &Settings::shared()
{
    // A load failure is only logged, and a missing resource skips the load: either way the shared
    // instance starts with an empty map.
    static Settings *instance = [] {
        auto *settings = new Settings; // lives for the process
        if (QFileInfo::exists(DefaultsResource)) {
            QString error;
            if (!settings->load(DefaultsResource, {}, {}, &error))
                qCWarning(lcSettings).noquote() << error;
        }
        return settings;
    }();
    return *instance;
}

Settings::Settings()
    : d(std::make_unique<Private>())
{}

Settings::~Settings() = default;

bool Settings::load(const QString &defaultsFile, const QString &userFile, const QVariantMap &overrides, QString *error)
{
    // Everything is built in a local map and swapped in only at the end, so any failure leaves the
    // previous values untouched.
    QString failure;
    QVariantMap values;
    bool ok = readObject(defaultsFile, &values, &failure);
    if (ok && !userFile.isEmpty()) {
        QVariantMap user;
        ok = readObject(userFile, &user, &failure);
        // An unknown key is warned about but still kept; the loop does not run when reading the
        // user file failed.
        for (auto it = user.cbegin(); ok && it != user.cend(); ++it) {
            if (!values.contains(it.key()))
                qCWarning(lcSettings).noquote() << "unknown setting" << it.key() << "in" << userFile;
            values.insert(it.key(), it.value());
        }
    }
    if (ok) {
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
            values.insert(it.key(), it.value());
        // Checked after the overrides are applied. An empty ProbeHost is allowed because probeHost
        // falls back to the app host, but an empty AppHost or DataHost fails, since parse rejects
        // empty text.
        for (const QString &key : {AppHost, DataHost, ProbeHost}) {
            const QString text = values.value(key).toString();
            if (!(text.isEmpty() && key == ProbeHost) && !HostPort::parse(text)) {
                failure = QStringLiteral("setting %1 is not HOST[:PORT]: \"%2\"").arg(key, text);
                ok = false;
                break;
            }
        }
    }
    if (!ok) {
        if (error)
            *error = failure;
        return false;
    }
    // Secrets are registered with the log before the new map becomes visible to readers.
    for (const QString &key : secretKeys())
        Log::addSecret(values.value(key).toString());
    QWriteLocker lock(&d->lock);
    d->values = values;
    return true;
}

QString Settings::defaultUserConfigFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/lanyu-reader/config.json");
}

QVariant Settings::value(const QString &key) const
{
    QReadLocker lock(&d->lock);
    return d->values.value(key);
}

QString Settings::string(const QString &key) const
{
    return value(key).toString();
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    if (isSecret(key))
        Log::addSecret(value.toString());
    QWriteLocker lock(&d->lock);
    d->values.insert(key, value);
}

QStringList Settings::secretKeys()
{
    return {Sign, ShareServiceKey, WeiboAppKey, WeiboAppSecret, QQAppKey, WeixinAppSecret, AnalyticsKey};
}

bool Settings::isSecret(const QString &key)
{
    return secretKeys().contains(key);
}

HostPort Settings::appHost() const
{
    return HostPort::parse(string(AppHost)).value_or(HostPort{QStringLiteral("127.0.0.1"), DefaultAppPort});
}

QUrl Settings::appServerUrl(const QString &path) const
{
    return QUrl(QStringLiteral("http://") + appHost().authority(DefaultAppPort) + path);
}

HostPort Settings::dataHost() const
{
    return HostPort::parse(string(DataHost)).value_or(HostPort{QStringLiteral("127.0.0.1"), 0});
}

QString Settings::dataBaseAddress() const
{
    return QStringLiteral("http://") + dataHost().authority(0);
}

HostPort Settings::probeHost() const
{
    const std::optional<HostPort> probe = HostPort::parse(string(ProbeHost));
    if (probe)
        return *probe;
    // The fallback takes the app host with its port filled in, so the returned probe has an
    // explicit port.
    HostPort app = appHost();
    app.port = app.portOr(DefaultAppPort);
    return app;
}

int Settings::requestTimeoutMs() const
{
    bool ok = false;
    const double seconds = value(RequestTimeoutSeconds).toDouble(&ok);
    // A non-number or a value of zero or less gives 60000 ms; larger values are capped at one day.
    // For example, 2.5 gives 2500, and 100000 gives 86400000.
    return ok && seconds > 0 ? int(std::min(seconds, 86400.0) * 1000.0) : 60000;
}

QString Settings::describe() const
{
    QReadLocker lock(&d->lock);
    QStringList lines;
    for (auto it = d->values.cbegin(); it != d->values.cend(); ++it) {
        // Non-secret values still pass through Log::masked, so secrets registered elsewhere are
        // hidden inside them.
        const QString shown = isSecret(it.key()) ? mask(it.value().toString()) : Log::masked(it.value().toString());
        lines.append(it.key() + QStringLiteral(" = ") + shown);
    }
    return lines.join(QLatin1Char('\n'));
}

QString Settings::mask(const QString &secret)
{
    // An empty secret is shown empty, so an unset secret stays distinguishable from a set one.
    return secret.isEmpty() ? QString() : kMaskText;
}
