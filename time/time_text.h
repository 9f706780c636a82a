// SPDX-License-Identifier: MIT
#pragma once
// Writing a time value as its time of day in the long time pattern.

#include <string>

#include "time/regional_settings.h"
#include "time/time_value.h"

namespace horae {

// The time of day of value under the given settings: milliseconds rounded (RoundedMilliseconds),
// the magnitude of negative values, days dropped, seconds truncated.
std::string TimeText(TimeValue value, const RegionalSettings& settings);

// A span of time (a remaining time, the zero time) under the given settings: the 24-hour shape
// with the settings' leading-zero choice and separator, never a marker; rounded and truncated
// as TimeText, days dropped.
std::string DurationText(TimeValue value, const RegionalSettings& settings);

}  // namespace horae
