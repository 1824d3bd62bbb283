#include "app/AppOptions.h"

#include "platform/core/Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <utility>

const QList<QSize> &AppOptions::supportedScreens()
{
    static const QList<QSize> sizes{{320, 480}, {320, 568}, {375, 667}, {414, 736}};
    return sizes;
}

namespace {
// "WxH" as one of the supported screens; empty when it is none of them.
QSize supportedScreen(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    const QSize size = parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
    return AppOptions::supportedScreens().contains(size) ? size : QSize();
}
} // namespace

AppOptions AppOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("澜屿晨报 — the Lanyu Morning News reader"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption homeOption(QStringLiteral("home"),
                                        QStringLiteral("Keep the app's data under DIR (default: the XDG data folder; "
                                                       "LANYU_HOME does the same)."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption screenOption(QStringLiteral("screen"),
                                          QStringLiteral("Phone screen size in points: 320x480, 320x568, 375x667 "
                                                         "(default) or 414x736."),
                                          QStringLiteral("WxH"), QStringLiteral("375x667"));
    const QCommandLineOption pushOption(QStringLiteral("push"),
                                        QStringLiteral("Deliver the push payload in FILE (a JSON object) to the "
                                                       "instance running with the same home, or launch with it."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QStringLiteral("Read settings from the JSON file FILE (default: "
                                                         "lanyu-reader/config.json in the XDG config folder)."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption appHostOption(QStringLiteral("app-host"),
                                           QStringLiteral("The application server, HOST[:PORT] (port 10082 when "
                                                          "none is given)."),
                                           QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption dataHostOption(QStringLiteral("data-host"),
                                            QStringLiteral("The data host of article pages and the exchange store, "
                                                           "HOST[:PORT]."),
                                            QStringLiteral("HOST[:PORT]"));
    parser.addOption(homeOption);
    parser.addOption(screenOption);
    parser.addOption(pushOption);
    parser.addOption(configOption);
    parser.addOption(appHostOption);
    parser.addOption(dataHostOption);
    parser.process(arguments); // handles --help and --version and exits on unknown options

    AppOptions options;
    options.home = parser.value(homeOption);
    options.pushFile = parser.value(pushOption);
    const QSize size = supportedScreen(parser.value(screenOption));
    if (size.isEmpty()) {
        options.ok = false;
        options.errorText = QStringLiteral("unsupported screen size \"%1\"; use 320x480, 320x568, 375x667 or 414x736")
                                .arg(parser.value(screenOption));
        return options;
    }
    options.screen = size;

    options.configFile = parser.value(configOption);
    options.appHost = parser.value(appHostOption);
    options.dataHost = parser.value(dataHostOption);
    for (const auto &[name, value] : {std::pair{QStringLiteral("app-host"), options.appHost},
                                      std::pair{QStringLiteral("data-host"), options.dataHost}}) {
        if (parser.isSet(name) && !HostPort::parse(value)) {
            options.ok = false;
            options.errorText = QStringLiteral("--%1 wants HOST[:PORT], not \"%2\"").arg(name, value);
            return options;
        }
    }
    return options;
}

QSize AppOptions::startScreen(const QStringList &arguments)
{
    QSize screen = AppOptions().screen;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--push") || arg.startsWith(QLatin1String("--push=")))
            return {};
        QString value;
        if (arg == QLatin1String("--screen") && i + 1 < arguments.size())
            value = arguments.at(++i);
        else if (arg.startsWith(QLatin1String("--screen=")))
            value = arg.mid(9);
        else
            continue;
        screen = supportedScreen(value);
    }
    return screen;
}

QVariantMap AppOptions::settingOverrides() const
{
    QVariantMap overrides;
    if (!appHost.isEmpty())
        overrides.insert(Settings::AppHost, appHost);
    if (!dataHost.isEmpty())
        overrides.insert(Settings::DataHost, dataHost);
    return overrides;
}
