#pragma once

#include "support/TestTime.h"

#include <QTest>

// Waits on state that needs held time to move on (a delayed call) as well as
// real work that held time does not stop (a server reply, the store's queue):
// every look first moves held time on by 50 ms, so held time moves only while
// the test waits, and never past the first look at which the state holds.
#define ADVANCE_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((::TimeSource::advance(50), bool(expr)), 15000)
