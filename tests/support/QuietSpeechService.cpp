#include "support/QuietSpeechService.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace {

// Seconds the real service may take to come up in these tests.
constexpr double kRealServiceDeadline = 120;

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
    if (m_testFactory)
        SpeechSynthesizer::setFactory(*m_testFactory);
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
