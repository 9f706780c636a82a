// SPDX-License-Identifier: MIT
#include "time/time_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace horae {
namespace {

// Checks how a day count becomes text. Tables of values and settings go through TimeText, which
// follows the pattern's 12-hour or 24-hour clock, and through DurationText, which stays on the
// 24-hour clock. Both round to the millisecond, cut off the fraction of the second and drop whole
// days. The last test runs through a full day of seconds to show that this rounding absorbs the
// error of subtracting large day counts. Settings and Ms build the inputs, so a case spells out
// only what differs from the defaults.
RegionalSettings Settings(std::string pattern, std::string separator = ":", std::string am = "AM",
                          std::string pm = "PM") {
    return {std::move(pattern), std::move(separator), std::move(am), std::move(pm)};
}

// Turns milliseconds into the fraction of a day that a TimeValue holds. The count may be
// fractional, which the rounding cases depend on.
TimeValue Ms(double milliseconds) { return milliseconds / kMillisecondsPerDay; }

// One row of the tables shared by the TimeText and DurationText tests; what labels the row in a
// failure message.
struct TextCase {
    const char* what;
    TimeValue value;
    RegionalSettings settings;
    const char* expected;
};

// With AMPM in the pattern the hour is taken modulo 12 and 0 is written as 12, so 0:05 becomes
// "12:05:00 AM" and 13:05:09 becomes "1:05:09 PM". hh pads to two digits on either clock. An empty
// marker still leaves the space beside it, and an empty separator runs the digits together.
TEST(TimeText, WritesTheTimeOfDayInThePattern) {
    const TimeValue fiveMinutes = MakeTime(0, 5, 0, 0);
    const TimeValue afternoon = MakeTime(13, 5, 9, 0);
    const TimeValue almostFive = MakeTime(0, 4, 59, 0);
    const TextCase cases[] = {
        {"five minutes, plain", fiveMinutes, Settings("h:mm:ss"), "0:05:00"},
        {"five minutes, zero", fiveMinutes, Settings("hh:mm:ss"), "00:05:00"},
        {"five minutes, marker after", fiveMinutes, Settings("h:mm:ss AMPM"), "12:05:00 AM"},
        {"five minutes, marker before", fiveMinutes, Settings("AMPM h:mm:ss"), "AM 12:05:00"},
        {"five minutes, zero, marker after", fiveMinutes, Settings("hh:mm:ss AMPM"), "12:05:00 AM"},
        {"five minutes, zero, marker before", fiveMinutes, Settings("AMPM hh:mm:ss"),
         "AM 12:05:00"},
        {"13:05:09, 24-hour", afternoon, Settings("h:mm:ss"), "13:05:09"},
        {"13:05:09, marker after", afternoon, Settings("h:mm:ss AMPM"), "1:05:09 PM"},
        {"13:05:09, zero, marker after", afternoon, Settings("hh:mm:ss AMPM"), "01:05:09 PM"},
        {"13:05:09, zero, marker before", afternoon, Settings("AMPM hh:mm:ss"), "PM 01:05:09"},
        {"noon", MakeTime(12, 0, 0, 0), Settings("h:mm:ss AMPM"), "12:00:00 PM"},
        {"last second of the morning", MakeTime(11, 59, 59, 0), Settings("h:mm:ss AMPM"),
         "11:59:59 AM"},
        {"last second of the day", MakeTime(23, 59, 59, 0), Settings("h:mm:ss AMPM"),
         "11:59:59 PM"},
        {"midnight, zero", 0.0, Settings("hh:mm:ss AMPM"), "12:00:00 AM"},
        {"zero", 0.0, Settings("h:mm:ss"), "0:00:00"},
        {"separator .", MakeTime(13, 7, 9, 0), Settings("hh:mm:ss", "."), "13.07.09"},
        {"empty separator", almostFive, Settings("h:mm:ss", ""), "00459"},
        {"empty AM string after", almostFive, Settings("h:mm:ss AMPM", ":", ""), "12:04:59 "},
        {"empty AM string before", almostFive, Settings("AMPM h:mm:ss", ":", ""), " 12:04:59"},
        {"multi-byte markers", MakeTime(15, 0, 0, 0),
         Settings("AMPM hh:mm:ss", ":", "上午", "下午"), "下午 03:00:00"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TimeText(c.value, c.settings), c.expected) << c.what;
    }
}

TEST(TimeText, RoundsToTheMillisecondThenTruncatesSeconds) {
    struct Case {
        double milliseconds;
        const char* expected;
    };
    const Case cases[] = {
        {299'800, "0:04:59"},       // 4 min 59.8 s: seconds truncated
        {59'999.6, "0:01:00"},      // rounded to 60 000 ms first
        {999.25, "0:00:00"},        // rounded down
        {999.5, "0:00:01"},         // a tie goes to the even 1000
        {-999.5, "0:00:01"},        // and to the even -1000, not up to -999
        {86'399'999.6, "0:00:00"},  // rounds into the next day, which is dropped
    };
    for (const Case& c : cases) {
        const TimeValue value = Ms(c.milliseconds);
        // Dividing by the day's length and multiplying back need not return the same double. A
        // value a hair off 999.5 would no longer be a tie and would test a different rule, so such
        // a case stops here.
        ASSERT_EQ(value * kMillisecondsPerDay, c.milliseconds) << "not the intended count";
        EXPECT_EQ(TimeText(value, Settings("h:mm:ss")), c.expected) << c.milliseconds << " ms";
    }
}

// The whole part of the value is the day and the size of the fraction is the time, even below
// zero: -1.25 is day -1 with 0.25 of a day, so 6:00:00. Nothing in the text shows the sign.
TEST(TimeText, DropsDaysAndWritesTheMagnitudeBelowZero) {
    const RegionalSettings plain = Settings("h:mm:ss");
    const TextCase cases[] = {
        {"one day", 1.0, plain, "0:00:00"},
        {"one day and an hour", 1.0 + MakeTime(1, 0, 0, 0), plain, "1:00:00"},
        {"a tenth of a second below zero", -Ms(100), plain, "0:00:00"},
        {"61 s below zero", -MakeTime(0, 1, 1, 0), plain, "0:01:01"},
        {"a day and 61 s below zero", -1.0 - MakeTime(0, 1, 1, 0), plain, "0:01:01"},
        {"29 December 1899 06:00", -1.25, plain, "6:00:00"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TimeText(c.value, c.settings), c.expected) << c.what;
    }
}

// A remaining time keeps the locale's leading zero and separator but never takes the 12-hour
// clock: five minutes left is not "12:05:00 AM".
TEST(DurationText, WritesEveryShapeOnThe24HourClock) {
    const TimeValue almostFive = MakeTime(0, 4, 59, 0);
    // An hour above 12 shows that it is not reduced: this stays 13:07:09 where TimeText would
    // write 01:07:09 PM or the like.
    const TimeValue longRun = MakeTime(13, 7, 9, 0);
    // Dropping the marker takes the space beside it along, so neither "h:mm:ss AMPM" nor "AMPM
    // h:mm:ss" leaves a blank at the edge of the text.
    const TextCase cases[] = {
        {"plain", almostFive, Settings("h:mm:ss"), "0:04:59"},
        {"zero", almostFive, Settings("hh:mm:ss"), "00:04:59"},
        {"marker after", almostFive, Settings("h:mm:ss AMPM"), "0:04:59"},
        {"marker before", almostFive, Settings("AMPM h:mm:ss"), "0:04:59"},
        {"zero, marker after", almostFive, Settings("hh:mm:ss AMPM"), "00:04:59"},
        {"zero, marker before", almostFive, Settings("AMPM hh:mm:ss"), "00:04:59"},
        {"past noon, marker after", longRun, Settings("h:mm:ss AMPM"), "13:07:09"},
        {"past noon, zero, marker before", longRun, Settings("AMPM hh:mm:ss"), "13:07:09"},
        {"zero time, marker after", 0.0, Settings("h:mm:ss AMPM"), "0:00:00"},
        {"separator .", almostFive, Settings("h:mm:ss AMPM", "."), "0.04.59"},
        {"separator ., zero", longRun, Settings("hh:mm:ss", "."), "13.07.09"},
        {"empty separator", almostFive, Settings("h:mm:ss AMPM", ""), "00459"},
        {"empty separator, zero", almostFive, Settings("hh:mm:ss", ""), "000459"},
        {"multi-byte markers unused", almostFive, Settings("AMPM h:mm:ss", ":", "ص", "م"),
         "0:04:59"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(DurationText(c.value, c.settings), c.expected) << c.what;
    }
}

TEST(DurationText, RoundsTruncatesAndDropsDaysAsTimeText) {
    // A pattern with a marker, so that the rounding rules are checked while the marker is being
    // dropped. Note that a length of exactly one day reads as zero.
    const RegionalSettings twelveHour = Settings("h:mm:ss AMPM");
    const TextCase cases[] = {
        {"4 min 59.8 s", Ms(299'800), twelveHour, "0:04:59"},
        {"59.9996 s", Ms(59'999.6), twelveHour, "0:01:00"},
        {"61 s below zero", -MakeTime(0, 1, 1, 0), twelveHour, "0:01:01"},
        {"a whole day", 1.0, twelveHour, "0:00:00"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(DurationText(c.value, c.settings), c.expected) << c.what;
    }
}

// Times of day and remaining times are differences of large day counts, which are rarely
// exact: every second of a day must still come out as itself.
TEST(TimeText, EverySecondOfADayAsADifferenceOfLargeValues) {
    const RegionalSettings zero = Settings("hh:mm:ss");
    const TimeValue day = 45'351.0;
    // Starting at 9:30 makes the sums below pass midnight once the elapsed time reaches 14:30, so
    // both whole days are covered.
    const TimeValue start = day + MakeTime(9, 30, 0, 0);
    int wrong = 0;
    for (int s = 0; s < 86'400; ++s) {
        // Splits the second of the day into its parts: 34,215 gives 9 hours, 30 minutes and 15
        // seconds.
        const auto h = static_cast<std::uint16_t>(s / 3600);
        const auto m = static_cast<std::uint16_t>(s / 60 % 60);
        const auto sec = static_cast<std::uint16_t>(s % 60);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", h, m, sec);
        // Near day 45,351 a sum is rounded to a multiple of about 0.0006 ms. The difference can
        // therefore fall just short of a whole second, and truncating without first rounding to
        // the millisecond would show the second before.
        const TimeValue timeOfDay = (day + MakeTime(h, m, sec, 0)) - day;
        const TimeValue elapsed = (start + MakeTime(h, m, sec, 0)) - start;
        if (TimeText(timeOfDay, zero) != expected || TimeText(elapsed, zero) != expected) {
            // Only the first five mismatches are reported one by one, as a general fault could
            // otherwise print 86,400 failures; the count is checked after the loop.
            if (++wrong <= 5) ADD_FAILURE() << "wrong text for " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace horae
