// SPDX-License-Identifier: MIT
#include "time/second_alignment.h"

#include <cmath>

namespace horae {

int MillisecondsToNextSecond(TimeValue now) {
    double intoSecond = std::fmod(RoundedMilliseconds(now), 1000.0);
    // fmod keeps the sign: -300 becomes 700 here, giving a wait of 300 instead of 1300.
    if (intoSecond < 0) intoSecond += 1000.0;
    return 1000 - static_cast<int>(intoSecond);
}

}  // namespace horae
