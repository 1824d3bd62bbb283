#pragma once

class RecordView;
class Window;

namespace lanyu::test {

// The voice bar on its own, built and set up, shown at y 300 in the window,
// which it makes key and visible.
RecordView *showLoneVoiceBar(Window &window);

} // namespace lanyu::test
