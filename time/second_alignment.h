// SPDX-License-Identifier: MIT
#pragma once
// When the time text of a running clock next shows a new second.

#include "time/time_value.h"

namespace horae {

// Milliseconds (1..1000) from the wall-clock reading now until the second its time text shows
// next changes; RoundedMilliseconds, as in the text, decides where a second begins.
int MillisecondsToNextSecond(TimeValue now);

}  // namespace horae
