// SPDX-License-Identifier: MIT
#include "time/second_alignment.h"

#include <gtest/gtest.h>

#include "time/time_value.h"

namespace horae {
namespace {

// A day in 2025, so that the day count takes its real share of the double's precision.
constexpr TimeValue kDay = 45'900;

TEST(MillisecondsToNextSecond, CountsToTheNextTurnOfTheShownSecond) {
    struct Case {
        std::uint16_t hours, minutes, seconds, milliseconds;
        int expected;
    };
    // Just before the turn the tick is due right after it, not a second later; exactly on the
    // turn the next one is a whole second away; the turn of the day is a turn like any other.
    const Case cases[] = {
        {9, 5, 2, 990, 10},  {9, 5, 2, 999, 1},    {9, 5, 3, 0, 1000}, {9, 5, 3, 1, 999},
        {9, 5, 3, 500, 500}, {23, 59, 59, 995, 5}, {0, 0, 0, 0, 1000},
    };
    for (const Case& c : cases) {
        const TimeValue now = kDay + MakeTime(c.hours, c.minutes, c.seconds, c.milliseconds);
        EXPECT_EQ(MillisecondsToNextSecond(now), c.expected)
            << c.hours << ":" << c.minutes << ":" << c.seconds << "." << c.milliseconds;
    }
}

TEST(MillisecondsToNextSecond, RoundsToTheMillisecondAsTheTextDoes) {
    // 0.4 ms before the turn is written as the new second already, 0.6 ms before is not.
    const TimeValue turn = kDay + MakeTime(9, 5, 3, 0);
    EXPECT_EQ(MillisecondsToNextSecond(turn - 0.4 / kMillisecondsPerDay), 1000);
    EXPECT_EQ(MillisecondsToNextSecond(turn - 0.6 / kMillisecondsPerDay), 1);
}

}  // namespace
}  // namespace horae
