// SPDX-License-Identifier: MIT
#include "time/time_input.h"

#include <time.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace horae {
namespace {

// A number past this stands for itself: the duration it makes is too long in any unit.
constexpr long kNumberCap = 1'000'000'000;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The text in single quotes. (Appended in order: GCC 12 warns of a false overlap where a
// string is built from a literal on the left, at -O3.)
std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text).push_back('\'');
    return quoted;
}

// The digits at text[pos...], which must be there; pos moves past them.
std::optional<long> ReadNumber(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || !IsDigit(text[pos])) return std::nullopt;
    long value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
        value = std::min(value * 10 + (text[pos] - '0'), kNumberCap);
    return value;
}

// The fields between colons, each all digits; none when a field is empty or holds another
// character.
std::optional<std::vector<std::string_view>> ColonFields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        const std::string_view field = text.substr(start, colon - start);
        if (field.empty() || !std::all_of(field.begin(), field.end(), IsDigit)) return std::nullopt;
        fields.push_back(field);
        if (colon == std::string_view::npos) return fields;
        start = colon + 1;
    }
}

// A field after a colon: two digits, 00 to 59.
std::optional<long> Sixtieths(std::string_view field) {
    if (field.size() != 2) return std::nullopt;
    const long value = (field[0] - '0') * 10 + (field[1] - '0');
    return value <= 59 ? std::optional<long>(value) : std::nullopt;
}

long Capped(std::string_view digits) {
    std::size_t pos = 0;
    return *ReadNumber(digits, pos);
}

// H:MM:SS or M:SS; none when the text is not one of them.
std::optional<long> ColonSeconds(std::string_view text) {
    const auto fields = ColonFields(text);
    if (!fields || fields->size() > 3) return std::nullopt;
    long total = Capped(fields->front());
    for (std::size_t i = 1; i < fields->size(); ++i) {
        const auto part = Sixtieths((*fields)[i]);
        if (!part) return std::nullopt;
        total = total * 60 + *part;
    }
    return total;
}

// Numbers with units h, m, s in that order; none when the text is not of that form.
std::optional<long> UnitSeconds(std::string_view text) {
    constexpr std::string_view kUnits = "hms";
    constexpr long kUnitSeconds[] = {3600, 60, 1};
    long total = 0;
    std::size_t nextUnit = 0;  // units before this one are used up
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto number = ReadNumber(text, pos);
        if (!number) return std::nullopt;
        while (pos < text.size() && IsSpace(text[pos])) ++pos;
        const std::size_t unit = pos < text.size() ? kUnits.find(text[pos]) : std::string::npos;
        if (unit == std::string::npos || unit < nextUnit) return std::nullopt;
        total += *number * kUnitSeconds[unit];
        nextUnit = unit + 1;
        ++pos;
        while (pos < text.size() && IsSpace(text[pos])) ++pos;
    }
    return total;
}

}  // namespace

DurationInput ReadDuration(std::string_view text) {
    const std::string_view given = Trimmed(text);
    if (given.empty()) return {0, "the duration is empty"};
    if (std::all_of(given.begin(), given.end(), IsDigit)) {
        const std::string n(given);
        return {0, Quoted(given) + " has no unit: write " + n + "m for minutes, " + n +
                       "s for seconds or " + n + ":00 for minutes and seconds"};
    }
    const auto seconds =
        given.find(':') != std::string_view::npos ? ColonSeconds(given) : UnitSeconds(given);
    if (!seconds)
        return {0, Quoted(given) +
                       " is not a duration (write it as 20m, 90s, 1h30m, 1:30:00 or 20:00)"};
    if (*seconds > kLongestDurationSeconds)
        return {0, Quoted(given) + " is longer than 24:00:00, the longest run"};
    return {*seconds, {}};
}

TimeOfDayInput ReadTimeOfDay(std::string_view text) {
    const std::string_view given = Trimmed(text);
    const auto fields = ColonFields(given);
    TimeOfDayInput time;
    if (fields && (fields->size() == 2 || fields->size() == 3) && fields->front().size() <= 2) {
        time.hours = static_cast<int>(Capped(fields->front()));
        const auto minutes = Sixtieths((*fields)[1]);
        const auto seconds = fields->size() == 3 ? Sixtieths((*fields)[2]) : 0L;
        if (time.hours <= 23 && minutes && seconds) {
            time.minutes = static_cast<int>(*minutes);
            time.seconds = static_cast<int>(*seconds);
            return time;
        }
    }
    time.error =
        Quoted(given) + " is not a time of day (write it as HH:MM or HH:MM:SS, 0:00 to 23:59:59)";
    return time;
}

std::time_t NextLocalTime(std::time_t nowSeconds, int hours, int minutes, int seconds) {
    tzset();  // the zone as it is now, not as the process first read it
    tm today{};
    localtime_r(&nowSeconds, &today);
    for (int day = 0; day <= 2; ++day) {
        std::optional<std::time_t> first;
        // mktime's own choice (which moves a skipped reading on), then each side of a change,
        // kept only where the clock really reads that time.
        for (const int dst : {-1, 0, 1}) {
            tm wanted{};
            wanted.tm_year = today.tm_year;
            wanted.tm_mon = today.tm_mon;
            wanted.tm_mday = today.tm_mday + day;
            wanted.tm_hour = hours;
            wanted.tm_min = minutes;
            wanted.tm_sec = seconds;
            wanted.tm_isdst = dst;
            const std::time_t t = mktime(&wanted);
            if (dst >= 0) {
                tm read{};
                localtime_r(&t, &read);
                if (read.tm_hour != hours || read.tm_min != minutes || read.tm_sec != seconds)
                    continue;
            }
            if (t > nowSeconds && (!first || t < *first)) first = t;
        }
        if (first) return *first;
    }
    return nowSeconds + kLongestDurationSeconds;  // not reached: a day has each reading
}

double SecondsUntil(std::time_t target, std::time_t nowSeconds, long nowNanoseconds) {
    return static_cast<double>(target - nowSeconds) - static_cast<double>(nowNanoseconds) * 1e-9;
}

double SecondsUntil(std::time_t target) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return SecondsUntil(target, now.tv_sec, now.tv_nsec);
}

}  // namespace horae
