/*
 * Turns the command line into an AppOptions before any application object exists. A throwaway
 * OptionParser holds the reader's own options beside hidden copies of Qt's, so Qt's switches pass
 * without an unknown-option error. parse() checks in a fixed order: parse errors, help or version,
 * the --open-url form, the screen size, then both host options. It returns at the first failure
 * with ok false and errorText set. showInfo() builds the same parser again so Qt can print help or
 * version and exit; displayProblem() and settingOverrides() only read fields that parse() has
 * already filled.
 */
#include "app/AppOptions.h"

#include "platform/core/Settings.h"

#include <QCommandLineParser>

#include <cstdlib>
#include <utility>

const QList<QSize> &AppOptions::supportedScreens()
{
    // The four phone screens in points; supportedScreen(), and through it the --screen check,
    // accepts only these exact sizes.
    static const QList<QSize> sizes{{320, 480}, {320, 568}, {375, 667}, {414, 736}};
    return sizes;
}

namespace {

// "WxH" as one of the supported screens; empty when it is none of them.
QSize supportedScreen(const QString &text)
{
    // For example "375x667" splits into two parts and gives QSize(375, 667), which is in the list.
    // "375" has one part, and "100x100" is not listed, so both give an empty QSize. The split is
    // on a lower-case x only, so "375X667" fails too.
    const QStringList parts = text.split(QLatin1Char('x'));
    const QSize size = parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
    return AppOptions::supportedScreens().contains(size) ? size : QSize();
}

// The reader's options, and Qt's own, which the application object takes out
// of the arguments later: they pass here unshown (-platform is read to know
// whether a display is needed).
struct OptionParser
{
    QCommandLineParser parser;
    const QCommandLineOption home{QStringLiteral("home"),
                                  QStringLiteral("Keep the app's data under DIR (default: the XDG data folder; "
                                                 "LANYU_HOME does the same)."),
                                  QStringLiteral("DIR")};
    const QCommandLineOption screen{QStringLiteral("screen"),
                                    QStringLiteral("Phone screen size in points: 320x480, 320x568, 375x667 "
                                                   "(default) or 414x736."),
                                    QStringLiteral("WxH"), QStringLiteral("375x667")};
    const QCommandLineOption push{QStringLiteral("push"),
                                  QStringLiteral("Deliver the push payload in FILE (a JSON object) to the "
                                                 "instance running with the same home, or launch with it."),
                                  QStringLiteral("FILE")};
    const QCommandLineOption openUrl{QStringLiteral("open-url"),
                                     QStringLiteral("Hand URL to the app, as another app opens one of its "
                                                    "addresses: to the instance running with the same home, or "
                                                    "launch with it."),
                                     QStringLiteral("URL")};
    const QCommandLineOption config{QStringLiteral("config"),
                                    QStringLiteral("Read settings from the JSON file FILE (default: "
                                                   "lanyu-reader/config.json in the XDG config folder)."),
                                    QStringLiteral("FILE")};
    const QCommandLineOption appHost{QStringLiteral("app-host"),
                                     QStringLiteral("The application server, HOST[:PORT] (port 10082 when "
                                                    "none is given)."),
                                     QStringLiteral("HOST[:PORT]")};
    const QCommandLineOption dataHost{QStringLiteral("data-host"),
                                      QStringLiteral("The data host of article pages and the exchange store, "
                                                     "HOST[:PORT]."),
                                      QStringLiteral("HOST[:PORT]")};
    // No help text: it is added among the hidden Qt options, but kept as a member so parse() can
    // read its value.
    const QCommandLineOption platform{QStringLiteral("platform"), QString(), QStringLiteral("NAME")};

    OptionParser()
    {
        parser.setApplicationDescription(QStringLiteral("澜屿晨报 — the Lanyu Morning News reader"));
        // Qt's options are words after a single dash.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addHelpOption();
        parser.addVersionOption();
        for (const QCommandLineOption *option : {&home, &screen, &push, &openUrl, &config, &appHost, &dataHost})
            parser.addOption(*option);
        // Qt's options are registered only so the parse does not fail on them. Value-taking ones
        // get a value name, so their argument is not left as a stray positional word; the flags
        // below take none.
        QList<QCommandLineOption> qtOptions{platform};
        for (const char *name :
             {"platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
              "session", "display", "geometry", "style", "stylesheet", "qmljsdebugger"})
            qtOptions.append(QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("VALUE")));
        for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
            qtOptions.append(QCommandLineOption(QLatin1String(name), QString()));
        for (QCommandLineOption &option : qtOptions) {
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }
};

} // namespace

AppOptions AppOptions::parse(const QStringList &arguments)
{
    OptionParser p;
    AppOptions options;
    // Fails on an unknown option or on a value-taking option given without its value.
    if (!p.parser.parse(arguments)) {
        options.ok = false;
        options.errorText = p.parser.errorText();
        return options;
    }
    // Returns at once with every other field at its default; the printing is left to showInfo().
    if (p.parser.isSet(QStringLiteral("help")) || p.parser.isSet(QStringLiteral("help-all")) ||
        p.parser.isSet(QStringLiteral("version"))) {
        options.infoOnly = true;
        return options;
    }
    options.home = p.parser.value(p.home);
    options.pushFile = p.parser.value(p.push);
    options.platform = p.parser.value(p.platform);
    if (p.parser.isSet(p.openUrl)) {
        // Strict mode makes a malformed URL invalid instead of letting it be tolerantly repaired.
        // A relative text such as "item/12" is valid but has no scheme, so it is rejected as well.
        options.openUrl = QUrl(p.parser.value(p.openUrl), QUrl::StrictMode);
        if (!options.openUrl.isValid() || options.openUrl.scheme().isEmpty()) {
            options.ok = false;
            options.errorText =
                QStringLiteral("--open-url wants a URL with a scheme, not \"%1\"").arg(p.parser.value(p.openUrl));
            return options;
        }
    }
    const QSize size = supportedScreen(p.parser.value(p.screen));
    if (size.isEmpty()) {
        options.ok = false;
        options.errorText = QStringLiteral("unsupported screen size \"%1\"; use 320x480, 320x568, 375x667 or 414x736")
                                .arg(p.parser.value(p.screen));
        return options;
    }
    options.screen = size;

    options.configFile = p.parser.value(p.config);
    options.appHost = p.parser.value(p.appHost);
    options.dataHost = p.parser.value(p.dataHost);
    // isSet() limits the check to hosts given on the command line, so an absent option, whose
    // value is empty, is never parsed. A value that HostPort::parse rejects stops at the first bad
    // option.
    for (const auto &[name, value] : {std::pair{QStringLiteral("app-host"), options.appHost},
                                      std::pair{QStringLiteral("data-host"), options.dataHost}}) {
        if (p.parser.isSet(name) && !HostPort::parse(value)) {
            options.ok = false;
            options.errorText = QStringLiteral("--%1 wants HOST[:PORT], not \"%2\"").arg(name, value);
            return options;
        }
    }
    return options;
}

void AppOptions::showInfo(const QStringList &arguments)
{
    OptionParser p;
    p.parser.process(arguments); // prints the help or the version and exits
    std::exit(EXIT_SUCCESS);     // not reached for the arguments that set infoOnly
}

QString AppOptions::displayProblem(const QProcessEnvironment &environment) const
{
    // Either display variable is enough; the platform choice is not looked at then.
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return {};
    // Qt's default here is X11; a chosen list of platforms is tried in order.
    const QString chosen = platform.isEmpty() ? environment.value(QStringLiteral("QT_QPA_PLATFORM")) : platform;
    // For example, QT_QPA_PLATFORM "wayland;xcb" gives a first name other than xcb, so no problem
    // is reported. "xcb:arg" reduces to xcb and the loop goes on. An empty choice, or one holding
    // only xcb entries, falls through to the message.
    for (const QString &entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (!name.isEmpty() && name != QLatin1String("xcb"))
            return {};
    }
    return QStringLiteral("no display to show the window on: set DISPLAY (or WAYLAND_DISPLAY), or start the "
                          "reader under xvfb-run (xvfb-run lanyu-reader)");
}

QVariantMap AppOptions::settingOverrides() const
{
    QVariantMap overrides;
    // Only hosts given on the command line are included; an empty field leaves that setting as the
    // settings hold it.
    if (!appHost.isEmpty())
        overrides.insert(Settings::AppHost, appHost);
    if (!dataHost.isEmpty())
        overrides.insert(Settings::DataHost, dataHost);
    return overrides;
}
