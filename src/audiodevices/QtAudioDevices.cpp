// The module behind the voice notes' recorder and player: the only code that
// links Qt Multimedia.
#include "audiodevices/QtAudioEngines.h"

namespace {

class QtAudioDevices : public AudioDevices
{
public:
    std::unique_ptr<AudioRecorderEngine> createRecorder(AudioRecorder *owner) override
    {
        return makeQtAudioRecorderEngine(owner);
    }
    std::unique_ptr<AudioPlayerEngine> createPlayer(AudioPlayer *owner, const AudioFileInfo &info) override
    {
        return makeQtAudioPlayerEngine(owner, info);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT AudioDevices *lanyuAudioDevices()
{
    static QtAudioDevices devices;
    return &devices;
}
