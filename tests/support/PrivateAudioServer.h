#pragma once

#include <QString>
#include <QStringList>

namespace lanyu::test {

// A PulseAudio daemon of the test process's own, so that recording and
// playback run through a real audio server without touching a person's
// audio: its folders (runtime, state, home) are a temporary folder, it loads
// only a null sink (the speakers, "lanyu_null") and a sine source (the
// microphone, "lanyu_sine", 440 Hz) and listens on a socket in that folder.
// It runs as root in a container without a session bus.
//
// Qt Multimedia connects to the audio server once per process, at the first
// QMediaDevices use (a QAudioSource, a QAudioSink, a device query): call
// start() in initTestCase, before anything in the process touches audio.
// The daemon then serves the whole process and stops when the application
// object goes (or with the process: it dies with its parent).
class PrivateAudioServer
{
public:
    static constexpr const char *kSinkName = "lanyu_null";
    static constexpr const char *kSourceName = "lanyu_sine";

    // Starts the process's daemon (once; later calls return at once) and
    // points the process at it. False with *error when it did not come up,
    // when Qt Multimedia does not see its devices, or when the process was
    // already pointed at no server.
    static bool start(QString *error);
    // Points the process at a socket where nothing listens, as on a machine
    // without an audio server; false when the process already has the
    // daemon. Also before the first QMediaDevices use.
    static bool startWithout(QString *error);
    // Whether startWithout() pointed this process at no server (a test
    // program running all its files in one process): start() cannot work.
    static bool isWithoutServer();
    // Runs pactl against the daemon (load and unload modules, suspend a
    // source); false with the tool's output in *output when it fails.
    static bool control(const QStringList &arguments, QString *output = nullptr);
    // start(), and the audio module that writes and reads the voice files
    // loaded: false with *error when either is missing.
    static bool startWithAudioModule(QString *error);
};

} // namespace lanyu::test

// The start of initTestCase in a test file that records or plays: skipped
// in a process already pointed at no server, failed when the daemon or the
// audio module did not come up.
#define LANYU_START_PRIVATE_AUDIO()                                                                                    \
    do {                                                                                                               \
        if (lanyu::test::PrivateAudioServer::isWithoutServer())                                                        \
            QSKIP("this process runs without an audio server; run the test file on its own");                          \
        QString audioError;                                                                                            \
        QVERIFY2(lanyu::test::PrivateAudioServer::startWithAudioModule(&audioError), qPrintable(audioError));          \
    } while (false)
