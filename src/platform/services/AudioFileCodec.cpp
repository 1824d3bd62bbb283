/*
 * Every call checks the test replacement first; otherwise the module's codec is loaded once and
 * kept, null when its entry cannot be had.
 */
#include "platform/services/AudioFileCodec.h"

#include "platform/core/LibraryModule.h"

#include <atomic>

namespace {
std::atomic<AudioFileCodec *> g_replacement{nullptr};
} // namespace

AudioFileCodec *AudioFileCodec::replaceShared(AudioFileCodec *codec)
{
    // An atomic swap, so the caller gets exactly the codec it displaced.
    return g_replacement.exchange(codec);
}

AudioFileCodec *AudioFileCodec::shared()
{
    if (AudioFileCodec *replacement = g_replacement.load())
        return replacement;
    static LibraryModule module(LANYU_AUDIO_MODULE_FILE, LANYU_AUDIO_ENTRY, "no voice note can be recorded or played");
    static AudioFileCodec *const codec = [] {
        const auto entry = module.entry<LanyuAudioEntry>();
        return entry ? entry() : nullptr;
    }();
    return codec;
}
