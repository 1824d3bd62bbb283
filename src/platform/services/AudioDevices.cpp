/*
 * Loads the module on the first call and keeps the AudioDevices its entry returns, or null when
 * the entry cannot be had.
 */
#include "platform/services/AudioDevices.h"

#include "platform/core/LibraryModule.h"

AudioDevices *AudioDevices::shared()
{
    // Both statics are set up once; a failed load leaves a cached null and is not tried again.
    static LibraryModule module(LANYU_AUDIODEVICES_MODULE_FILE, LANYU_AUDIODEVICES_ENTRY,
                                "no voice note can be recorded or played");
    static AudioDevices *const devices = [] {
        const auto entry = module.entry<LanyuAudioDevicesEntry>();
        return entry ? entry() : nullptr;
    }();
    return devices;
}
