// SPDX-License-Identifier: MIT
#include "time/time_value.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace horae {
namespace {

// Checks the encoding of times and dates as day counts. MakeTime turns the parts of a time into a
// fraction of a day or throws EConvertError, and DateTimeToValue combines such a fraction with
// whole days counted from 30 December 1899.
TEST(MakeTime, IsTheMillisecondsOfTheTimeOverADay) {
    struct Case {
        std::uint16_t h, m, s, ms;
        double milliseconds;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {0, 5, 0, 0, 300'000},
        {12, 0, 0, 0, 43'200'000},
        {13, 5, 9, 0, 47'109'000},
        {0, 0, 0, 1, 1},
        {23, 59, 59, 0, 86'399'000},
        {23, 59, 59, 999, 86'399'999},
    };
    for (const Case& c : cases) {
        // Compared exactly, so the result must equal one division of the whole millisecond count:
        // 13:05:09 is 46,800,000 + 300,000 + 9,000 = 47,109,000. Adding up separately divided
        // parts could differ in the last bit.
        EXPECT_EQ(MakeTime(c.h, c.m, c.s, c.ms), c.milliseconds / 86'400'000.0)
            << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
    }
}

TEST(MakeTime, RejectsEveryPartOutOfRange) {
    struct Case {
        std::uint16_t h, m, s, ms;
    };
    // The first value past each part's range, then the largest the type can hold.
    const Case cases[] = {
        {24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {65535, 65535, 65535, 65535},
    };
    for (const Case& c : cases) {
        try {
            MakeTime(c.h, c.m, c.s, c.ms);
            // Reached only when MakeTime returns instead of throwing.
            ADD_FAILURE() << "no error for " << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
        } catch (const EConvertError& error) {
            EXPECT_STREQ(error.what(), "Invalid argument to time encode");
        }
    }
}

TEST(DateTimeToValue, CountsDaysFromTheThirtiethOfDecember1899) {
    struct Case {
        int year;
        unsigned month, day;
        std::uint16_t h, m, s, ms;
        TimeValue expected;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0, 0.0},
        {1899, 12, 31, 0, 0, 0, 0, 1.0},
        {1900, 2, 28, 0, 0, 0, 0, 60.0},
        {1900, 3, 1, 0, 0, 0, 0, 61.0},  // 1900 has no 29 February
        {1970, 1, 1, 0, 0, 0, 0, 25'569.0},
        {2000, 1, 1, 0, 0, 0, 0, 36'526.0},
        {2024, 2, 29, 12, 0, 0, 0, 45'351.5},
        {2038, 1, 19, 23, 59, 59, 999, 50'424.0 + 86'399'999.0 / 86'400'000.0},
        {1899, 12, 29, 6, 0, 0, 0, -1.25},  // before day 0 the time counts away from zero
    };
    for (const Case& c : cases) {
        // Allows a few units in the last place, as adding days to a fraction rounds. For 29
        // December 1899 at 6:00 the quarter day is subtracted from -1, giving -1.25 and not -0.75.
        EXPECT_DOUBLE_EQ(DateTimeToValue(c.year, c.month, c.day, c.h, c.m, c.s, c.ms), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

}  // namespace
}  // namespace horae
