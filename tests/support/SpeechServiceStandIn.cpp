/*
 * Speaks enough SSIP from a QLocalServer on the main thread to stand in for the speech service.
 * Each socket it takes gets a Connection record, unless the mode is Silent. read() cuts the
 * socket's bytes into lines, and answer() replies to each line, records commands and message
 * texts, and applies the drop and hang triggers. The constructor redirects the address and spawn
 * variables before any client connects. The destructor restores them and then aborts the live
 * sockets. Free helpers read /proc to find the speech engines a process started.
 */
#include "support/SpeechServiceStandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

#include <utility>

namespace {

// Where the service's client connects, and the program it spawns a service
// with when nothing answers there.
const char *const kSpeechAddressVariable = "SPEECHD_ADDRESS";
const char *const kSpawnCommandVariable = "SPEECHD_CMD";

// The answer to a SET command: its own code, as the service gives it.
QByteArray setAnswer(const QByteArray &command)
{
    static const QList<std::pair<QByteArray, QByteArray>> codes{{"CLIENT_NAME", "208 OK CLIENT NAME SET"},
                                                                {"NOTIFICATION", "220 OK NOTIFICATION SET"},
                                                                {"OUTPUT_MODULE", "216 OK OUTPUT MODULE SET"},
                                                                {"LANGUAGE", "201 OK LANGUAGE SET"},
                                                                {"SYNTHESIS_VOICE", "209 OK VOICE SET"},
                                                                {"RATE", "203 OK RATE SET"},
                                                                {"PITCH", "204 OK PITCH SET"},
                                                                {"VOLUME", "218 OK VOLUME SET"},
                                                                {"PRIORITY", "202 OK PRIORITY SET"}};
    // The name is the third word: "SET SELF RATE 10" gives "RATE". A shorter command gives an
    // empty name, which falls through to the generic answer.
    const QByteArray name = command.split(' ').value(2);
    for (const auto &[key, answer] : codes) {
        if (name == key)
            return answer;
    }
    return "200 OK SET";
}

} // namespace

lanyu::test::SpeechServiceStandIn::SpeechServiceStandIn(Behaviour behaviour,
                                                        std::optional<SpeechSynthesizer::Factory> testFactory)
    : m_behaviour(behaviour)
    , m_testFactory(std::move(testFactory))
{
    for (const char *name : {kSpeechAddressVariable, kSpawnCommandVariable}) {
        // Each variable is saved as unset (nullopt) or as its value, so the destructor can unset
        // it or restore it exactly.
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    }
    const QString path = m_dir.filePath(QStringLiteral("speechd.sock"));
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            m_taken.append(socket);
            // Silent sockets are counted and kept for aborting later, but they get no record and
            // no readyRead handler.
            if (m_behaviour == Behaviour::Silent)
                continue; // read nothing, answer nothing
            m_state.insert(socket, {});
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { read(socket); });
            // The record is removed when the socket is destroyed, so m_state never keeps a key to
            // a deleted socket.
            QObject::connect(socket, &QObject::destroyed, &m_server, [this, socket] { m_state.remove(socket); });
        }
    });
    // Absent skips the listen but still sets both variables, so a client finds nothing at the
    // address and cannot spawn a service either.
    if (m_dir.isValid() && (m_behaviour == Behaviour::Absent || m_server.listen(path))) {
        qputenv(kSpeechAddressVariable, "unix_socket:" + path.toLocal8Bit());
        qputenv(kSpawnCommandVariable, m_dir.filePath(QStringLiteral("no-speech-dispatcher")).toLocal8Bit());
    }
    if (m_testFactory)
        SpeechSynthesizer::setFactory({});
}

lanyu::test::SpeechServiceStandIn::~SpeechServiceStandIn()
{
    if (m_testFactory)
        SpeechSynthesizer::setFactory(*m_testFactory);
    for (const auto &[name, value] : std::as_const(m_saved)) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
    // The engines waiting on these connections now fail; the server deletes them.
    for (const QPointer<QLocalSocket> &socket : std::as_const(m_taken)) {
        if (socket) {
            // Cutting the socket's links to the server first keeps the destroyed handler away from
            // m_state, which is cleared just after.
            socket->disconnect(&m_server);
            socket->abort();
        }
    }
    m_state.clear();
    m_server.close();
}

void lanyu::test::SpeechServiceStandIn::read(QLocalSocket *socket)
{
    auto found = m_state.find(socket);
    if (found == m_state.end())
        return;
    Connection &connection = *found;
    // Bytes are buffered until a newline, so a partial line waits for the next readyRead. A
    // trailing carriage return is dropped, so "SPEAK\r\n" and "SPEAK\n" match alike.
    connection.input += socket->readAll();
    qsizetype end = 0;
    while ((end = connection.input.indexOf('\n')) >= 0) {
        QByteArray line = connection.input.left(end);
        connection.input.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        // Stops at once when answer() aborted or closed the socket, and any input still buffered
        // stays unanswered.
        if (!answer(socket, connection, line))
            return;
    }
}

bool lanyu::test::SpeechServiceStandIn::answer(QLocalSocket *socket, Connection &connection, const QByteArray &line)
{
    const auto reply = [socket](const QByteArray &lines) { socket->write(lines + "\r\n"); };
    // A hung connection swallows every further line, message text included, without a reply.
    if (connection.hung)
        return true;
    if (connection.inText) {
        if (line != ".") {
            // Text lines are joined with newlines until a line that is only "." ends the message.
            connection.text += (connection.text.isEmpty() ? "" : "\n") + line;
            return true;
        }
        connection.inText = false;
        m_messages << std::exchange(connection.text, {}).trimmed();
        const QByteArray id = QByteArray::number(++m_lastMessage);
        reply("225-" + id + "\r\n225 OK MESSAGE QUEUED");
        // Reads sends the begin and end events straight after queueing. Mute sends neither.
        // Reading sends only the begin and keeps the id for a later cancel.
        if (m_behaviour == Behaviour::Reads)
            reply("701-" + id + "\r\n701-1\r\n701 BEGIN\r\n702-" + id + "\r\n702-1\r\n702 END");
        if (m_behaviour == Behaviour::Reading) {
            connection.reading = id;
            reply("701-" + id + "\r\n701-1\r\n701 BEGIN");
        }
        return true;
    }
    const QByteArray command = line.toUpper();
    m_commands << command;
    // Commands are compared in upper case, and drop is checked before hang, so a command that
    // matches both triggers drops the connection.
    if (!m_dropAt.isEmpty() && command.startsWith(m_dropAt)) {
        socket->abort();
        return false;
    }
    if (!m_hangAt.isEmpty() && command.startsWith(m_hangAt)) {
        connection.hung = true;
        return true;
    }
    if (command.startsWith("SET ")) {
        reply(setAnswer(command));
    } else if (command == "LIST OUTPUT_MODULES") {
        reply("250-espeak-ng\r\n250 OK MODULE LIST SENT");
    } else if (command.startsWith("LIST SYNTHESIS_VOICES")) {
        reply("249-Chinese (Mandarin, latin as English)\tcmn\tnone\r\n"
              "249-English (America)\ten-US\tnone\r\n249 OK VOICE LIST SENT");
    } else if (command == "GET OUTPUT_MODULE") {
        reply("251-espeak-ng\r\n251 OK GET RETURNED");
    } else if (command.startsWith("GET ")) {
        reply("251-0\r\n251 OK GET RETURNED");
    } else if (command == "SPEAK") {
        connection.inText = true;
        reply("230 OK RECEIVING DATA");
    } else if (command.startsWith("CANCEL") || command.startsWith("STOP")) {
        reply("213 OK CANCELED");
        // Taking the id also clears it, so a second cancel sends no second 703 event. With nothing
        // being read, only the 213 answer goes out.
        if (const QByteArray id = std::exchange(connection.reading, {}); !id.isEmpty())
            reply("703-" + id + "\r\n703-1\r\n703 CANCELED");
    } else if (command == "QUIT") {
        reply("231 HAPPY HACKING");
        // Returning false keeps read() from answering any lines that follow QUIT.
        socket->disconnectFromServer();
        return false;
    } else {
        // Any other command gets a bare OK, so a client is never left waiting on it.
        reply("200 OK");
    }
    return true;
}

bool lanyu::test::SpeechServiceStandIn::cancelledLast() const
{
    // Scans only the commands after the last SPEAK. With no SPEAK at all, the index is -1, the
    // loop never runs, and the result is false.
    const qsizetype lastMessage = m_commands.lastIndexOf("SPEAK");
    for (qsizetype i = lastMessage + 1; lastMessage >= 0 && i < m_commands.size(); ++i) {
        if (m_commands.at(i).startsWith("CANCEL"))
            return true;
    }
    return false;
}

int lanyu::test::runAndQuitTheLoop()
{
    // The quit is queued, so it runs only after exec() has started the loop, and exec() then
    // returns at once.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    return QCoreApplication::exec();
}

QList<qint64> lanyu::test::speechEngineProcessIds(qint64 parent)
{
    QList<qint64> engines;
    const QString process = QStringLiteral("/proc/%1").arg(parent);
    // Each thread of the parent lists its own children in /proc/<pid>/task/<tid>/children, so
    // every thread's list is read.
    const QStringList tasks = QDir(process + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile children(process + QStringLiteral("/task/%1/children").arg(task));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().split(' ')) {
            bool ok = false;
            const qint64 pid = child.trimmed().toLongLong(&ok);
            // The kernel cuts comm to 15 characters, which is why the prefix is shortened. An
            // unparsable pid, or a comm that cannot be read, is skipped.
            QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
            if (ok && name.open(QIODevice::ReadOnly) && name.readAll().startsWith("lanyu-speech-en") &&
                processRuns(pid))
                engines << pid;
        }
    }
    return engines;
}

int lanyu::test::speechEngineProcesses()
{
    return int(speechEngineProcessIds(QCoreApplication::applicationPid()).size());
}

bool lanyu::test::processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ...": a zombie has ended.
    const QByteArray line = stat.readAll();
    // The name may hold spaces or parentheses, so the state is taken after the last ") ". If none
    // is found, state is 1 and the check fails.
    const qsizetype state = line.lastIndexOf(") ") + 2;
    return state > 1 && state < line.size() && line.at(state) != 'Z';
}
