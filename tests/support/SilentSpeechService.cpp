/*
 * Listens on a local socket in a temporary folder, takes every connection and never reads or
 * answers, while SPEECHD_ADDRESS points there. The constructor saves the old address before
 * changing it. The destructor puts the factory and the variable back, aborts the sockets still
 * alive, and then waits for the speech thread to come free.
 */
#include "support/SilentSpeechService.h"

#include "platform/services/QueuedSpeechEngine.h"

#include <QLocalSocket>
#include <QTest>

#include <utility>

namespace {

const char *const kSpeechAddressVariable = "SPEECHD_ADDRESS";

} // namespace

lanyu::test::SilentSpeechService::SilentSpeechService(std::optional<SpeechSynthesizer::Factory> testFactory)
    : m_testFactory(std::move(testFactory))
{
    // Only a set variable is saved, so the destructor can tell unsetting apart from restoring an
    // empty value.
    if (qEnvironmentVariableIsSet(kSpeechAddressVariable))
        m_address = qgetenv(kSpeechAddressVariable);
    const QString path = m_dir.filePath(QStringLiteral("speechd.sock"));
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            m_taken.append(socket); // read nothing, answer nothing
    });
    // If the folder or the listen fails, the variable is left as it was, and isListening reports
    // false.
    if (m_dir.isValid() && m_server.listen(path))
        qputenv(kSpeechAddressVariable, "unix_socket:" + path.toLocal8Bit());
    if (m_testFactory)
        SpeechSynthesizer::setFactory({});
}

lanyu::test::SilentSpeechService::~SilentSpeechService()
{
    if (m_testFactory)
        SpeechSynthesizer::setFactory(*m_testFactory);
    if (m_address)
        qputenv(kSpeechAddressVariable, *m_address);
    else
        qunsetenv(kSpeechAddressVariable);
    // The calls waiting on these connections now fail; the server deletes them.
    for (const QPointer<QLocalSocket> &socket : std::as_const(m_taken)) {
        // A QPointer turns null once its socket is deleted, so only live sockets are aborted.
        if (socket)
            socket->abort();
    }
    m_server.close();
    // The engine held behind them has failed: the speech thread is free.
    if (!QTest::qWaitFor([] { return !QueuedSpeechEngine::isThreadStalled(); }, 30000))
        qWarning("the speech thread is still held after the silent service ended");
}
