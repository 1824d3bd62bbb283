/*
 * Registers the reader's day walk, declared in ReaderDayWalk.h, as a test of its own.
 */
#include "ReaderDayWalk.h"
#include "support/TestRegistry.h"

// TestReaderNight derives from this class, so its steps also run at night on 320x480.
LANYU_TEST(TestReaderDay)
