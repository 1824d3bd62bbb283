#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QCoreApplication;

// What the reader (or a test) chose on the command line.
struct AppOptions
{
    QString home;           // sandbox home; empty means the default
    QSize screen{375, 667}; // phone screen in points
    QString pushFile;       // a push payload: for the instance already running, else for this launch
    bool ok = true;         // false: print errorText and exit with failure
    QString errorText;

    static const QList<QSize> &supportedScreens();
    static AppOptions parse(const QStringList &arguments);
};
