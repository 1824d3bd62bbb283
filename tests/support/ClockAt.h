#pragma once

#include "platform/core/Clock.h"

namespace lanyu::test {

// The app's clock stands at a set time for as long as this lives (moved on
// with Clock::advance), and is the system's again afterwards.
class ClockAt
{
public:
    explicit ClockAt(const QDateTime &time) { Clock::setNow(time); }
    ~ClockAt() { Clock::reset(); }
    ClockAt(const ClockAt &) = delete;
    ClockAt &operator=(const ClockAt &) = delete;
};

} // namespace lanyu::test
