#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the app and its speech engine's process (the program
// lanyu-speech-engine, src/speech) say to each other over the process's
// standard input and output: one message a line, a verb and its arguments,
// each after one space and percent-encoded (UTF-8), so that no text breaks a
// line.
//
// The app to the engine, each answered by `done` once it has run:
//   prepare LANGUAGE RATE   the voice nearest to the language (chosen once per
//                           language) and the rate (-1 slowest, 0 normal,
//                           1 fastest) for what follows
//   say TEXT                reads the text
//   stop                    silences the engine at once
// The engine to the app:
//   up 1 | up 0             the engine is made, and can speak (1) or not (0)
//   voice NAME              the voice the language of a prepare reads with
//   state STATE             ready, speaking or error
//   done                    the oldest call not yet answered has run
//   lost                    the connection to the speech service has closed;
//                           the process ends
//   log TEXT                a warning of the engine, for the app's log
//   note TEXT               a remark of the engine, for the app's log
// The engine's process cancels its speech and ends when its input closes
// (the app let it go, or ended), and on SIGTERM, SIGINT or SIGHUP.
namespace SpeechEngineProtocol {

enum class State { Ready, Speaking, Error };

struct Message
{
    QByteArray verb;
    QStringList arguments;
};

// One line, its "\n" included.
QByteArray line(const QByteArray &verb, const QStringList &arguments = {});
// A line without its "\n"; none when it holds no verb.
std::optional<Message> parse(const QByteArray &line);

QString nameOf(State state);
// None for a name no state has.
std::optional<State> stateNamed(const QString &name);

// The program's option that names the engine (empty: the default one).
inline constexpr const char *kEngineOption = "--engine";

} // namespace SpeechEngineProtocol
