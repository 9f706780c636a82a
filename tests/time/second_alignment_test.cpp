// SPDX-License-Identifier: MIT
#include "time/second_alignment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "time/time_text.h"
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

// The floating-point rounding mode, changed for a scope.
class ScopedRoundingMode {
  public:
    explicit ScopedRoundingMode(int mode) : saved_(std::fegetround()) { std::fesetround(mode); }
    ~ScopedRoundingMode() { std::fesetround(saved_); }
    ScopedRoundingMode(const ScopedRoundingMode&) = delete;
    ScopedRoundingMode& operator=(const ScopedRoundingMode&) = delete;

  private:
    int saved_;
};

TEST(MillisecondsToNextSecond, AgreesWithTheTextWhateverTheRoundingMode) {
    // A library may leave another rounding mode in force. One rule must still read both the
    // second shown and the wait for the next, or the clock's tick can come just before its text
    // changes and leave the old second up for another second.
    struct Case {
        double pastMs;  // past 12:00:00.999
        const char* text;
        int toNextSecond;
    };
    const Case cases[] = {{0.3, "12:00:00", 1}, {0.7, "12:00:01", 1000}};
    const RegionalSettings settings{"h:mm:ss", ":", "AM", "PM"};
    const struct {
        const char* name;
        int mode;
    } modes[] = {{"to nearest", FE_TONEAREST},
                 {"upward", FE_UPWARD},
                 {"downward", FE_DOWNWARD},
                 {"toward zero", FE_TOWARDZERO}};
    for (const auto& m : modes) {
        for (const Case& c : cases) {
            const TimeValue now = kDay + MakeTime(12, 0, 0, 999) + c.pastMs / kMillisecondsPerDay;
            std::string text;
            int toNextSecond = 0;
            {
                const ScopedRoundingMode mode(m.mode);
                text = TimeText(now, settings);
                toNextSecond = MillisecondsToNextSecond(now);
            }
            EXPECT_EQ(text, c.text) << m.name << ", " << c.pastMs << " ms";
            EXPECT_EQ(toNextSecond, c.toNextSecond) << m.name << ", " << c.pastMs << " ms";
        }
    }
}

}  // namespace
}  // namespace horae
