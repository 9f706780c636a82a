// SPDX-License-Identifier: MIT
#pragma once
// Time values: days since 30 December 1899 (day 0) as a double, the fraction being the time of day.

#include <cstdint>
#include <stdexcept>

namespace horae {

using TimeValue = double;

inline constexpr TimeValue kMillisecondsPerDay = 86'400'000.0;

// Raised when a time cannot be built from its parts.
class EConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// value * kMillisecondsPerDay rounded to the nearest whole number, ties to even, whatever the
// floating-point rounding mode: the one rule by which a time is read to the millisecond.
double RoundedMilliseconds(TimeValue value);

// (h*3600000 + m*60000 + s*1000 + ms) / 86400000; accepts h<=23, m<=59, s<=59, ms<=999 only,
// otherwise throws EConvertError("Invalid argument to time encode").
constexpr TimeValue MakeTime(std::uint16_t hours, std::uint16_t minutes, std::uint16_t seconds,
                             std::uint16_t milliseconds) {
    if (hours > 23 || minutes > 59 || seconds > 59 || milliseconds > 999) {
        throw EConvertError("Invalid argument to time encode");
    }
    const std::int64_t total = std::int64_t{hours} * 3'600'000 + std::int64_t{minutes} * 60'000 +
                               std::int64_t{seconds} * 1'000 + std::int64_t{milliseconds};
    return static_cast<double>(total) / kMillisecondsPerDay;
}

// Every time of day is less than a day, so a whole day is longer than any MakeTime.
static_assert(MakeTime(23, 59, 59, 999) < 1.0);

// The local wall-clock date and time to the millisecond; jumps with the wall clock.
TimeValue CurrentTime();

// The value of a Gregorian calendar date and time of day: the day number plus MakeTime of the
// time; before day 0 the time counts away from zero, as TimeText reads it back.
TimeValue DateTimeToValue(int year, unsigned month, unsigned day, std::uint16_t hours,
                          std::uint16_t minutes, std::uint16_t seconds, std::uint16_t milliseconds);

}  // namespace horae
