#pragma once

namespace lanyu::test {

// Sends a command that changes nothing (one the server does not know) the way
// the app sends its commands, waits for its answer, then for the answers already on
// their way to the main thread. The sample server answers one request after
// another, so once this returns, a command the app sent before has reached
// the server and the answers the app got before have been handled: a check
// that "nothing was sent" or "the answer changed nothing" can look now.
bool serverRoundTrip();

} // namespace lanyu::test
