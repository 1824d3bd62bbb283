#pragma once

#include "platform/services/SpeechSynthesizer.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QLocalServer>
#include <QPointer>
#include <QTemporaryDir>

#include <optional>
#include <utility>

class QLocalSocket;

namespace lanyu::test {

// A speech service standing in for speech-dispatcher: a local socket in a
// temporary folder, named by SPEECHD_ADDRESS to this process and the speech
// engines it starts for as long as the stand-in lives. The service's client
// never spawns a real service in its place: SPEECHD_CMD names, as the
// program that would, a file in that folder that does not exist, so that a
// spawn fails whatever the machine's speech-dispatcher and its settings
// (which would otherwise start one at the address). It speaks the
// service's protocol (SSIP) as far as Qt's engine uses it, from the main
// thread's event loop. Its end closes the socket and the connections it
// took. When the test class installs synthesizers of its own, the real one
// is made meanwhile, and the class's factory (the one passed in) is put back
// on leaving.
class SpeechServiceStandIn
{
public:
    enum class Behaviour {
        Absent,  // nothing listens at its address: no service at all
        Silent,  // takes every connection and answers nothing
        Reads,   // answers as the service does, with one Mandarin voice, and
                 // reports each message begun and read at once
        Mute,    // answers so too, but never reports a message begun or read:
                 // a service whose output module has died
        Reading, // answers so too, reports each message begun, and reads it
                 // until it is cancelled (a long clause under way)
    };

    explicit SpeechServiceStandIn(Behaviour behaviour,
                                  std::optional<SpeechSynthesizer::Factory> testFactory = std::nullopt);
    ~SpeechServiceStandIn();
    SpeechServiceStandIn(const SpeechServiceStandIn &) = delete;
    SpeechServiceStandIn &operator=(const SpeechServiceStandIn &) = delete;

    // Whether the socket listens (check with QVERIFY; never when Absent).
    bool isListening() const { return m_server.isListening(); }
    // The connections it has taken so far.
    int connections() const { return m_connections; }
    // Closes a connection, unanswered, when it sends a command that starts
    // with `command` ("GET RATE"); empty: none.
    void dropAt(const QByteArray &command) { m_dropAt = command; }
    // Answers a connection nothing more once it sends a command that starts
    // with `command` (a service that hangs in the middle); empty: none.
    void hangAt(const QByteArray &command) { m_hangAt = command; }
    // The commands received so far, on every connection, in upper case as
    // the service reads them; the texts of the messages left out.
    const QByteArrayList &commands() const { return m_commands; }
    // The texts of the messages received so far.
    const QByteArrayList &messages() const { return m_messages; }
    // Whether a cancel came after the last message it was handed: what it
    // read was silenced, and nothing was handed to it after.
    bool cancelledLast() const;

private:
    struct Connection
    {
        QByteArray input;    // not yet a whole line
        bool inText = false; // between SPEAK and the line "."
        bool hung = false;   // answers nothing more
        QByteArray text;
        QByteArray reading; // the id of the message being read (Reading)
    };

    void read(QLocalSocket *socket);
    // Answers one line; false when the connection has been dropped.
    bool answer(QLocalSocket *socket, Connection &connection, const QByteArray &line);

    Behaviour m_behaviour;
    QTemporaryDir m_dir;
    QLocalServer m_server;
    QList<QPointer<QLocalSocket>> m_taken;
    QHash<QLocalSocket *, Connection> m_state;
    int m_connections = 0;
    int m_lastMessage = 0;
    QByteArray m_dropAt;
    QByteArray m_hangAt;
    QByteArrayList m_commands;
    QByteArrayList m_messages;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved; // the variables set, as they were
    std::optional<SpeechSynthesizer::Factory> m_testFactory;
};

// Runs the application's event loop and quits it at once, as the app's end
// does (QCoreApplication::aboutToQuit is emitted); the exit code.
int runAndQuitTheLoop();

// The speech engine processes (lanyu-speech-engine) that the process
// `parent` has started and that still run.
QList<qint64> speechEngineProcessIds(qint64 parent);
// Those this process has started.
int speechEngineProcesses();
// Whether the process runs, a zombie that nobody has reaped counting as ended.
bool processRuns(qint64 pid);

} // namespace lanyu::test
