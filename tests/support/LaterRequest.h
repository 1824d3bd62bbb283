#pragma once

namespace lanyu::test {

// Sends a read-only command (the menu entries, 1219) through the app's own
// request path and waits for its answer, so the sample server has logged it.
// What the app sent before it was sent first: a request that has not come by
// then was not sent. Returns false when no answer came.
bool laterRequestAnswered();

} // namespace lanyu::test
