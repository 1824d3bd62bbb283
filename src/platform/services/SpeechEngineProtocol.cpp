/*
 * Turns protocol messages into lines and back: line() joins a verb and its percent-encoded UTF-8
 * arguments with a newline, parse() splits at spaces and decodes each part, and nameOf and
 * stateNamed map states to and from their names.
 */
#include "platform/services/SpeechEngineProtocol.h"

namespace SpeechEngineProtocol {

QByteArray line(const QByteArray &verb, const QStringList &arguments)
{
    QByteArray text = verb;
    for (const QString &argument : arguments)
        text += ' ' + argument.toUtf8().toPercentEncoding();
    return text + '\n';
}

std::optional<Message> parse(const QByteArray &line)
{
    const QList<QByteArray> parts = line.trimmed().split(' ');
    // A blank or all-space line has no verb.
    if (parts.value(0).isEmpty())
        return std::nullopt;
    Message message{parts.at(0), {}};
    for (qsizetype i = 1; i < parts.size(); ++i)
        message.arguments << QString::fromUtf8(QByteArray::fromPercentEncoding(parts.at(i)));
    return message;
}

QString nameOf(State state)
{
    switch (state) {
    case State::Speaking:
        return QStringLiteral("speaking");
    case State::Error:
        return QStringLiteral("error");
    case State::Ready:
        break;
    }
    return QStringLiteral("ready");
}

std::optional<State> stateNamed(const QString &name)
{
    // Matching through nameOf keeps each state's name in one place.
    for (const State state : {State::Ready, State::Speaking, State::Error}) {
        if (nameOf(state) == name)
            return state;
    }
    return std::nullopt;
}

} // namespace SpeechEngineProtocol
