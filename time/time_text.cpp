// SPDX-License-Identifier: MIT
#include "time/time_text.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace horae {
namespace {

constexpr std::string_view kMarker = "AMPM";

// The milliseconds of the day of value: rounded first, the magnitude of a negative count.
std::int64_t MillisecondsOfDay(TimeValue value) {
    const double count = RoundedMilliseconds(value);
    // fmod of an infinity is NaN, and converting NaN to an integer is undefined.
    if (!std::isfinite(count)) return 0;  // no time of day; written as midnight rather than fail
    // The sign goes before the days do: -1.25 is -108,000,000 ms, which leaves 21,600,000, or
    // 6:00.
    return static_cast<std::int64_t>(std::fmod(std::fabs(count), kMillisecondsPerDay));
}

void AppendNumber(std::string& out, int number, bool twoDigits) {
    if (twoDigits && number < 10) out += '0';
    out += std::to_string(number);
}

}  // namespace

std::string TimeText(TimeValue value, const RegionalSettings& settings) {
    const std::int64_t ms = MillisecondsOfDay(value);
    const int hour = static_cast<int>(ms / 3'600'000);
    const int minute = static_cast<int>(ms / 60'000 % 60);
    const int second = static_cast<int>(ms / 1'000 % 60);

    const std::string_view pattern = settings.longTimePattern;
    const bool twelveHour = pattern.find(kMarker) != std::string_view::npos;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int shownHour = !twelveHour ? hour : hour % 12 == 0 ? 12 : hour % 12;

    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        // The marker is matched whole before single characters; otherwise its letters would be
        // copied out as literal text.
        if (pattern.substr(i).starts_with(kMarker)) {
            out += hour < 12 ? settings.amString : settings.pmString;
            i += kMarker.size();
            continue;
        }
        const char c = pattern[i];
        if (c == 'h' || c == 'm' || c == 's') {
            std::size_t run = 1;
            while (i + run < pattern.size() && pattern[i + run] == c) ++run;
            const int number = c == 'h' ? shownHour : c == 'm' ? minute : second;
            // A run gives one number however long it is: for 7, "h" writes 7 and "hh" writes 07.
            AppendNumber(out, number, run >= 2);
            i += run;
            continue;
        }
        // An empty separator joins the numbers: 7:05:09 comes out as 70509.
        if (c == ':') {
            out += settings.timeSeparator;
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

std::string DurationText(TimeValue value, const RegionalSettings& settings) {
    RegionalSettings duration = settings;
    // A pattern without the marker makes TimeText keep the 24-hour count, so 13 hours stay 13.
    // Only the copy changes; the separator carries over. A whole day wraps to zero.
    duration.longTimePattern =
        settings.longTimePattern.find("hh") != std::string::npos ? "hh:mm:ss" : "h:mm:ss";
    return TimeText(value, duration);
}

}  // namespace horae
