#include "countdown_run/countdown_run.h"

#include <algorithm>
#include <limits>

#include "time/time_text.h"

namespace horae {

namespace {

// A list index as an amount: no selection (-1) counts as 0.
std::uint16_t Amount(int index) {
    return static_cast<std::uint16_t>(
        std::clamp(index, 0, static_cast<int>(std::numeric_limits<std::uint16_t>::max())));
}

bool Holds(const ColorRule& rule, TimeValue remaining, std::int32_t tickCount) {
    if (rule.low && remaining < *rule.low) return false;
    if (remaining > rule.high) return false;
    const bool odd = tickCount % 2 != 0;
    switch (rule.parity) {
        case Parity::Any:
            return true;
        case Parity::Odd:
            return odd;
        case Parity::Even:
            return !odd;
    }
    return false;
}

}  // namespace

CountdownRun::CountdownRun(Clock& clock, Beeper& beeper, CountdownView& view,
                           const RuleTable& rules)
    : clock_(clock), beeper_(beeper), view_(view), rules_(rules) {}

void CountdownRun::SetDuration(int hours, int minutes, int seconds) {
    Hours = Amount(hours);
    Minutes = Amount(minutes);
    Seconds = Amount(seconds);
    // The hours list offers 24; MakeTime refuses it, so a bare 24 h is taken as a whole day.
    if (Hours == 24 && Minutes == 0 && Seconds == 0) {
        Duration = 1.0;
        return;
    }
    Duration = MakeTime(Hours, Minutes, Seconds, 0);
}

void CountdownRun::ShowZeroTime() {
    StartTime = clock_.Now();
    Elapsed = clock_.Now() - StartTime;
    view_.ShowText(DurationText(Elapsed, CurrentRegionalSettings()));
}

void CountdownRun::Begin() {
    StartTime = clock_.Now();
    view_.ShowText(DurationText(clock_.Now() - StartTime, CurrentRegionalSettings()));
    TickCount = 1;
    Running = 1;
    announcedMarks_ = 0;
}

void CountdownRun::Reset() {
    StartTime = clock_.Now();
    view_.ShowText(DurationText(clock_.Now() - StartTime, CurrentRegionalSettings()));
    Running = 0;
}

void CountdownRun::Tick() {
    if (Running != 1) return;
    Elapsed = clock_.Now() - StartTime;
    view_.ShowText(DurationText(Remaining(), CurrentRegionalSettings()));
    if (rules_.baseColor) view_.ShowColor(*rules_.baseColor);
    ++TickCount;

    const TimeValue oneSecond = MakeTime(0, 0, 1, 0);
    bool announce = false;
    for (std::size_t i = 0; i < rules_.reminderMarks.size(); ++i) {
        const TimeValue mark = rules_.reminderMarks[i];
        const TimeValue remaining = Remaining();
        if (mark <= remaining && remaining < mark + oneSecond) {
            const std::uint32_t bit = std::uint32_t{1} << (i % 32);
            if (!(announcedMarks_ & bit)) announce = true;
            announcedMarks_ |= bit;
            if (view_.SoundOn()) beeper_.Beep(kBeepFrequencyHz, kReminderBeepMs);
        }
    }
    for (const ColorRule& rule : rules_.colorRules) {
        if (Holds(rule, Remaining(), TickCount)) view_.ShowColor(rule.color);
    }
    if (announce) view_.Announce();
    if (Elapsed >= Duration) {
        view_.Stopped();
        Running = 0;
    }
}

}  // namespace horae
