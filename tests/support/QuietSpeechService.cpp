#include "support/QuietSpeechService.h"

#include "support/SpeechServiceStandIn.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <utility>

#include <csignal>
#include <sys/types.h>

namespace {

// Seconds the real service may take to come up in these tests.
constexpr double kRealServiceDeadline = 120;
// How long a stopped service may take to go.
constexpr int kServiceEndMs = 10000;

} // namespace

bool lanyu::test::quietSpeechService()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir().mkpath(config + "/speech-dispatcher"))
        return false;
    QFile conf(config + "/speech-dispatcher/speechd.conf");
    QFile libao(config + "/.libao");
    if (!conf.open(QIODevice::WriteOnly) || !libao.open(QIODevice::WriteOnly))
        return false;
    conf.write("AudioOutputMethod \"libao\"\n"
               "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
               "DefaultModule espeak-ng\n"
               "Timeout 3\n");
    libao.write("default_driver=null\n");
    qputenv("HOME", config.toLocal8Bit());
    // The service's cold start, slower on a loaded machine under the
    // sanitizers than a reader's, is not what these tests look at.
    TextToSpeechSynthesizer::setEngineDeadline(kRealServiceDeadline);
    TextToSpeechSynthesizer::setProgressBound(kRealServiceDeadline);
    return true;
}

lanyu::test::RealSpeechService::RealSpeechService(std::optional<SpeechSynthesizer::Factory> testFactory)
    : m_home(qgetenv("HOME"))
    , m_testFactory(std::move(testFactory))
    , m_quiet(quietSpeechService())
{
    if (m_testFactory)
        SpeechSynthesizer::setFactory({});
}

lanyu::test::RealSpeechService::~RealSpeechService()
{
    qputenv("HOME", m_home);
    TextToSpeechSynthesizer::setEngineDeadline(0);
    TextToSpeechSynthesizer::setProgressBound(0);
    if (m_testFactory)
        SpeechSynthesizer::setFactory(*m_testFactory);
}

bool lanyu::test::RealSpeechService::stopService() const
{
    // Spawned for this process without a runtime folder, the service keeps
    // its pid file in the test's cache folder.
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return false;
    QFile pidFile(qEnvironmentVariable("XDG_CACHE_HOME") +
                  QStringLiteral("/speech-dispatcher/pid/speech-dispatcher.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const pid_t pid = pidFile.readAll().trimmed().toInt(&ok);
    QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!ok || pid <= 0 || !name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("speech-dispatch"))
        return false;
    if (kill(pid, SIGTERM) != 0)
        return false;
    return QTest::qWaitFor([pid] { return !processRuns(pid); }, kServiceEndMs);
}

QString lanyu::test::longSampleArticle(int paragraphs, SampleMarkup markup)
{
    QString text;
    for (int i = 1; i <= paragraphs; ++i) {
        const QString paragraph = QStringLiteral("第%1段：城市图书馆新馆今天开放，市民排队入场，读者很多。").arg(i);
        text += markup == SampleMarkup::Paragraphs ? QStringLiteral("<p>%1</p>").arg(paragraph) : paragraph;
    }
    return text;
}
