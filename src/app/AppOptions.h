#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QCoreApplication;

// What the reader (or a test) chose on the command line.
struct AppOptions
{
    QString home;           // sandbox home; empty means the default
    QSize screen{375, 667}; // phone screen in points
    QString pushFile;       // a push payload: for the instance already running, else for this launch
    QString configFile;     // user's config file; empty means the default one
    QString appHost;        // HOST[:PORT] of the application server; empty means the setting
    QString dataHost;       // HOST[:PORT] of the data host; empty means the setting
    bool ok = true;         // false: print errorText and exit with failure
    QString errorText;

    static const QList<QSize> &supportedScreens();
    static AppOptions parse(const QStringList &arguments);
    // The screen a plain launch (no --push) will show its start screen on,
    // read before the application object exists (parse() needs it for
    // --help and --version); empty for a push launch.
    static QSize startScreen(const QStringList &arguments);
    // The settings that the options override, keyed as the settings are.
    QVariantMap settingOverrides() const;
};
