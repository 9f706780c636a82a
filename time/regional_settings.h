// SPDX-License-Identifier: MIT
#pragma once
// The regional time settings a time text is written with, and how they are read from the C
// library's LC_TIME locale. Which locale is in force is the application's business.

#include <string>
#include <string_view>

namespace horae {

// The four facts of a locale's time format that decide the long time pattern.
struct TimeFormatFacts {
    bool leadingZero = false;     // hour padded with zero (%H, %I)
    bool twelveHour = false;      // %I, %l or %p present
    bool markerFirst = false;     // %p/%P before the hour directive
    std::string separator = ":";  // text between hour and minute directives, rules applied
    bool operator==(const TimeFormatFacts&) const = default;
};

// Derives the facts from nl_langinfo(T_FMT), resolving %r through tFmtAmPm and %X/%T/%R as
// glibc does. Pure, so it is tested on the strings glibc really returns.
TimeFormatFacts FactsFromFormat(std::string_view tFmt, std::string_view tFmtAmPm);

// What time texts are written with.
struct RegionalSettings {
    std::string longTimePattern = "h:mm:ss";  // one of the six shapes
    std::string timeSeparator = ":";          // empty: no separator is written
    std::string amString = "am";
    std::string pmString = "pm";
    bool operator==(const RegionalSettings&) const = default;
};

// The pattern rule: prefix + ("hh"|"h") + ":mm:ss" + postfix from the facts alone.
std::string LongTimePatternFrom(const TimeFormatFacts& facts);

// Reads the settings of the process's LC_TIME locale as it stands; changes no process state.
RegionalSettings ReadRegionalSettings();

}  // namespace horae
