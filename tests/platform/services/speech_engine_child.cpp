// The child process of the test of the engine's end with the app: starts a
// speech engine, as the app does at the first press, and holds it until the
// test kills this process. Run as "test_platform_services
// speech_engine_child"; does nothing in an ordinary test run.
#include "platform/services/SpeechEngineProcess.h"
#include "support/TestRegistry.h"

#include <QEventLoop>
#include <QTest>

class SpeechEngineChild : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void holdAnEngine()
    {
        if (qEnvironmentVariableIsEmpty("LANYU_SPEECH_ENGINE_CHILD"))
            QSKIP("only as the child of the test of the engine's end with the app");
        // An answer bound far past the test's wait: only the kill ends this.
        const SpeechEngineProcess engine(QStringLiteral("speechd"), 3600, nullptr);
        QEventLoop().exec();
    }
};

LANYU_TEST(SpeechEngineChild)
#include "speech_engine_child.moc"
