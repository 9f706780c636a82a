// SPDX-License-Identifier: MIT
#include "countdown_run/countdown_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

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
constexpr double kLeadMs = kPrepareLeadSeconds * 1000.0;

double Ms(int h, int m, int s) { return h * 3'600'000.0 + m * 60'000.0 + s * 1000.0; }

// One letter per color, so color sequences read as strings; '-' for no color set.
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
        case TColor::clGreen:
            return 'G';
        case TColor::clSilver:
            return 'S';
        case TColor::clWindowText:
            return 'W';
        case TColor::clBackground:
            return 'B';
    }
    return '?';
}

// What one tick did.
struct TickRecord {
    double remainingMs;  // by the time that passed since Begin
    std::optional<std::string> text;
    std::string colors;  // colors set, in order
    int beeps;
    bool stopped;
    int prepares = 0;  // hints to the beeper that a tone is near

    char LastColor() const { return colors.empty() ? '-' : colors.back(); }
};

// A run driven as the programs drive it: a 200 ms timer that started before the run began. A
// tick falling due while a beep holds the thread is dropped, not made up.
class CountdownRunTest : public ::testing::Test {
  protected:
    // SetDuration and Begin; the timer's next tick comes firstTickMs later.
    void Start(const RuleTable& rules, int h, int m, int s, double firstTickMs) {
        run_.emplace(clock, beeper, view, rules, settings);
        run().SetDuration(h, m, s);
        run().Begin();
        beginMs_ = clock.PassedMs();
        durationMs_ = Ms(h, m, s);
        nextTickMs_ = beginMs_ + firstTickMs;
    }

    CountdownRun& run() { return *run_; }

    double NextRemainingMs() {
        double due = nextTickMs_;
        while (due < clock.PassedMs()) due += kPeriodMs;
        return durationMs_ - (due - beginMs_);
    }

    TickRecord Tick() {
        const double now = clock.PassedMs();
        while (nextTickMs_ < now) nextTickMs_ += kPeriodMs;
        clock.AdvanceMs(nextTickMs_ - now);
        nextTickMs_ += kPeriodMs;

        return RecordTick(durationMs_ - (clock.PassedMs() - beginMs_));
    }

    // The first tick of a run at exactly the given Remaining, to the last bit: the duration
    // lies between remaining and twice it, so the elapsed time that gives it is exact too.
    TickRecord TickAtRemaining(const RuleTable& rules, TimeValue remaining) {
        const int seconds = static_cast<int>(remaining * 86400) + 2;
        clock.Set(0);
        run_.emplace(clock, beeper, view, rules, settings);
        run().SetDuration(seconds / 3600, seconds / 60 % 60, seconds % 60);
        run().Begin();
        clock.Set(run().Duration - remaining);
        return RecordTick(remaining * kMillisecondsPerDay);
    }

    // Runs one tick of the run and records what it did.
    TickRecord RecordTick(double remainingMs) {
        TickRecord record{remainingMs, {}, {}, 0, false};
        const std::size_t firstEvent = view.events.size();
        const std::size_t firstBeep = beeper.calls.size();
        const int firstPrepare = beeper.prepares;
        run().Tick();
        for (std::size_t i = firstEvent; i < view.events.size(); ++i) {
            const auto& event = view.events[i];
            if (auto* text = std::get_if<std::string>(&event)) record.text = *text;
            if (auto* color = std::get_if<TColor>(&event)) record.colors += Letter(*color);
            if (std::holds_alternative<RecordingView::Stop>(event)) record.stopped = true;
        }
        record.beeps = static_cast<int>(beeper.calls.size() - firstBeep);
        record.prepares = beeper.prepares - firstPrepare;
        return record;
    }

    std::vector<TickRecord> TickUntilStopped() {
        std::vector<TickRecord> ticks;
        while (run().Running == 1 && ticks.size() < 500'000) ticks.push_back(Tick());
        return ticks;
    }

    FakeClock clock;
    FakeBeeper beeper{&clock};
    RecordingView view;
    RegionalSettings settings{"h:mm:ss", ":", "AM", "PM"};

  private:
    std::optional<CountdownRun> run_;
    double beginMs_ = 0, durationMs_ = 0, nextTickMs_ = 0;
};

// The state keeps its types and is readable, not assignable, from outside; a run is not copied.
template <class Field, class Type>
constexpr bool kReadOnly =
    std::is_same_v<std::remove_cvref_t<Field>, Type> && !std::is_assignable_v<Field, Type>;
static_assert(kReadOnly<decltype((std::declval<CountdownRun&>().Hours)), std::uint16_t>);
static_assert(kReadOnly<decltype((std::declval<CountdownRun&>().Minutes)), std::uint16_t>);
static_assert(kReadOnly<decltype((std::declval<CountdownRun&>().Seconds)), std::uint16_t>);
static_assert(kReadOnly<decltype((std::declval<CountdownRun&>().Duration)), TimeValue>);
static_assert(kReadOnly<decltype((std::declval<CountdownRun&>().StartTime)), TimeValue>);
static_assert(kReadOnly<decltype((std::declval<CountdownRun&>().Elapsed)), TimeValue>);
static_assert(kReadOnly<decltype((std::declval<CountdownRun&>().TickCount)), std::int32_t>);
static_assert(kReadOnly<decltype((std::declval<CountdownRun&>().Running)), std::int32_t>);
static_assert(!std::is_copy_constructible_v<CountdownRun> &&
              !std::is_move_constructible_v<CountdownRun> &&
              !std::is_copy_assignable_v<CountdownRun>);

const std::vector<int> kAllMarks{300, 180, 60, 15};  // every mark of either table, in seconds

// Beeps of a run counted by the reminder mark whose window (mark <= remaining < mark + 1 s),
// widened by one timer period each side, holds the tick; beeps near no mark count under -1.
std::map<int, int> BeepsByMark(const std::vector<TickRecord>& ticks,
                               const std::vector<int>& marksSeconds) {
    std::map<int, int> counts;
    for (int mark : marksSeconds) counts[mark] = 0;
    for (const TickRecord& tick : ticks) {
        if (tick.beeps == 0) continue;
        int near = -1;
        for (int mark : marksSeconds) {
            if (mark * 1000.0 - kPeriodMs <= tick.remainingMs &&
                tick.remainingMs < mark * 1000.0 + 1000 + kPeriodMs)
                near = mark;
        }
        counts[near] += tick.beeps;
    }
    return counts;
}

TEST_F(CountdownRunTest, BeginShowsTheZeroTimeNotTheDuration) {
    Start(FullWindowRules, 0, 5, 0, 50);
    ASSERT_EQ(view.events.size(), 1u);
    EXPECT_EQ(view.events[0], RecordingView::Event{std::string("0:00:00")});
    EXPECT_EQ(run().TickCount, 1);
    EXPECT_EQ(run().Running, 1);
}

TEST_F(CountdownRunTest, ShowZeroTimeLeavesRunningAlone) {
    for (const bool begun : {false, true}) {
        CountdownRun run(clock, beeper, view, FullWindowRules, settings);
        if (begun) run.Begin();
        ASSERT_EQ(run.Running, begun ? 1 : 0);
        const std::int32_t tickCount = run.TickCount;
        view.events.clear();
        clock.AdvanceMs(1234);
        run.ShowZeroTime();
        EXPECT_EQ(run.StartTime, clock.Now());
        EXPECT_EQ(run.Elapsed, 0);
        EXPECT_EQ(view.events, std::vector<RecordingView::Event>{std::string("0:00:00")});
        EXPECT_EQ(run.Running, begun ? 1 : 0);
        EXPECT_EQ(run.TickCount, tickCount);
    }
}

// A clock that moves on by a fixed step after every reading.
class SteppingClock final : public Clock {
  public:
    explicit SteppingClock(double stepMs) : stepMs_(stepMs) {}
    TimeValue Now() override {
        const TimeValue now = now_;
        now_ += stepMs_ / kMillisecondsPerDay;
        return now;
    }

  private:
    double stepMs_;
    TimeValue now_ = 0;
};

TEST(CountdownRunRestart, BeginResetAndShowZeroTimeShowTheTimeBetweenTwoReadings) {
    // The start is the first reading and the text is written from a second one, so a clock that
    // moves 1.5 s between them shows 0:00:01 rather than a zero taken for granted.
    const struct {
        const char* what;
        void (*act)(CountdownRun&);
    } operations[] = {
        {"Begin", [](CountdownRun& run) { run.Begin(); }},
        {"Reset", [](CountdownRun& run) { run.Reset(); }},
        {"ShowZeroTime", [](CountdownRun& run) { run.ShowZeroTime(); }},
    };
    const RegionalSettings settings{"h:mm:ss", ":", "AM", "PM"};
    for (const auto& operation : operations) {
        SteppingClock clock(1500);
        FakeBeeper beeper;
        RecordingView view;
        CountdownRun run(clock, beeper, view, FullWindowRules, settings);
        operation.act(run);
        EXPECT_EQ(run.StartTime, 0) << operation.what;
        EXPECT_EQ(view.events, std::vector<RecordingView::Event>{std::string("0:00:01")})
            << operation.what;
    }
}

TEST_F(CountdownRunTest, HaltEndsTheTicksWithoutTextOrStopActions) {
    view.soundOn = true;
    Start(FullWindowRules, 0, 5, 0, 50);
    Tick();
    const std::int32_t tickCount = run().TickCount;
    const TimeValue startTime = run().StartTime;
    const std::size_t events = view.events.size();

    run().Halt();
    EXPECT_EQ(run().Running, 0);
    EXPECT_EQ(run().TickCount, tickCount);
    EXPECT_EQ(run().StartTime, startTime);
    EXPECT_EQ(run().Duration, MakeTime(0, 5, 0, 0));
    const TickRecord tick = Tick();
    EXPECT_FALSE(tick.text);
    EXPECT_FALSE(tick.stopped);
    EXPECT_EQ(view.events.size(), events);
    EXPECT_EQ(view.stops, 0);
}

TEST_F(CountdownRunTest, FirstSecondOfAFiveMinuteRun) {
    struct Case {
        double firstTickMs;
        std::vector<std::string> texts;
        std::string colors;
        std::vector<int> beeps;
    };
    const Case cases[] = {
        // The usual case: the clock has moved, 5:00 is already behind, no 5:00 reminder.
        {50,
         {"0:04:59", "0:04:59", "0:04:59", "0:04:59", "0:04:59", "0:04:58"},
         "YRYRYA",
         {0, 0, 0, 0, 0, 0}},
        // The first tick before the clock moved: the full duration and the 5:00 reminder once.
        {0, {"0:05:00", "0:04:59", "0:04:59", "0:04:59", "0:04:59"}, "YRYRY", {1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstTickMs);
        view.soundOn = true;
        Start(FullWindowRules, 0, 5, 0, c.firstTickMs);
        std::vector<std::string> texts;
        std::string colors;
        std::vector<int> beeps;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            const TickRecord tick = Tick();
            texts.push_back(tick.text.value_or("(none)"));
            colors += tick.LastColor();
            beeps.push_back(tick.beeps);
            EXPECT_FALSE(tick.stopped);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(colors, c.colors);
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(CountdownRunTest, TextFollowsTheRegionalSettingsInForce) {
    settings = {"hh:mm:ss", ".", "AM", "PM"};
    Start(FullWindowRules, 0, 5, 0, 50);
    EXPECT_EQ(Tick().text, "00.04.59");
    // A remaining time is a span, not a time of day: no 12-hour clock, no marker.
    settings = {"h:mm:ss AMPM", ":", "AM", "PM"};
    EXPECT_EQ(Tick().text, "0:04:59");
    settings = {"AMPM hh:mm:ss", ":", "AM", "PM"};
    EXPECT_EQ(Tick().text, "00:04:59");
}

// A reminder window is announced once, at its first tick, sound on or off; ordinary ticks and
// the other ticks of a window announce nothing.
TEST_F(CountdownRunTest, AnnouncesEachReminderWindowOnce) {
    struct Case {
        const char* name;
        const RuleTable* rules;
        int minutes;
        bool sound;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"full window, 6 min",
         &FullWindowRules,
         6,
         false,
         {"0:05:00", "0:03:00", "0:01:00", "0:00:15"}},
        {"full window, sound on",
         &FullWindowRules,
         6,
         true,
         {"0:05:00", "0:03:00", "0:01:00", "0:00:15"}},
        {"full window, 5 min never reaches 5:00",
         &FullWindowRules,
         5,
         false,
         {"0:03:00", "0:01:00", "0:00:15"}},
        {"strip, 4 min", &StripRules, 4, false, {"0:03:00", "0:01:00", "0:00:15"}},
    };
    for (const Case& c : cases) {
        view.announcements.clear();
        view.soundOn = c.sound;
        Start(*c.rules, 0, c.minutes, 0, 50);
        TickUntilStopped();
        EXPECT_EQ(view.announcements, c.expected) << c.name;
    }
    // The same run begun again announces its windows again.
    view.announcements.clear();
    run().SetDuration(0, 1, 10);
    run().Begin();
    TickUntilStopped();
    EXPECT_EQ(view.announcements.size(), 2u) << "1:00 and 0:15";
}

TEST_F(CountdownRunTest, AboutFiveBeepsPerReminderWindow) {
    struct Case {
        const char* name;
        const RuleTable* rules;
        int minutes;
        std::map<int, int> expected;  // beeps per mark
    };
    // A run shorter than a mark never sounds that mark.
    const Case cases[] = {
        {"full window, 6 min", &FullWindowRules, 6, {{300, 5}, {180, 5}, {60, 5}, {15, 5}}},
        {"full window, 5 min", &FullWindowRules, 5, {{300, 0}, {180, 5}, {60, 5}, {15, 5}}},
        {"strip, 6 min", &StripRules, 6, {{300, 0}, {180, 5}, {60, 5}, {15, 5}}},
        {"full window, 2 min", &FullWindowRules, 2, {{300, 0}, {180, 0}, {60, 5}, {15, 5}}},
    };
    for (const Case& c : cases) {
        for (double firstTickMs : {1.0, 50.0, 100.0, 199.0}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", first tick " << firstTickMs << " ms");
            view.soundOn = true;
            beeper.calls.clear();
            Start(*c.rules, 0, c.minutes, 0, firstTickMs);
            const auto ticks = TickUntilStopped();
            EXPECT_EQ(BeepsByMark(ticks, kAllMarks), c.expected);
            for (const auto& call : beeper.calls)
                EXPECT_EQ(call, (FakeBeeper::Call{kBeepFrequencyHz, kReminderBeepMs}));
        }
    }
}

TEST_F(CountdownRunTest, TicksOnTheWindowEdgesGiveFourToSixBeeps) {
    // Ticks at whole multiples of 200 ms from Begin land on the windows' edges, where the
    // floating-point difference decides whether an edge tick is inside.
    view.soundOn = true;
    Start(FullWindowRules, 0, 6, 0, 0);
    const auto counts = BeepsByMark(TickUntilStopped(), kAllMarks);
    EXPECT_EQ(counts.count(-1), 0u);
    for (const auto& [mark, beeps] : counts) {
        SCOPED_TRACE(mark);
        EXPECT_GE(beeps, 4);
        EXPECT_LE(beeps, 6);
    }
}

TEST_F(CountdownRunTest, ZeroDurationStopsAtTheFirstTickAfterTheColorRules) {
    struct Case {
        const RuleTable* rules;
        std::vector<RecordingView::Event> tickEvents;
    };
    using E = RecordingView::Event;
    const Case cases[] = {
        // Rule 4: TickCount is 2, even, so red.
        {&FullWindowRules,
         {E{std::string("0:00:00")}, E{TColor::clAqua}, E{TColor::clRed},
          E{RecordingView::Stop{}}}},
        {&StripRules,
         {E{std::string("0:00:00")}, E{TColor::clLime}, E{TColor::clYellow}, E{TColor::clRed},
          E{RecordingView::Stop{}}}},
    };
    for (const Case& c : cases) {
        for (double firstTickMs : {0.0, 50.0}) {
            SCOPED_TRACE(firstTickMs);
            view.events.clear();
            view.stops = 0;
            view.soundOn = true;
            Start(*c.rules, -1, 0, 0, firstTickMs);
            view.events.clear();
            std::optional<std::int32_t> runningAtStop;
            view.onStopped = [&] { runningAtStop = run().Running; };
            const TickRecord tick = Tick();
            EXPECT_EQ(runningAtStop, 1);  // Running drops only after the stop actions
            EXPECT_EQ(view.events, c.tickEvents);
            EXPECT_EQ(tick.beeps, 0);
            EXPECT_EQ(run().Running, 0);
            EXPECT_EQ(run().TickCount, 2);
            EXPECT_EQ(view.stops, 1);
            const TickRecord idle = Tick();
            EXPECT_FALSE(idle.text);
            EXPECT_EQ(idle.colors, "");
            EXPECT_EQ(view.stops, 1);
        }
    }
}

TEST_F(CountdownRunTest, FirstTickColor) {
    // TickCount is 2 at the first tick: yellow under the flashes around 5:00, 3:00 and 1:00,
    // red in the last stretch, where the parity runs the other way.
    struct Case {
        const RuleTable* rules;
        int minutes, seconds;
        char color;
    };
    const Case cases[] = {
        {&FullWindowRules, 5, 0, 'Y'}, {&FullWindowRules, 3, 0, 'Y'},
        {&FullWindowRules, 1, 0, 'Y'}, {&FullWindowRules, 0, 10, 'R'},
        {&FullWindowRules, 4, 0, 'A'}, {&StripRules, 4, 0, '-'},
        {&StripRules, 2, 0, 'L'},      {&StripRules, 1, 5, 'L'},
        {&StripRules, 0, 59, 'Y'},     {&StripRules, 0, 10, 'R'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.rules == &StripRules ? "strip " : "full window ")
                                          << c.minutes << " min " << c.seconds << " s");
        Start(*c.rules, 0, c.minutes, c.seconds, 50);
        EXPECT_EQ(Tick().LastColor(), c.color);
    }
}

TimeValue MinSec(std::uint16_t minutes, std::uint16_t seconds) {
    return MakeTime(0, minutes, seconds, 0);
}
TimeValue Below(TimeValue t) { return std::nextafter(t, -1.0); }
TimeValue Above(TimeValue t) { return std::nextafter(t, 2.0); }

TEST_F(CountdownRunTest, ReminderWindowIsMarkUpToButNotIncludingMarkPlusOneSecond) {
    const TimeValue oneSecond = MinSec(0, 1);
    const struct {
        const RuleTable* rules;
        std::vector<std::uint16_t> marks;  // seconds
    } cases[] = {{&FullWindowRules, {300, 180, 60, 15}}, {&StripRules, {180, 60, 15}}};
    for (const auto& c : cases) {
        for (const std::uint16_t markSeconds : c.marks) {
            const TimeValue mark =
                MinSec(static_cast<std::uint16_t>(markSeconds / 60), markSeconds % 60);
            const struct {
                TimeValue remaining;
                int beeps;
            } edges[] = {
                {Below(mark), 0}, {mark, 1}, {Below(mark + oneSecond), 1}, {mark + oneSecond, 0}};
            for (std::size_t i = 0; i < std::size(edges); ++i) {
                SCOPED_TRACE(::testing::Message()
                             << (c.rules == &StripRules ? "strip" : "full window") << ", mark "
                             << markSeconds << " s, edge " << i);
                view.soundOn = true;
                const TickRecord tick = TickAtRemaining(*c.rules, edges[i].remaining);
                ASSERT_EQ(run().Remaining(), edges[i].remaining);
                EXPECT_EQ(tick.beeps, edges[i].beeps);
            }
        }
    }
}

TEST_F(CountdownRunTest, ColorRulesHoldOnTheirBoundsAndNotOneStepOutside) {
    // The first tick has TickCount 2 (even); every color set in the tick, in order.
    const struct {
        const RuleTable* rules;
        TimeValue remaining;
        const char* colors;
    } cases[] = {
        {&FullWindowRules, MinSec(5, 1), "AY"},  {&FullWindowRules, Above(MinSec(5, 1)), "A"},
        {&FullWindowRules, MinSec(4, 59), "AY"}, {&FullWindowRules, Below(MinSec(4, 59)), "A"},
        {&FullWindowRules, MinSec(3, 1), "AY"},  {&FullWindowRules, Above(MinSec(3, 1)), "A"},
        {&FullWindowRules, MinSec(2, 59), "AY"}, {&FullWindowRules, Below(MinSec(2, 59)), "A"},
        {&FullWindowRules, MinSec(1, 1), "AY"},  {&FullWindowRules, Above(MinSec(1, 1)), "A"},
        {&FullWindowRules, MinSec(0, 59), "AY"}, {&FullWindowRules, Below(MinSec(0, 59)), "A"},
        {&FullWindowRules, MinSec(0, 16), "AR"}, {&FullWindowRules, Above(MinSec(0, 16)), "A"},
        {&StripRules, MinSec(3, 0), "L"},        {&StripRules, Above(MinSec(3, 0)), ""},
        {&StripRules, MinSec(1, 0), "LY"},       {&StripRules, Above(MinSec(1, 0)), "L"},
        {&StripRules, MinSec(0, 15), "LYR"},     {&StripRules, Above(MinSec(0, 15)), "LY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.rules == &StripRules ? "strip" : "full window") << " at "
                     << std::setprecision(17) << c.remaining * 86400 << " s");
        const TickRecord tick = TickAtRemaining(*c.rules, c.remaining);
        ASSERT_EQ(run().Remaining(), c.remaining);
        EXPECT_EQ(tick.colors, c.colors);
    }
}

TEST_F(CountdownRunTest, FullWindowFlashesForTwoSecondsAroundFiveThreeAndOneMinute) {
    // A 6 min run with ticks 50 ms off the whole seconds; the colors of the 15 ticks from
    // mark + 1.35 s down to mark - 1.45 s: rules 1 to 3 hold from mark + 1 s to mark - 1 s.
    Start(FullWindowRules, 0, 6, 0, 50);
    std::map<int, std::string> colors{{300, ""}, {180, ""}, {60, ""}};
    for (const TickRecord& tick : TickUntilStopped()) {
        for (auto& [mark, seen] : colors) {
            if (tick.remainingMs <= mark * 1000 + 1350 && tick.remainingMs >= mark * 1000 - 1450)
                seen += tick.LastColor();
        }
    }
    for (const auto& [mark, seen] : colors) EXPECT_EQ(seen, "AARYRYRYRYRYAAA") << mark;
}

TEST_F(CountdownRunTest, LastStretch) {
    // A 20 s run, ticks 100 ms off the whole seconds; the last stretch is 0:16 in the full
    // window and 0:15 in the strip, flashing red on even TickCount and yellow on odd.
    struct Case {
        const RuleTable* rules;
        std::string colors;  // at 16.1, 15.9, 15.7, 15.1, 14.9, 14.7 and 14.5 s remaining
    };
    const Case cases[] = {
        {&FullWindowRules, "ARYRYRY"},
        {&StripRules, "YYYYYRY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colors);
        Start(*c.rules, 0, 0, 20, 100);
        std::string colors;
        for (const TickRecord& tick : TickUntilStopped()) {
            for (double at : {16100.0, 15900.0, 15700.0, 15100.0, 14900.0, 14700.0, 14500.0})
                if (tick.remainingMs == at) colors += tick.LastColor();
        }
        EXPECT_EQ(colors, c.colors);
    }
}

TEST_F(CountdownRunTest, TenSecondFullWindowRunFlashesFromFirstTickToTheEnd) {
    Start(FullWindowRules, 0, 0, 10, 50);
    const auto ticks = TickUntilStopped();
    ASSERT_EQ(ticks.size(), 51u);  // 9.95 s down to -0.05 s
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ticks[i].LastColor(), i % 2 == 0 ? 'R' : 'Y');
        EXPECT_EQ(ticks[i].stopped, i + 1 == ticks.size());
    }
}

TEST_F(CountdownRunTest, StripColorNeverReturns) {
    Start(StripRules, 0, 3, 30, 50);
    const auto ticks = TickUntilStopped();
    std::string lastColors;  // the color each tick leaves, consecutive repeats folded
    for (const TickRecord& tick : ticks) {
        if (tick.remainingMs > 180'000) {
            EXPECT_EQ(tick.colors, "") << tick.remainingMs;
            continue;
        }
        ASSERT_NE(tick.LastColor(), '-') << tick.remainingMs;
        if (lastColors.empty() || lastColors.back() != tick.LastColor())
            lastColors += tick.LastColor();
    }
    ASSERT_GT(lastColors.size(), 3u);
    EXPECT_EQ(lastColors.substr(0, 3), "LYR");
    EXPECT_EQ(lastColors.find_first_not_of("RY", 2), std::string::npos) << lastColors;

    // A new Begin sets no color either: the strip keeps what it last had.
    view.events.clear();
    Start(StripRules, 0, 5, 0, 50);
    EXPECT_EQ(Tick().colors, "");
    for (const auto& event : view.events) EXPECT_FALSE(std::holds_alternative<TColor>(event));
}

TEST_F(CountdownRunTest, ResetShowsTheZeroTimeAndIdles) {
    view.soundOn = true;
    Start(FullWindowRules, 0, 5, 0, 50);
    for (int i = 0; i < 10; ++i) Tick();
    const TimeValue duration = run().Duration;
    const std::int32_t tickCount = run().TickCount;
    const char lastColor = Letter(view.Color());

    view.events.clear();
    clock.AdvanceMs(30);
    const int reads = clock.reads;
    const TimeValue now = clock.Now();
    run().Reset();
    EXPECT_EQ(clock.reads - reads, 3);  // ours, and the two of Reset
    EXPECT_EQ(run().StartTime, now);
    EXPECT_EQ(view.events, std::vector<RecordingView::Event>{std::string("0:00:00")});
    EXPECT_EQ(run().Running, 0);
    EXPECT_EQ(run().TickCount, tickCount);
    EXPECT_EQ(run().Duration, duration);
    EXPECT_EQ(run().Hours, 0);
    EXPECT_EQ(run().Minutes, 5);
    EXPECT_EQ(run().Seconds, 0);

    for (int i = 0; i < 5; ++i) {
        const TickRecord tick = Tick();
        EXPECT_FALSE(tick.text);
        EXPECT_EQ(tick.colors, "");
        EXPECT_EQ(tick.beeps, 0);
    }
    EXPECT_EQ(Letter(view.Color()), lastColor);
    EXPECT_EQ(view.events.size(), 1u);

    run().Begin();
    EXPECT_EQ(run().TickCount, 1);
    EXPECT_EQ(run().Running, 1);
}

TEST_F(CountdownRunTest, SetDuration) {
    struct Case {
        int h, m, s;
        TimeValue duration;
    };
    const Case cases[] = {
        {0, 5, 0, MakeTime(0, 5, 0, 0)},
        {-1, -1, -1, 0},
        {-1, 2, -1, MakeTime(0, 2, 0, 0)},
        {1, 30, 15, MakeTime(1, 30, 15, 0)},
        {23, 59, 59, MakeTime(23, 59, 59, 0)},
        {24, 0, 0, 1.0},  // a whole day, though MakeTime refuses 24 h
        {24, -1, -1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.h << " " << c.m << " " << c.s);
        CountdownRun run(clock, beeper, view, FullWindowRules, settings);
        run.SetDuration(c.h, c.m, c.s);
        EXPECT_EQ(run.Hours, c.h < 0 ? 0 : c.h);
        EXPECT_EQ(run.Minutes, c.m < 0 ? 0 : c.m);
        EXPECT_EQ(run.Seconds, c.s < 0 ? 0 : c.s);
        EXPECT_EQ(run.Duration, c.duration);
    }
}

TEST_F(CountdownRunTest, FailedSetDurationStoresTheAmountsAndKeepsTheDuration) {
    struct Case {
        int h, m, s;
    };
    for (const Case& c : {Case{24, 0, 1}, Case{24, 1, 0}, Case{24, 59, 59}}) {
        SCOPED_TRACE(::testing::Message() << c.h << " " << c.m << " " << c.s);
        CountdownRun run(clock, beeper, view, FullWindowRules, settings);
        run.SetDuration(0, 5, 0);
        try {
            run.SetDuration(c.h, c.m, c.s);
            ADD_FAILURE() << "no EConvertError";
        } catch (const EConvertError& error) {
            EXPECT_STREQ(error.what(), "Invalid argument to time encode");
        }
        EXPECT_EQ(run.Hours, c.h);
        EXPECT_EQ(run.Minutes, c.m);
        EXPECT_EQ(run.Seconds, c.s);
        EXPECT_EQ(run.Duration, MakeTime(0, 5, 0, 0));
        EXPECT_EQ(run.Running, 0);
    }
}

TEST_F(CountdownRunTest, WholeDayRun) {
    struct Case {
        double firstTickMs;
        const char* firstText;
    };
    // Only the time of day is written: a whole day shows as 0:00:00.
    for (const Case& c : {Case{0, "0:00:00"}, Case{50, "23:59:59"}}) {
        SCOPED_TRACE(c.firstText);
        Start(FullWindowRules, 24, 0, 0, c.firstTickMs);
        EXPECT_EQ(run().Duration, 1.0);
        const TickRecord first = Tick();
        EXPECT_EQ(first.text, c.firstText);
        EXPECT_EQ(first.colors, "A");
        EXPECT_FALSE(first.stopped);
    }

    // Skip ahead to the last 20 s (the ticks passed over are dropped) and run to the end.
    view.soundOn = true;
    Start(FullWindowRules, 24, 0, 0, 50);
    clock.AdvanceMs(Ms(23, 59, 40));
    const auto ticks = TickUntilStopped();
    EXPECT_EQ(ticks.front().text, "0:00:19");
    EXPECT_EQ(BeepsByMark(ticks, {15}), (std::map<int, int>{{15, 5}}));
    EXPECT_TRUE(ticks.back().stopped);
    EXPECT_LE(ticks.back().remainingMs, 0);
    EXPECT_GT(ticks.back().remainingMs, -kPeriodMs);
}

TEST_F(CountdownRunTest, SoundSwitchIsReadWhenABeepIsDue) {
    // Off at Begin; on for the last three ticks of the 3:00 window; off through 1:00; on at 0:15.
    Start(FullWindowRules, 0, 4, 0, 50);
    std::vector<TickRecord> ticks;
    std::vector<int> queriesAt;  // per tick
    while (run().Running == 1) {
        const double remaining = NextRemainingMs();
        view.soundOn = (remaining >= 15'000 && remaining < 20'000) ||
                       (remaining >= 180'000 && remaining < 180'600);
        const int queries = view.soundQueries;
        ticks.push_back(Tick());
        queriesAt.push_back(view.soundQueries - queries);
    }
    EXPECT_EQ(BeepsByMark(ticks, kAllMarks),
              (std::map<int, int>{{300, 0}, {180, 3}, {60, 0}, {15, 5}}));
    // Asked only where a reminder is due or its tone is near (the lead before a window, and
    // before the stop), never latched: no tick far from a mark asks.
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (queriesAt[i] == 0) continue;
        const double remaining = ticks[i].remainingMs;
        bool near = remaining < kLeadMs + 1000;
        for (const int mark : kAllMarks)
            near =
                near || (mark * 1000.0 <= remaining && remaining < mark * 1000.0 + 1000 + kLeadMs);
        EXPECT_TRUE(near) << "asked at " << remaining << " ms remaining";
    }
}

// The hint comes at the first tick within the lead of a reminder window or of the stop, once for
// each, and only while sound is on.
TEST_F(CountdownRunTest, BeeperPreparedWithinTheLeadOfEachToneWhileSoundIsOn) {
    const TimeValue lead = MinSec(0, kPrepareLeadSeconds + 1);  // before the mark's last second
    const struct {
        const RuleTable* rules;
        TimeValue remaining;
        bool soundOn;
        int prepares;
    } ticks[] = {
        {&FullWindowRules, MinSec(5, 0) + lead, true, 0},
        {&FullWindowRules, Below(MinSec(5, 0) + lead), true, 1},
        {&FullWindowRules, MinSec(5, 0), true, 1},         // a run that starts in the window
        {&FullWindowRules, Below(MinSec(5, 0)), true, 0},  // the window has passed
        {&FullWindowRules, MinSec(2, 0), true, 0},
        {&FullWindowRules, Below(MinSec(0, 15) + lead), true, 1},
        {&FullWindowRules, Below(MinSec(0, 15) + lead), false, 0},
        {&FullWindowRules, Below(MinSec(0, 15)), true, 0},
        {&FullWindowRules, lead, true, 0},
        {&FullWindowRules, Below(lead), true, 1},  // the stop
        {&FullWindowRules, Below(lead), false, 0},
        {&FullWindowRules, 0, true, 1},                      // a run that stops at its first tick
        {&StripRules, Below(MinSec(5, 0) + lead), true, 0},  // no 5:00 mark
        {&StripRules, Below(MinSec(3, 0) + lead), true, 1},
        {&StripRules, Below(MinSec(0, 15)), true, 0},
    };
    for (const auto& t : ticks) {
        SCOPED_TRACE(::testing::Message()
                     << (t.rules == &StripRules ? "strip" : "full window") << ", "
                     << t.remaining * 86400 << " s remaining, sound " << t.soundOn);
        view.soundOn = t.soundOn;
        EXPECT_EQ(TickAtRemaining(*t.rules, t.remaining).prepares, t.prepares);
    }
}

TEST_F(CountdownRunTest, BeeperPreparedOncePerToneAndWhenSoundIsTurnedOn) {
    const double leadMs = kLeadMs + 1000;
    const struct {
        const char* what;
        double soundOnBelowMs;         // remaining time from which sound is on
        std::vector<double> expected;  // per hint: the remaining time it comes just below
    } cases[] = {
        {"on throughout", 1e9, {180'000 + leadMs, 60'000 + leadMs, 15'000 + leadMs, leadMs}},
        {"turned on at 0:17", 17'000, {17'000, leadMs}},
        {"off throughout", -1e9, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(FullWindowRules, 0, 4, 0, 50);
        std::vector<double> prepared;
        while (run().Running == 1) {
            view.soundOn = NextRemainingMs() < c.soundOnBelowMs;
            const TickRecord tick = Tick();
            for (int i = 0; i < tick.prepares; ++i) prepared.push_back(tick.remainingMs);
        }
        ASSERT_EQ(prepared.size(), c.expected.size());
        for (std::size_t i = 0; i < prepared.size(); ++i) {
            EXPECT_LT(prepared[i], c.expected[i]);
            EXPECT_GE(prepared[i], c.expected[i] - kPeriodMs);
        }
    }
}

TEST_F(CountdownRunTest, RunMeasuresOnlyAgainstItsClock) {
    // The fake reading is nowhere near the wall clock's day number, so a run that read the
    // wall clock anywhere would show it in StartTime, Elapsed or the text.
    clock.Set(0.75);
    CountdownRun run(clock, beeper, view, FullWindowRules, settings);
    run.SetDuration(0, 5, 0);
    EXPECT_EQ(clock.reads, 0);
    run.Begin();
    EXPECT_EQ(clock.reads, 2);
    EXPECT_EQ(run.StartTime, 0.75);

    clock.AdvanceMs(1500);
    const TimeValue reading = clock.Now();
    const int reads = clock.reads;
    run.Tick();
    EXPECT_EQ(clock.reads - reads, 1);  // once per tick
    EXPECT_EQ(run.Elapsed, reading - 0.75);
    EXPECT_EQ(view.Text(), "0:04:58");

    run.Reset();
    EXPECT_EQ(clock.reads - reads, 3);
    run.Tick();
    EXPECT_EQ(clock.reads - reads, 3);  // an idle tick reads nothing
}

TEST_F(CountdownRunTest, RunFollowsJumpsOfItsClock) {
    // Why the programs give the run a clock that does not jump with the wall clock: whatever
    // the run's clock does, Remaining follows.
    Start(FullWindowRules, 0, 10, 0, 50);
    for (int i = 0; i < 5; ++i) Tick();
    clock.JumpMs(-Ms(1, 0, 0));
    TickRecord tick = Tick();
    EXPECT_EQ(tick.text, "1:09:58");
    EXPECT_DOUBLE_EQ(run().Remaining() * kMillisecondsPerDay, tick.remainingMs + Ms(1, 0, 0));
    EXPECT_EQ(run().Running, 1);

    clock.JumpMs(Ms(1, 10, 0));
    tick = Tick();
    EXPECT_TRUE(tick.stopped);
    EXPECT_EQ(run().Running, 0);
}

}  // namespace
}  // namespace horae
