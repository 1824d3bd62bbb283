#pragma once

namespace lanyu::test {

// Points this process's speech-dispatcher at a configuration of the test's
// own XDG folders: spawned for the process, espeak-ng playing to libao's null
// driver (no sound device needed), ending 3 s after its last client. It sets
// HOME to the configuration folder, where libao reads its choice: callers
// put HOME back when done. False when the files could not be written.
bool quietSpeechService();

} // namespace lanyu::test
