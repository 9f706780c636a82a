// SPDX-License-Identifier: MIT
#pragma once
// Clock seam: what "now" is for the code that asks.

#include "time/time_value.h"

namespace horae {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual TimeValue Now() = 0;
};

// The local wall clock (CurrentTime); what the clock program shows.
class WallClock final : public Clock {
  public:
    TimeValue Now() override;
};

// A clock that does not jump with the wall clock and keeps counting through suspend
// (CLOCK_BOOTTIME), in TimeValue units; what a countdown measures a duration against.
class RunClock final : public Clock {
  public:
    TimeValue Now() override;
};

}  // namespace horae
