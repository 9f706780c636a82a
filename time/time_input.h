// SPDX-License-Identifier: MIT
#pragma once
// Durations and times of day as a user writes them, and the wait until a time of day.

#include <ctime>
#include <string>
#include <string_view>

namespace horae {

// The longest duration a run takes: the hours list's 24 h 0 min 0 s, a whole day.
inline constexpr long kLongestDurationSeconds = 24L * 60 * 60;

// A duration in whole seconds as read by ReadDuration; `error` is empty when it was read.
struct DurationInput {
    long seconds = 0;
    std::string error;  // one clause naming the problem, without the program's name
};

// Reads a duration written in one of these forms, with spaces or tabs around it ignored:
//   units   a number with a unit, hours, minutes and seconds in that order, each at most once:
//           "20m", "90s", "1h30m", "1h 30m", "2m30s"; h, m and s in lower case, spaces allowed
//           around them; a number may exceed its unit's range ("90m" is 1 h 30 min)
//   H:MM:SS hours (any number of digits), then minutes and seconds of two digits, 00 to 59
//   M:SS    minutes (any number of digits), then seconds of two digits: "20:00" is 20 minutes
// A bare number is refused (its unit would be a guess); so is anything above
// kLongestDurationSeconds. Zero is a duration.
DurationInput ReadDuration(std::string_view text);

// A time of day as read by ReadTimeOfDay; `error` is empty when it was read.
struct TimeOfDayInput {
    int hours = 0, minutes = 0, seconds = 0;
    std::string error;
};

// Reads "H:MM" or "H:MM:SS" (hours 0 to 23 of one or two digits, minutes and seconds of two
// digits, 00 to 59), with spaces or tabs around it ignored.
TimeOfDayInput ReadTimeOfDay(std::string_view text);

// The first moment after nowSeconds (since the epoch; a reading within that second has passed)
// at which the local clock of the process's time zone reads hours:minutes:seconds: today, or
// tomorrow when that reading is now or has passed. In the hour a clock change repeats, the earlier
// of the two readings; a reading the change skips stands for the moment it would have been without
// the change (an hour later on a clock put forward an hour), as the C library's mktime takes it.
std::time_t NextLocalTime(std::time_t nowSeconds, int hours, int minutes, int seconds);

// The real seconds from now to target, whatever clock change lies between.
double SecondsUntil(std::time_t target, std::time_t nowSeconds, long nowNanoseconds);
// The same from the real-time clock's now.
double SecondsUntil(std::time_t target);

}  // namespace horae
