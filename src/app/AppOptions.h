#pragma once

#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// What the reader (or a test) chose on the command line. Read before any
// application object exists, so that help, version, a push to the running
// reader and a launch without a display need no display.
struct AppOptions
{
    QString home;           // sandbox home; empty means the default
    QSize screen{375, 667}; // phone screen in points
    QString pushFile;       // a push payload: for the instance already running, else for this launch
    QUrl openUrl;           // a URL handed to the app: for the instance already running, else for this launch
    QString configFile;     // user's config file; empty means the default one
    QString appHost;        // HOST[:PORT] of the application server; empty means the setting
    QString dataHost;       // HOST[:PORT] of the data host; empty means the setting
    QString platform;       // Qt's own -platform choice; empty when none was made
    bool infoOnly = false;  // --help, --help-all or --version: showInfo() answers and the reader leaves
    bool ok = true;         // false: print errorText and exit with failure
    QString errorText;

    static const QList<QSize> &supportedScreens();
    // Never exits and needs no application object.
    static AppOptions parse(const QStringList &arguments);
    // Prints the help or the version the arguments ask for (ending in a
    // newline) and exits with success. Needs an application object, which
    // names the program in the usage line.
    [[noreturn]] static void showInfo(const QStringList &arguments);
    // The settings that the options override, keyed as the settings are.
    QVariantMap settingOverrides() const;
    // Why a window cannot be shown in this environment, as one line; empty
    // when it can (a display is set, or a platform that needs none was chosen).
    QString displayProblem(const QProcessEnvironment &environment) const;
};
