// SPDX-License-Identifier: MIT
#pragma once
// One countdown run: its state, how it begins and is reset, and the steps of one tick.

#include <cstdint>
#include <optional>

#include "core/beeper.h"
#include "countdown_run/countdown_view.h"
#include "countdown_run/rules.h"
#include "time/clock.h"
#include "time/regional_settings.h"
#include "time/time_value.h"

namespace horae {

inline constexpr unsigned kBeepFrequencyHz = 840;
inline constexpr unsigned kReminderBeepMs = 100;
inline constexpr unsigned kStopBeepMs = 500;
// How long before a reminder window or the stop the beeper is told that a tone is near: time
// for it to get ready on a busy machine.
inline constexpr int kPrepareLeadSeconds = 5;
// What a paused run shows by turns with its remaining time, and a run counting past its end
// with the time since then.
inline constexpr const char* kPausedCaption = "PAUSED";
inline constexpr const char* kStopCaption = "STOP";

// The state is read from outside through the public const references and changed only by the
// run's own operations.
class CountdownRun {
  public:
    // The clock is a RunClock in the programs; the run measures durations, not wall time. Every
    // text is written with `settings` as they are at that moment.
    CountdownRun(Clock& clock, Beeper& beeper, CountdownView& view, const RuleTable& rules,
                 const RegionalSettings& settings);
    // The public references point into this object: a copy would read another run's state.
    CountdownRun(const CountdownRun&) = delete;
    CountdownRun& operator=(const CountdownRun&) = delete;

    // The three list selections (an index, or -1 for none, which counts as 0). Stores the
    // amounts first; throws EConvertError when they make no time, leaving Duration as it was.
    // 24 h 0 min 0 s is a whole day.
    void SetDuration(int hours, int minutes, int seconds);
    // A duration the lists need not hold (the wait until a time of day, to the millisecond),
    // from 0 to a day; Hours, Minutes and Seconds take its whole seconds.
    void SetDuration(TimeValue duration);
    // Whether the runs count past their end: after the stop each tick shows by turns "STOP" and
    // the time since the end (ShowOvertime), a second each, until the next Begin or Reset.
    void SetOvertime(bool on) { overtime_ = on; }
    // StartTime := now, Elapsed := now - StartTime, its text shown; Running is left alone.
    void ShowZeroTime();
    void Begin();
    void Reset();
    // Running := 0 and nothing else: no text, no stop actions.
    void Halt();
    void Tick();

    // During a run: the remaining time holds and no reminder, color step or stop happens; each
    // tick shows by turns "PAUSED" and the remaining time, a second each, "PAUSED" first.
    // Nothing when there is no run or it is paused already.
    void Pause();
    // A paused run goes on from the time it held, at once.
    void Resume();
    bool Paused() const { return paused_; }
    // During a run, paused or not: delta added to the remaining time, which stays between 0 and
    // a day; reminder windows that lie ahead again are reminded of again. The new remaining
    // time is shown at once. Nothing when there is no run.
    void AddTime(TimeValue delta);

    TimeValue Remaining() const { return duration_ - elapsed_; }

  private:
    std::uint16_t hours_ = 0, minutes_ = 0, seconds_ = 0;
    TimeValue duration_ = 0;
    TimeValue startTime_ = 0;
    TimeValue elapsed_ = 0;
    std::int32_t tickCount_ = 0;
    std::int32_t running_ = 0;

  public:
    const std::uint16_t& Hours = hours_;
    const std::uint16_t& Minutes = minutes_;
    const std::uint16_t& Seconds = seconds_;
    const TimeValue& Duration = duration_;
    const TimeValue& StartTime = startTime_;
    const TimeValue& Elapsed = elapsed_;
    const std::int32_t& TickCount = tickCount_;
    const std::int32_t& Running = running_;

  private:
    // StartTime := now, then the time since, read from the clock again, shown and returned: the
    // zero time, unless the clock moved between the two readings.
    TimeValue RestartAndShowZero();
    // Tells the beeper, once per reminder mark and once for the stop, when its tone is near.
    void PrepareForTones();
    // A new run or a reset ends a pause (its look too) and the count past the end.
    void EndPauseAndOvertime();
    void ShowPausedTick();
    void ShowOvertimeTick();

    Clock& clock_;
    // One bit per reminder mark announced in this run, so a window is announced once.
    std::uint32_t announcedMarks_ = 0;
    // One bit per reminder mark, and the next for the stop, whose tone the beeper was told of.
    std::uint32_t preparedMarks_ = 0;
    bool overtime_ = false;
    bool paused_ = false;
    TimeValue pausedAt_ = 0;
    // Where a paused run's turns of "PAUSED" and the remaining time are counted from.
    TimeValue pauseTurnsFrom_ = 0;
    // Set from the stop on while a run counts past its end: the moment it ended.
    std::optional<TimeValue> endedAt_;
    Beeper& beeper_;
    CountdownView& view_;
    const RuleTable& rules_;
    const RegionalSettings& settings_;
};

}  // namespace horae
