// SPDX-License-Identifier: MIT
#include "time/clock.h"

#include <time.h>

namespace horae {

TimeValue WallClock::Now() { return CurrentTime(); }

TimeValue RunClock::Now() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double seconds =
        static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    // Days, the unit of TimeValue: 43,200 s since boot gives 0.5, so two readings subtract to a
    // duration in days.
    return seconds / 86'400.0;
}

}  // namespace horae
