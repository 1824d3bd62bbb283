#pragma once

#include <QString>

class WebEngineBackend;

// Loads the web engine's module, once, when the first web view needs it: the
// engine's libraries (Chromium, Qt Quick, QML and more) cost start-up tens of
// milliseconds when the app links them, and the app needs none of them before
// its first page. The module is looked for beside the platform library, so the
// app, the tests and the benchmarks find it from their build folders.
class WebEngineModule
{
public:
    // The engine, loaded on the first call. Null when the module cannot be
    // loaded; the error is logged once.
    static WebEngineBackend *backend();
    // Whether backend() was called, whatever came of it.
    static bool loadAttempted();

    // Puts in the environment what the engine adds to it as it starts
    // (force_s3tc_enable=true, for Mesa). Called before any thread starts:
    // by the engine's start other threads are decoding pictures, and adding
    // a variable then moves the environment's table under a getenv() of
    // theirs (libjpeg asks one for every picture), which reads freed memory.
    // Already there, the engine's own setting only replaces its value.
    static void prepareEnvironment();

    static QString filePath();
    // Another module file; effective only before the first backend() call.
    static void setFilePath(const QString &path);
};
