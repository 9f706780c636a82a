// SPDX-License-Identifier: MIT
#include "time/second_alignment.h"

#include <cmath>

namespace horae {

int MillisecondsToNextSecond(TimeValue now) {
    // The same rounding as TimeText (nearest, ties to even under the default rounding mode).
    const double milliseconds = std::nearbyint(now * kMillisecondsPerDay);
    double intoSecond = std::fmod(milliseconds, 1000.0);
    if (intoSecond < 0) intoSecond += 1000.0;
    return 1000 - static_cast<int>(intoSecond);
}

}  // namespace horae
