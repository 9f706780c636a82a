// SPDX-License-Identifier: MIT
#include "time/time_input.h"

#include <gtest/gtest.h>
#include <time.h>

#include <string>

#include "tests/support/scoped_env.h"

namespace horae {
namespace {

TEST(ReadDuration, ReadsEachFormToSeconds) {
    struct Case {
        const char* text;
        long seconds;
    };
    const Case cases[] = {
        {"20m", 1200},       {"90s", 90},        {"1h30m", 5400},
        {"1h 30m", 5400},    {"1h30m15s", 5415}, {"2m30s", 150},
        {"1h15s", 3615},     {"20 m", 1200},     {" \t20m \t", 1200},
        {"90m", 5400},       {"0s", 0},          {"24h", 86400},
        {"1440m", 86400},    {"1:30:00", 5400},  {"20:00", 1200},
        {"0:00:03", 3},      {"90:00", 5400},    {"01:02:03", 3723},
        {"24:00:00", 86400}, {"0:00", 0},        {"00000000000000000001s", 1},
    };
    for (const Case& c : cases) {
        const DurationInput read = ReadDuration(c.text);
        EXPECT_EQ(read.error, "") << "'" << c.text << "'";
        EXPECT_EQ(read.seconds, c.seconds) << "'" << c.text << "'";
    }
}

TEST(ReadDuration, RefusesWhatIsNoDurationOrTooLong) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"20",
         "'20' has no unit: write 20m for minutes, 20s for seconds or 20:00 for minutes "
         "and seconds"},
        {" 5 ",
         "'5' has no unit: write 5m for minutes, 5s for seconds or 5:00 for minutes and "
         "seconds"},
        {"", "the duration is empty"},
        {" \t", "the duration is empty"},
        {"24:00:01", "'24:00:01' is longer than 24:00:00, the longest run"},
        {"25h", "'25h' is longer than 24:00:00, the longest run"},
        {"86401s", "'86401s' is longer than 24:00:00, the longest run"},
        {"1441m", "'1441m' is longer than 24:00:00, the longest run"},
        {"99999999999999999999h",
         "'99999999999999999999h' is longer than 24:00:00, the longest "
         "run"},
        {"9999999999:00:00", "'9999999999:00:00' is longer than 24:00:00, the longest run"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadDuration(c.text).error, c.error) << c.text;

    // Not of any form: the error names the text and the forms.
    for (const char* text : {"1:60:00", "1:5",   "1:005", "1:30:00:00", ":30",    "1::00", "1 :30",
                             "1: 30",   "30m1h", "1m1m",  "1h30",       "h",      "m5",    "1.5h",
                             "-5m",     "+5m",   "20M",   "20min",      "1h,30m", "1h30m5"}) {
        EXPECT_EQ(ReadDuration(text).error,
                  std::string("'").append(text).append(
                      "' is not a duration (write it as 20m, 90s, 1h30m, 1:30:00 or 20:00)"))
            << text;
    }
}

TEST(ReadTimeOfDay, ReadsHoursMinutesAndSeconds) {
    struct Case {
        const char* text;
        int h, m, s;
    };
    const Case cases[] = {
        {"10:05", 10, 5, 0}, {"9:30", 9, 30, 0},       {"0:00", 0, 0, 0},
        {"00:00", 0, 0, 0},  {"23:59:59", 23, 59, 59}, {" 14:00:30\t", 14, 0, 30},
    };
    for (const Case& c : cases) {
        const TimeOfDayInput read = ReadTimeOfDay(c.text);
        EXPECT_EQ(read.error, "") << c.text;
        EXPECT_EQ(read.hours * 10000 + read.minutes * 100 + read.seconds,
                  c.h * 10000 + c.m * 100 + c.s)
            << c.text;
    }
    for (const char* text : {"24:00", "10", "10:5", "10:60", "10:00:60", "010:00", "10:00:00:00",
                             "10h", "", "1 0:00", "-1:00"}) {
        EXPECT_EQ(ReadTimeOfDay(text).error,
                  std::string("'").append(text).append(
                      "' is not a time of day (write it as HH:MM or HH:MM:SS, 0:00 to 23:59:59)"))
            << text;
    }
}

// Seconds since the epoch of a UTC date and time.
std::time_t Utc(int year, int month, int day, int hour, int minute, int second) {
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

// Central Europe's rule: forward from 02:00 to 03:00 on the last Sunday of March (29 March
// 2026, at 01:00 UTC), back from 03:00 to 02:00 on the last Sunday of October (25 October
// 2026, at 01:00 UTC). Written out, so no zone files are needed.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(NextLocalTime, CountsRealSecondsToTheNextReadingOfTheClock) {
    struct Case {
        const char* what;
        const char* zone;
        std::time_t now;
        int h, m, s;
        long seconds;  // from now to the moment found
    };
    const Case cases[] = {
        {"later today", "UTC0", Utc(2026, 6, 1, 10, 0, 0), 10, 5, 0, 300},
        {"now is tomorrow's", "UTC0", Utc(2026, 6, 1, 10, 5, 0), 10, 5, 0, 86400},
        {"just passed", "UTC0", Utc(2026, 6, 1, 10, 5, 1), 10, 5, 0, 86399},
        {"midnight ahead", "UTC0", Utc(2026, 6, 1, 23, 59, 30), 0, 0, 0, 30},
        {"at midnight", "UTC0", Utc(2026, 6, 2, 0, 0, 0), 0, 0, 0, 86400},
        {"a zone's own hour", kCentralEurope, Utc(2026, 6, 1, 8, 0, 0), 10, 30, 0, 1800},
        // 01:30 CET to 04:00 CEST: two and a half hours on the clock, two in real time.
        {"across the change forward", kCentralEurope, Utc(2026, 3, 29, 0, 30, 0), 4, 0, 0, 5400},
        // 02:30 does not occur that night: the moment it would have been, 03:30 CEST.
        {"a skipped reading", kCentralEurope, Utc(2026, 3, 29, 0, 30, 0), 2, 30, 0, 3600},
        // 00:30 CEST to 04:00 CET: three and a half hours on the clock, four and a half real.
        {"across the change back", kCentralEurope, Utc(2026, 10, 24, 22, 30, 0), 4, 0, 0, 16200},
        // 02:30 comes twice: first at 02:30 CEST.
        {"a repeated reading", kCentralEurope, Utc(2026, 10, 24, 23, 30, 0), 2, 30, 0, 3600},
        // At 02:45 CEST the first 02:30 has passed; the second, CET, is 45 minutes away.
        {"the repeat of a passed reading", kCentralEurope, Utc(2026, 10, 25, 0, 45, 0), 2, 30, 0,
         2700},
        // Tomorrow's 11:00 is in summer time: 22 hours away.
        {"tomorrow across the change forward", kCentralEurope, Utc(2026, 3, 28, 11, 0, 0), 11, 0, 0,
         79200},
        // 00:30 CEST to the next day's 00:20 CET: longer than a day.
        {"tomorrow across the change back", kCentralEurope, Utc(2026, 10, 24, 22, 30, 0), 0, 20, 0,
         89400},
    };
    testing::ScopedEnv tz("TZ");
    for (const Case& c : cases) {
        tz.Set(c.zone);
        const std::time_t target = NextLocalTime(c.now, c.h, c.m, c.s);
        EXPECT_EQ(target - c.now, c.seconds) << c.what;
    }
    tzset();
}

TEST(SecondsUntil, TakesTheFractionOfTheCurrentSecond) {
    EXPECT_DOUBLE_EQ(SecondsUntil(1000, 700, 250'000'000), 299.75);
    EXPECT_DOUBLE_EQ(SecondsUntil(1000, 1000, 0), 0.0);
}

}  // namespace
}  // namespace horae
