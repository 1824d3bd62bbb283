#include "support/QuietSpeechService.h"

#include <QDir>
#include <QFile>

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
    return true;
}
