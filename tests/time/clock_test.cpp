// SPDX-License-Identifier: MIT
#include "time/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "time/time_text.h"
#include "time/time_value.h"

namespace horae {
namespace {

// Checks the two clocks against the system's own. Readings of the local time are bracketed by
// CLOCK_REALTIME readings that LocalValueOf turns into day counts, and RunClock is compared with
// std::chrono::steady_clock. Time values are doubles counting days, so differences are scaled by
// kMillisecondsPerDay wherever a bound is in milliseconds.
constexpr TimeValue kOneMs = 1.0 / kMillisecondsPerDay;

// The local time of a realtime reading worked out from the epoch and the zone's offset.
TimeValue LocalValueOf(const timespec& instant) {
    tm local{};
    localtime_r(&instant.tv_sec, &local);
    const double seconds = static_cast<double>(instant.tv_sec) +
                           static_cast<double>(local.tm_gmtoff) +
                           static_cast<double>(instant.tv_nsec) * 1e-9;
    return 25'569.0 + seconds / 86'400.0;  // day 25569 is 1 January 1970
}

TEST(CurrentTime, IsTheLocalWallClockToTheMillisecond) {
    timespec before{};
    timespec after{};
    // The four readings must stay in this order: each bound below holds only because its reading
    // was taken before or after the one it is compared with.
    clock_gettime(CLOCK_REALTIME, &before);
    const TimeValue now = CurrentTime();
    const TimeValue wall = WallClock().Now();
    clock_gettime(CLOCK_REALTIME, &after);

    EXPECT_GE(now, LocalValueOf(before) - kOneMs);  // milliseconds are truncated
    EXPECT_LE(now, wall);
    EXPECT_LE(wall, LocalValueOf(after));
    const double ms = now * kMillisecondsPerDay;
    // Near day 46,000 neighbouring doubles lie about 0.0006 ms apart, so even a whole millisecond
    // comes back slightly off.
    EXPECT_NEAR(ms, std::nearbyint(ms), 1e-3) << "not a whole millisecond";
}

TEST(CurrentTime, TwoReadingsInARowDifferByNoTimeText) {
    const TimeValue first = CurrentTime();
    const TimeValue second = CurrentTime();
    EXPECT_EQ(TimeText(second - first, RegionalSettings{"h:mm:ss", ":", "AM", "PM"}), "0:00:00");
}

TEST(RunClock, RunsInDaysWithTheMonotonicClock) {
    RunClock clock;
    // The RunClock readings enclose the steady ones, so the run time cannot be the shorter of the
    // two beyond the 0.01 ms left for rounding.
    const TimeValue start = clock.Now();
    const auto steadyStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto steadyEnd = std::chrono::steady_clock::now();
    const TimeValue end = clock.Now();

    const double steadyMs =
        std::chrono::duration<double, std::milli>(steadyEnd - steadyStart).count();
    ASSERT_GE(steadyMs, 20.0);
    const double runMs = (end - start) * kMillisecondsPerDay;
    EXPECT_GE(runMs, steadyMs - 0.01);
    EXPECT_LT(runMs, steadyMs + 1'000.0);  // only scheduling delay between the readings
}

TEST(RunClock, NeverGoesBack) {
    RunClock clock;
    TimeValue last = clock.Now();
    for (int i = 0; i < 10'000; ++i) {
        const TimeValue now = clock.Now();
        ASSERT_GE(now, last);
        last = now;
    }
}

}  // namespace
}  // namespace horae
