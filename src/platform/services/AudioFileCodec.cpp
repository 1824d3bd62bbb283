#include "platform/services/AudioFileCodec.h"

#include "platform/core/LibraryModule.h"

AudioFileCodec *AudioFileCodec::shared()
{
    static LibraryModule module(LANYU_AUDIO_MODULE_FILE, LANYU_AUDIO_ENTRY, "no voice note can be recorded or played");
    static AudioFileCodec *const codec = [] {
        const auto entry = module.entry<LanyuAudioEntry>();
        return entry ? entry() : nullptr;
    }();
    return codec;
}
