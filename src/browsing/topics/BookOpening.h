#pragma once

#include "store/Articles.h"

class ViewController;

namespace BookOpening {

// Opens a row by its type on the opener's navigation stack: 0 and 3 the
// reading page, 1 the in-app web page, 2 a topic page when topics may be
// opened from here; anything else opens nothing. A screen that is not
// available logs and opens nothing. True when a screen was pushed.
bool openByType(ViewController *opener, const ArticlesPtr &article, bool topics);

} // namespace BookOpening
