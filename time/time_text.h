#pragma once
// Writing a time value as its time of day in the long time pattern.

#include <string>

#include "time/regional_settings.h"
#include "time/time_value.h"

namespace horae {

// The time of day of value under the given settings: milliseconds rounded ties-to-even, the
// magnitude of negative values, days dropped, seconds truncated.
std::string TimeText(TimeValue value, const RegionalSettings& settings);

}  // namespace horae
