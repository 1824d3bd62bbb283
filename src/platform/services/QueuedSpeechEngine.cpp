#include "platform/services/QueuedSpeechEngine.h"

#include "platform/core/LibraryModule.h"
#include "platform/services/SpeechEngine.h"
#include "platform/services/SpeechVoices.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>
#include <csignal>
#include <memory>
#include <utility>

#include <pthread.h>

Q_DECLARE_LOGGING_CATEGORY(lcSpeech)

namespace {

LibraryModule &speechModule()
{
    static LibraryModule module(LANYU_SPEECH_MODULE_FILE, LANYU_SPEECH_ENTRY, "nothing can be read aloud");
    return module;
}

std::atomic<bool> threadStalled{false};

// How long the app's end waits for the speech thread to let its engines go.
constexpr int kEndWaitMs = 2000;

QThread *speechThreadSlot = nullptr; // main thread only

void endSpeechThread()
{
    QThread *thread = std::exchange(speechThreadSlot, nullptr);
    if (!thread)
        return;
    thread->quit();
    if (thread->wait(QDeadlineTimer(kEndWaitMs))) {
        delete thread;
        return;
    }
    // A call that the speech service never answers still holds it; the end
    // of the process takes it along.
    qCWarning(lcSpeech) << "speech: the speech service has not answered a call; leaving its thread to the app's end";
}

// The speech service's client library writes to the service's socket with
// plain write(): one made after the service has gone (a call in the moment
// between the look at its connection and the call, the cancel an engine
// still speaking sends as it is let go) would end the process by SIGPIPE.
// Held back on the speech thread, and on the reader thread the library
// starts from it, the signal leaves such a write to fail.
void holdBackBrokenPipes()
{
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
}

QThread *speechThread()
{
    if (!speechThreadSlot) {
        speechThreadSlot = new QThread;
        speechThreadSlot->setObjectName(QStringLiteral("speech"));
        // Sent from the new thread, before its first event.
        QObject::connect(speechThreadSlot, &QThread::started, &holdBackBrokenPipes);
        speechThreadSlot->start();
        qAddPostRoutine(endSpeechThread);
    }
    return speechThreadSlot;
}

} // namespace

// The engine's side, on the speech thread.
class SpeechEngineWorker : public QObject
{
    Q_OBJECT
public:
    // Set by the owner's side as it lets go: nobody waits for an engine any more.
    std::atomic<bool> abandoned{false};

    void make(const QString &engineName)
    {
        if (!abandoned) {
            const auto entry = speechModule().entry<LanyuSpeechEntry>();
            m_engine = entry ? entry(engineName, this) : nullptr;
        }
        threadStalled = false;
        if (!m_engine) {
            Q_EMIT up(false);
            return;
        }
        connect(m_engine, &SpeechEngine::stateChanged, this,
                [this](SpeechEngine::State state) { Q_EMIT stateChanged(int(state)); });
        connect(m_engine, &SpeechEngine::errorOccurred, this,
                [](const QString &text) { qCWarning(lcSpeech) << "speech:" << text; });
        Q_EMIT up(m_engine->state() != SpeechEngine::State::Error);
    }

    // The engine, once made; the owner's side may ask it connectionLost().
    const SpeechEngine *engine() const { return m_engine; }

    void prepare(const QString &language, double rate)
    {
        if (abandoned || !callable())
            return;
        if (language != m_language) {
            m_language = language;
            m_voice = SpeechVoices::choose(language, m_engine->voices());
            if (m_voice.isEmpty())
                qCInfo(lcSpeech) << "no voice for" << language << "- speaking with" << m_engine->voice();
            Q_EMIT voiceChosen(m_voice.isEmpty() ? m_engine->voice() : m_voice);
        }
        if (!m_voice.isEmpty() && m_engine->voice() != m_voice)
            m_engine->setVoice(m_voice);
        m_engine->setRate(rate);
    }

    void say(const QString &text)
    {
        if (!abandoned && callable())
            m_engine->say(text);
    }

    // Also once abandoned: the owner's last word may be to silence it.
    void stop()
    {
        if (callable())
            m_engine->stop();
    }

Q_SIGNALS:
    void up(bool ok);
    void stateChanged(int state);
    void voiceChosen(const QString &voice);

private:
    // Whether the engine may be called: not once its connection to the
    // speech service has closed. Found so, the engine reads nothing more and
    // reports an error, as one failing by itself does.
    bool callable()
    {
        if (!m_engine || m_lost)
            return false;
        if (!m_engine->connectionLost())
            return true;
        m_lost = true;
        qCWarning(lcSpeech) << "speech: the connection to the speech service has closed; nothing more is said on it";
        Q_EMIT stateChanged(int(SpeechEngine::State::Error));
        return false;
    }

    SpeechEngine *m_engine = nullptr;
    bool m_lost = false;
    QString m_language; // the language m_voice was chosen for
    QString m_voice;
};

QueuedSpeechEngine::QueuedSpeechEngine(const QString &engineName, QObject *parent)
    : QObject(parent)
    , m_worker(new SpeechEngineWorker)
{
    m_worker->moveToThread(speechThread());
    connect(m_worker, &SpeechEngineWorker::up, this, [this](bool ok) {
        threadStalled = false;
        // Set before up() was sent; the worker, and the engine with it, live
        // as long as this.
        m_engine = m_worker->engine();
        Q_EMIT up(ok);
    });
    connect(m_worker, &SpeechEngineWorker::stateChanged, this, &QueuedSpeechEngine::stateChanged);
    connect(m_worker, &SpeechEngineWorker::voiceChosen, this, &QueuedSpeechEngine::voiceChosen);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, engineName] { worker->make(engineName); }, Qt::QueuedConnection);
}

QueuedSpeechEngine::~QueuedSpeechEngine()
{
    m_worker->abandoned = true;
    m_worker->deleteLater();
}

void QueuedSpeechEngine::prepare(const QString &language, double rate)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, language, rate] { worker->prepare(language, rate); }, Qt::QueuedConnection);
}

void QueuedSpeechEngine::say(const QString &text)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, text] { worker->say(text); }, Qt::QueuedConnection);
}

void QueuedSpeechEngine::stop()
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->stop(); }, Qt::QueuedConnection);
}

bool QueuedSpeechEngine::isConnectionLost() const
{
    return m_engine && m_engine->connectionLost();
}

bool QueuedSpeechEngine::waitForQueuedCalls(int ms)
{
    if (!speechThreadSlot)
        return true;
    // Events reach the thread in the order they were posted: once this one
    // has run, so has every call before it.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    auto *marker = new QObject;
    marker->moveToThread(speechThreadSlot);
    QMetaObject::invokeMethod(
        marker,
        [marker, ran] {
            *ran = true;
            marker->deleteLater();
        },
        Qt::QueuedConnection);
    const QDeadlineTimer deadline(ms);
    while (!*ran && !deadline.hasExpired())
        QThread::msleep(1);
    return *ran;
}

bool QueuedSpeechEngine::isThreadStalled()
{
    return threadStalled;
}

void QueuedSpeechEngine::markThreadStalled()
{
    threadStalled = true;
}

#include "QueuedSpeechEngine.moc"
