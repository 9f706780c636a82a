#pragma once
// One countdown run: its state, how it begins and is reset, and the steps of one tick.

#include <cstdint>

#include "countdown_run/countdown_view.h"
#include "countdown_run/rules.h"
#include "time/clock.h"
#include "time/time_value.h"

namespace horae {

inline constexpr unsigned kBeepFrequencyHz = 840;
inline constexpr unsigned kReminderBeepMs = 100;
inline constexpr unsigned kStopBeepMs = 500;

class CountdownRun {
  public:
    // The clock is a RunClock in the programs; the run measures durations, not wall time.
    CountdownRun(Clock& clock, Beeper& beeper, CountdownView& view, const RuleTable& rules);

    // The three list selections (an index, or -1 for none, which counts as 0). Stores the
    // amounts first; throws EConvertError when they make no time, leaving Duration as it was.
    // 24 h 0 min 0 s is a whole day.
    void SetDuration(int hours, int minutes, int seconds);
    // StartTime := now, Elapsed := now - StartTime, its text shown; Running is left alone.
    void ShowZeroTime();
    void Begin();
    void Reset();
    void Tick();

    TimeValue Remaining() const { return Duration - Elapsed; }

    std::uint16_t Hours = 0, Minutes = 0, Seconds = 0;
    TimeValue Duration = 0;
    TimeValue StartTime = 0;
    TimeValue Elapsed = 0;
    std::int32_t TickCount = 0;
    std::int32_t Running = 0;

  private:
    Clock& clock_;
    // One bit per reminder mark announced in this run, so a window is announced once.
    std::uint32_t announcedMarks_ = 0;
    Beeper& beeper_;
    CountdownView& view_;
    const RuleTable& rules_;
};

}  // namespace horae
