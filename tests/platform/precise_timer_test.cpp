// SPDX-License-Identifier: MIT
#include "platform/shell/precise_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using horae::platform::PreciseTimer;

// Runs the event loop for a while, so that a timeout that should not come has had its chance.
void RunEventsFor(std::chrono::milliseconds span) {
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < span.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(PreciseTimer, FiresOnceAndNeverBeforeItsDelay) {
    // Delays that are not whole milliseconds: a timer that rounds them down fires early.
    for (const std::chrono::microseconds delay : {0us, 1us, 2'700us, 30'400us}) {
        PreciseTimer timer;
        QSignalSpy fired(&timer, &PreciseTimer::timeout);
        QElapsedTimer elapsed;
        elapsed.start();
        timer.Start(delay);
        EXPECT_TRUE(timer.IsActive());
        EXPECT_EQ(timer.Interval(), delay);
        ASSERT_TRUE(fired.wait(2000)) << delay.count();
        EXPECT_GE(elapsed.nsecsElapsed(), std::chrono::nanoseconds(delay).count()) << delay.count();
        EXPECT_FALSE(timer.IsActive());
        RunEventsFor(50ms);
        EXPECT_EQ(fired.count(), 1) << delay.count();
    }
}

TEST(PreciseTimer, StartAgainReplacesTheDeadlineAndStopCancelsIt) {
    PreciseTimer timer;
    QSignalSpy fired(&timer, &PreciseTimer::timeout);

    // Re-armed later: nothing at the first deadline.
    timer.Start(20ms);
    timer.Start(300ms);
    RunEventsFor(150ms);
    EXPECT_EQ(fired.count(), 0);
    // Re-armed sooner: one timeout, at the new deadline.
    timer.Start(10ms);
    ASSERT_TRUE(fired.wait(100));
    RunEventsFor(250ms);
    EXPECT_EQ(fired.count(), 1);

    // Stopped after the deadline passed but before the event loop saw it: no timeout.
    timer.Start(1ms);
    std::this_thread::sleep_for(10ms);
    timer.Stop();
    EXPECT_FALSE(timer.IsActive());
    RunEventsFor(50ms);
    EXPECT_EQ(fired.count(), 1);
}

}  // namespace
