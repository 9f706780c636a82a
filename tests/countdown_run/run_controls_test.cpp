// SPDX-License-Identifier: MIT
// A run paused, resumed and given more or less time while it goes, a run counting past its end,
// and a duration to the millisecond.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "countdown_run/countdown_run.h"
#include "countdown_run/rules.h"
#include "tests/support/fakes.h"
#include "time/regional_settings.h"
#include "time/time_value.h"

namespace horae {
namespace {

using testing::FakeBeeper;
using testing::FakeClock;
using testing::RecordingView;

constexpr double kPeriodMs = 200;
constexpr double kMinute = 60.0 / 86'400.0;

char Letter(TColor color) {
    switch (color) {
        case TColor::clAqua:
            return 'A';
        case TColor::clRed:
            return 'R';
        case TColor::clYellow:
            return 'Y';
        case TColor::clLime:
            return 'L';
        default:
            return '?';
    }
}

// What the user does during a run, so many milliseconds after Begin on the run's clock.
struct Action {
    enum Kind { kPause, kResume, kMore, kLess } kind;
    double atMs;
};

// What one tick did.
struct Tick {
    double atMs;         // after Begin
    double remainingMs;  // the run's remaining time after the tick
    std::optional<std::string> text;
    std::string colors;
    int beeps = 0;
    bool stopped = false;
};

// A run driven as the programs drive it: a 200 ms timer whose first tick comes 50 ms after
// Begin, the user's actions between ticks; a beep holds the thread for its length.
class RunControlsTest : public ::testing::Test {
  protected:
    std::vector<Tick> RunWith(const RuleTable& rules, int seconds,
                              const std::vector<Action>& actions, int extraTicks = 0) {
        run_.emplace(clock, beeper, view, rules, settings);
        run_->SetDuration(seconds / 3600, seconds / 60 % 60, seconds % 60);
        run_->Begin();
        const double begin = clock.PassedMs();
        double next = begin + 50;
        std::size_t done = 0;
        std::vector<Tick> ticks;
        while ((run_->Running == 1 || extraTicks-- > 0) && ticks.size() < 100'000) {
            for (; done < actions.size() && begin + actions[done].atMs <= next; ++done) {
                clock.AdvanceMs(begin + actions[done].atMs - clock.PassedMs());
                Apply(actions[done].kind);
            }
            while (next < clock.PassedMs()) next += kPeriodMs;
            clock.AdvanceMs(next - clock.PassedMs());
            next += kPeriodMs;
            ticks.push_back(Record(clock.PassedMs() - begin));
        }
        return ticks;
    }

    void Apply(Action::Kind kind) {
        switch (kind) {
            case Action::kPause:
                return run_->Pause();
            case Action::kResume:
                return run_->Resume();
            case Action::kMore:
                return run_->AddTime(kMinute);
            case Action::kLess:
                return run_->AddTime(-kMinute);
        }
    }

    Tick Record(double atMs) {
        const std::size_t firstEvent = view.events.size();
        const std::size_t firstBeep = beeper.calls.size();
        run_->Tick();
        Tick tick{atMs, run_->Remaining() * kMillisecondsPerDay, {}, {}, 0, false};
        for (std::size_t i = firstEvent; i < view.events.size(); ++i) {
            const auto& event = view.events[i];
            if (auto* text = std::get_if<std::string>(&event)) tick.text = *text;
            if (auto* color = std::get_if<TColor>(&event)) tick.colors += Letter(*color);
            if (std::holds_alternative<RecordingView::Stop>(event)) tick.stopped = true;
        }
        tick.beeps = static_cast<int>(beeper.calls.size() - firstBeep);
        return tick;
    }

    CountdownRun& run() { return *run_; }

    FakeClock clock;
    FakeBeeper beeper{&clock};
    RecordingView view;
    RegionalSettings settings{"h:mm:ss", ":", "AM", "PM"};

  private:
    std::optional<CountdownRun> run_;
};

double StopAtMs(const std::vector<Tick>& ticks) {
    for (const Tick& tick : ticks)
        if (tick.stopped) return tick.atMs;
    return -1;
}

// Beeps by the reminder mark whose window (widened by a period each side) holds the tick's
// remaining time.
std::map<int, int> BeepsByMark(const std::vector<Tick>& ticks) {
    std::map<int, int> counts{{300, 0}, {180, 0}, {60, 0}, {15, 0}};
    for (const Tick& tick : ticks) {
        if (tick.beeps == 0) continue;
        int near = -1;
        for (const auto& [mark, count] : counts) {
            const double ms = mark * 1000.0;
            if (ms - kPeriodMs <= tick.remainingMs && tick.remainingMs < ms + 1000 + kPeriodMs)
                near = mark;
        }
        counts[near] += tick.beeps;
    }
    return counts;
}

// The ticks outside [fromMs, toMs), their times moved back by the length of that span.
std::vector<Tick> WithoutSpan(std::vector<Tick> ticks, double fromMs, double toMs) {
    std::vector<Tick> kept;
    for (Tick& tick : ticks) {
        if (tick.atMs >= fromMs && tick.atMs < toMs) continue;
        if (tick.atMs >= toMs) tick.atMs -= toMs - fromMs;
        kept.push_back(tick);
    }
    return kept;
}

bool SameTicks(const std::vector<Tick>& a, const std::vector<Tick>& b, std::string* why) {
    if (a.size() != b.size()) {
        *why = std::to_string(a.size()) + " ticks against " + std::to_string(b.size());
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].atMs != b[i].atMs || a[i].text != b[i].text || a[i].colors != b[i].colors ||
            a[i].beeps != b[i].beeps || a[i].stopped != b[i].stopped) {
            *why = "tick " + std::to_string(i) + " at " + std::to_string(b[i].atMs) + " ms: '" +
                   a[i].text.value_or("-") + "' " + a[i].colors + " against '" +
                   b[i].text.value_or("-") + "' " + b[i].colors;
            return false;
        }
    }
    return true;
}

// A pause of whole timer periods leaves the run as it was with the paused ticks taken out:
// the same texts, colors, beeps and stop, only later. Paused inside reminder windows and
// color flashes, of both tables.
TEST_F(RunControlsTest, APauseHoldsEverythingAndTheRestComesLater) {
    struct Case {
        const char* name;
        const RuleTable* rules;
        int seconds;
        double pauseAtMs, pauseMs;
    };
    const Case cases[] = {
        {"full window, in the 1:00 window and flash", &FullWindowRules, 70, 9'600, 3'000},
        {"full window, in the last stretch", &FullWindowRules, 20, 12'100, 2'000},
        {"full window, in the 0:15 window", &FullWindowRules, 20, 4'700, 1'400},
        {"strip, in the 0:15 window", &StripRules, 20, 4'700, 3'000},
        {"strip, across the turn to yellow", &StripRules, 65, 4'900, 2'000},
        {"full window, a long pause", &FullWindowRules, 16, 1'000, 600'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.soundOn = true;
        const std::vector<Tick> plain = RunWith(*c.rules, c.seconds, {});
        const std::vector<Tick> paused =
            RunWith(*c.rules, c.seconds,
                    {{Action::kPause, c.pauseAtMs}, {Action::kResume, c.pauseAtMs + c.pauseMs}});
        EXPECT_EQ(StopAtMs(paused), StopAtMs(plain) + c.pauseMs);
        std::string why;
        EXPECT_TRUE(
            SameTicks(WithoutSpan(paused, c.pauseAtMs, c.pauseAtMs + c.pauseMs), plain, &why))
            << why;
        for (const Tick& tick : paused) {
            if (tick.atMs < c.pauseAtMs || tick.atMs >= c.pauseAtMs + c.pauseMs) continue;
            EXPECT_EQ(tick.colors, "") << tick.atMs;
            EXPECT_EQ(tick.beeps, 0) << tick.atMs;
            EXPECT_FALSE(tick.stopped) << tick.atMs;
        }
    }
}

// A pause that is no whole number of periods moves the ticks against the remaining time; the
// stop still comes the pause's length later, within a period.
TEST_F(RunControlsTest, AnyPauseMovesTheStopByItsLength) {
    for (const double pauseMs : {90.0, 1'234.0, 2'000.0, 2'050.0, 2'199.0}) {
        SCOPED_TRACE(pauseMs);
        const double plain = StopAtMs(RunWith(StripRules, 5, {}));
        const double paused = StopAtMs(
            RunWith(StripRules, 5, {{Action::kPause, 1'000}, {Action::kResume, 1'000 + pauseMs}}));
        EXPECT_GE(paused, plain + pauseMs - kPeriodMs);
        EXPECT_LE(paused, plain + pauseMs + kPeriodMs);
        // Two pauses add up.
        const double twice = StopAtMs(RunWith(StripRules, 5,
                                              {{Action::kPause, 1'000},
                                               {Action::kResume, 1'000 + pauseMs},
                                               {Action::kPause, 3'000 + pauseMs},
                                               {Action::kResume, 3'000 + 2 * pauseMs}}));
        EXPECT_GE(twice, plain + 2 * pauseMs - kPeriodMs);
        EXPECT_LE(twice, plain + 2 * pauseMs + kPeriodMs);
    }
}

TEST_F(RunControlsTest, APausedRunShowsPausedAndTheHeldTimeByTurns) {
    const std::vector<Tick> ticks =
        RunWith(FullWindowRules, 65, {{Action::kPause, 3'000}, {Action::kResume, 8'000}});
    std::vector<std::string> shown;
    for (const Tick& tick : ticks)
        if (tick.atMs > 2'800 && tick.atMs < 8'200) shown.push_back(tick.text.value_or("-"));
    // Ticks at 2 850, 3 050, ... 7 850 ms, then the first after the resume at 8 050 ms.
    std::vector<std::string> expected{"0:01:02"};
    for (const char* turn : {"PAUSED", "0:01:02", "PAUSED", "0:01:02", "PAUSED"})
        expected.insert(expected.end(), 5, turn);
    expected.push_back("0:01:01");
    EXPECT_EQ(shown, expected);
    // The paused look comes with the pause and goes with the resume, each once.
    std::vector<RecordingView::Event> looks;
    for (const auto& event : view.events)
        if (std::holds_alternative<RecordingView::Paused>(event)) looks.push_back(event);
    EXPECT_EQ(looks, (std::vector<RecordingView::Event>{RecordingView::Paused{true},
                                                        RecordingView::Paused{false}}));
}

TEST_F(RunControlsTest, PauseAndResumeShowTheirStateAtOnceAndOnlyDuringARun) {
    CountdownRun run(clock, beeper, view, FullWindowRules, settings);
    run.SetDuration(0, 1, 0);
    run.Pause();
    run.Resume();
    run.AddTime(kMinute);
    EXPECT_TRUE(view.events.empty()) << "no run, nothing to pause or extend";
    EXPECT_EQ(run.Duration, MakeTime(0, 1, 0, 0));

    run.Begin();
    clock.AdvanceMs(10'000);
    view.events.clear();
    run.Pause();
    run.Pause();
    EXPECT_TRUE(run.Paused());
    using E = RecordingView::Event;
    EXPECT_EQ(view.events,
              (std::vector<E>{E{RecordingView::Paused{true}}, E{std::string("PAUSED")}}));
    clock.AdvanceMs(5'000);
    view.events.clear();
    run.Resume();
    run.Resume();
    EXPECT_FALSE(run.Paused());
    EXPECT_EQ(view.events,
              (std::vector<E>{E{RecordingView::Paused{false}}, E{std::string("0:00:50")}}));
    // Terminate during a pause takes the paused look away with the run.
    run.Pause();
    view.events.clear();
    run.Reset();
    EXPECT_FALSE(run.Paused());
    EXPECT_EQ(view.events,
              (std::vector<E>{E{std::string("0:00:00")}, E{RecordingView::Paused{false}}}));
    // So does a new Begin.
    run.Begin();
    run.Pause();
    view.events.clear();
    run.Begin();
    EXPECT_FALSE(run.Paused());
    EXPECT_EQ(view.events.back(), E{RecordingView::Paused{false}});
}

// + and - during a run, paused or not: the stop a minute later or earlier, never before now;
// reminder windows that lie ahead again sound, flash and are announced again.
TEST_F(RunControlsTest, AMinuteMoreOrLess) {
    struct Case {
        const char* name;
        const RuleTable* rules;
        int seconds;
        std::vector<Action> actions;
        double stopAtMs;  // the plain run's stop moved by the minutes given and taken
        std::map<int, int> beeps;
        std::vector<std::string> announced;
        int flashesAroundOneMinute;  // ticks red or yellow 0:59 to 1:01 (full window)
    };
    const Case cases[] = {
        {"plain 1:10",
         &FullWindowRules,
         70,
         {},
         70'050,
         {{300, 0}, {180, 0}, {60, 5}, {15, 5}},
         {"0:01:00", "0:00:15"},
         10},
        {"+ after the 1:00 window: it comes again",
         &FullWindowRules,
         70,
         {{Action::kMore, 15'100}},
         130'050,
         {{300, 0}, {180, 0}, {60, 10}, {15, 5}},
         {"0:01:00", "0:01:00", "0:00:15"},
         20},
        {"+ inside the 1:00 window: the rest of it, then all of it again",
         &FullWindowRules,
         70,
         {{Action::kMore, 9'500}},
         130'050,
         {{300, 0}, {180, 0}, {60, 8}, {15, 5}},
         {"0:01:00", "0:01:00", "0:00:15"},
         13},
        {"+ twice and - once",
         &FullWindowRules,
         70,
         {{Action::kMore, 15'100}, {Action::kMore, 15'200}, {Action::kLess, 15'300}},
         130'050,
         {{300, 0}, {180, 0}, {60, 10}, {15, 5}},
         {"0:01:00", "0:01:00", "0:00:15"},
         20},
        {"- before the 1:00 window skips it",
         &FullWindowRules,
         70,
         {{Action::kLess, 1'000}},
         10'050,
         {{300, 0}, {180, 0}, {60, 0}, {15, 0}},
         {},
         0},
        {"- with less than a minute left stops at the next tick",
         &FullWindowRules,
         70,
         {{Action::kLess, 30'010}},
         30'050,
         {{300, 0}, {180, 0}, {60, 5}, {15, 0}},
         {"0:01:00"},
         10},
        {"strip: + after 0:15 sounds 1:00 and 0:15 again",
         &StripRules,
         20,
         {{Action::kMore, 10'100}},
         80'050,
         {{300, 0}, {180, 0}, {60, 5}, {15, 10}},
         {"0:00:15", "0:01:00", "0:00:15"},
         0},
        {"+ while paused",
         &FullWindowRules,
         20,
         {{Action::kPause, 1'000}, {Action::kMore, 2'000}, {Action::kResume, 3'000}},
         82'050,
         {{300, 0}, {180, 0}, {60, 5}, {15, 5}},
         {"0:01:00", "0:00:15"},
         10},
        {"- to zero while paused stops at the first tick after the resume",
         &FullWindowRules,
         20,
         {{Action::kPause, 1'000}, {Action::kLess, 2'000}, {Action::kResume, 3'000}},
         3'050,
         {{300, 0}, {180, 0}, {60, 0}, {15, 0}},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.soundOn = true;
        view.announcements.clear();
        const std::vector<Tick> ticks = RunWith(*c.rules, c.seconds, c.actions);
        EXPECT_EQ(StopAtMs(ticks), c.stopAtMs);
        EXPECT_EQ(BeepsByMark(ticks), c.beeps);
        EXPECT_EQ(view.announcements, c.announced);
        int flashes = 0;
        for (const Tick& tick : ticks) {
            if (tick.remainingMs >= 59'000 && tick.remainingMs <= 61'000 &&
                (tick.colors.ends_with('R') || tick.colors.ends_with('Y')))
                ++flashes;
        }
        if (c.rules == &FullWindowRules) {
            EXPECT_EQ(flashes, c.flashesAroundOneMinute);
        }
    }
}

TEST_F(RunControlsTest, AddedTimeIsShownAtOnceAndStaysWithinADay) {
    CountdownRun run(clock, beeper, view, StripRules, settings);
    run.SetDuration(23, 59, 30);
    run.Begin();
    clock.AdvanceMs(10'000);
    run.AddTime(kMinute);
    EXPECT_EQ(view.Text(), "0:00:00") << "a whole day, its days dropped as every text does";
    EXPECT_DOUBLE_EQ(run.Duration - (clock.Now() - run.StartTime), 1.0);
    run.AddTime(-kMinute);
    EXPECT_EQ(view.Text(), "23:59:00");
    // A paused run shows the new time for a whole turn before "PAUSED" comes back.
    run.Pause();
    clock.AdvanceMs(2'500);
    run.AddTime(-kMinute);
    EXPECT_EQ(view.Text(), "23:58:00");
    clock.AdvanceMs(900);
    run.Tick();
    EXPECT_EQ(view.Text(), "23:58:00");
    clock.AdvanceMs(200);
    run.Tick();
    EXPECT_EQ(view.Text(), "PAUSED");

    // Never below zero: a minute taken from 30 s leaves nothing.
    CountdownRun shortRun(clock, beeper, view, StripRules, settings);
    shortRun.SetDuration(0, 0, 40);
    shortRun.Begin();
    clock.AdvanceMs(10'000);
    shortRun.AddTime(-kMinute);
    EXPECT_EQ(view.Text(), "0:00:00");
    EXPECT_EQ(shortRun.Duration, clock.Now() - shortRun.StartTime);
}

// After the stop the stop screen shows by turns "STOP" and the time since the end, a second
// each, counted from the end itself rather than from the tick that found it.
TEST_F(RunControlsTest, OvertimeCountsPastTheEnd) {
    view.soundOn = false;
    CountdownRun run(clock, beeper, view, StripRules, settings);
    run.SetOvertime(true);
    run.SetDuration(0, 0, 2);
    run.Begin();
    clock.AdvanceMs(2'150);  // the tick that finds the end comes 150 ms after it
    run.Tick();
    ASSERT_EQ(view.stops, 1);
    std::vector<std::string> captions;
    for (int i = 0; i < 20; ++i) {
        clock.AdvanceMs(200);
        view.events.clear();
        run.Tick();
        ASSERT_EQ(view.events.size(), 1u);
        const auto* overtime = std::get_if<RecordingView::Overtime>(&view.events[0]);
        ASSERT_TRUE(overtime);
        captions.push_back(overtime->caption);
    }
    // Ticks at 0.35, 0.55, ... 4.15 s after the end.
    std::vector<std::string> expected(4, "STOP");
    for (const char* turn : {"+0:00:01", "STOP", "+0:00:03"})
        expected.insert(expected.end(), 5, turn);
    expected.push_back("STOP");
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(run.Running, 0);
    EXPECT_EQ(view.stops, 1);

    // A new run ends the count; it counts again after its own end.
    run.SetDuration(0, 0, 1);
    run.Begin();
    view.events.clear();
    clock.AdvanceMs(500);
    run.Tick();
    for (const auto& event : view.events)
        EXPECT_FALSE(std::holds_alternative<RecordingView::Overtime>(event));
    clock.AdvanceMs(2'000);
    run.Tick();  // 1.5 s after the end
    clock.AdvanceMs(200);
    run.Tick();
    EXPECT_EQ(view.events.back(), RecordingView::Event{RecordingView::Overtime{"+0:00:01"}});

    // Without it a stopped run's ticks do nothing, as before.
    run.SetOvertime(false);
    run.Begin();
    clock.AdvanceMs(1'100);
    run.Tick();
    view.events.clear();
    clock.AdvanceMs(1'000);
    run.Tick();
    EXPECT_TRUE(view.events.empty());
}

TEST_F(RunControlsTest, DurationToTheMillisecond) {
    struct Case {
        TimeValue duration;
        TimeValue kept;
        int h, m, s;
    };
    const Case cases[] = {
        {MakeTime(1, 2, 3, 400), MakeTime(1, 2, 3, 400), 1, 2, 3},
        {MakeTime(0, 0, 0, 999), MakeTime(0, 0, 0, 999), 0, 0, 0},
        {1.0, 1.0, 24, 0, 0},
        {1.5, 1.0, 24, 0, 0},
        {-0.1, 0.0, 0, 0, 0},
    };
    CountdownRun run(clock, beeper, view, FullWindowRules, settings);
    for (const Case& c : cases) {
        run.SetDuration(c.duration);
        EXPECT_EQ(run.Duration, c.kept) << c.duration;
        EXPECT_EQ(run.Hours * 10000 + run.Minutes * 100 + run.Seconds,
                  c.h * 10000 + c.m * 100 + c.s)
            << c.duration;
    }
    // The run ends on the millisecond, not on a whole second.
    view.events.clear();
    run.SetDuration(MakeTime(0, 0, 1, 300));
    run.Begin();
    clock.AdvanceMs(1'299);
    run.Tick();
    EXPECT_EQ(view.stops, 0);
    clock.AdvanceMs(1);
    run.Tick();
    EXPECT_EQ(view.stops, 1);
}

}  // namespace
}  // namespace horae
