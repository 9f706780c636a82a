// SPDX-License-Identifier: MIT
#include "countdown_run/countdown_run.h"

#include <algorithm>
#include <cmath>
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

// Which of two turns, a second each, the time since `from` falls in: 0 (the first) or 1.
int Turn(TimeValue from, TimeValue now) {
    return static_cast<int>(std::floor((now - from) * 86'400.0)) % 2 != 0 ? 1 : 0;
}

}  // namespace

CountdownRun::CountdownRun(Clock& clock, Beeper& beeper, CountdownView& view,
                           const RuleTable& rules, const RegionalSettings& settings)
    : clock_(clock), beeper_(beeper), view_(view), rules_(rules), settings_(settings) {}

// The longest duration the lists make otherwise is shorter than the whole day of a bare 24 h.
static_assert(MakeTime(23, 59, 59, 0) < 1.0);

void CountdownRun::SetDuration(int hours, int minutes, int seconds) {
    hours_ = Amount(hours);
    minutes_ = Amount(minutes);
    seconds_ = Amount(seconds);
    // The hours list offers 24; MakeTime refuses it, so a bare 24 h is taken as a whole day.
    if (hours_ == 24 && minutes_ == 0 && seconds_ == 0) {
        duration_ = 1.0;
        return;
    }
    duration_ = MakeTime(hours_, minutes_, seconds_, 0);
}

void CountdownRun::SetDuration(TimeValue duration) {
    duration_ = std::clamp(duration, 0.0, 1.0);
    const auto whole = static_cast<std::int64_t>(duration_ * 86'400.0);
    hours_ = static_cast<std::uint16_t>(whole / 3600);
    minutes_ = static_cast<std::uint16_t>(whole / 60 % 60);
    seconds_ = static_cast<std::uint16_t>(whole % 60);
}

TimeValue CountdownRun::RestartAndShowZero() {
    startTime_ = clock_.Now();
    const TimeValue since = clock_.Now() - startTime_;
    view_.ShowText(DurationText(since, settings_));
    return since;
}

void CountdownRun::ShowZeroTime() { elapsed_ = RestartAndShowZero(); }

void CountdownRun::Begin() {
    RestartAndShowZero();
    tickCount_ = 1;
    running_ = 1;
    announcedMarks_ = 0;
    preparedMarks_ = 0;
    EndPauseAndOvertime();
}

void CountdownRun::Reset() {
    RestartAndShowZero();
    running_ = 0;
    EndPauseAndOvertime();
}

void CountdownRun::EndPauseAndOvertime() {
    if (paused_) view_.ShowPaused(false);
    paused_ = false;
    endedAt_.reset();
}

void CountdownRun::Halt() { running_ = 0; }

void CountdownRun::PrepareForTones() {
    const TimeValue remaining = Remaining();
    // A mark's window is one second long; the lead comes before it.
    constexpr TimeValue ahead = MakeTime(0, 0, kPrepareLeadSeconds + 1, 0);
    const std::size_t marks = rules_.reminderMarks.size();
    for (std::size_t i = 0; i <= marks; ++i) {
        const bool stop = i == marks;  // its beep comes with the view's stop actions
        const TimeValue mark = stop ? 0 : rules_.reminderMarks[i];
        const std::uint32_t bit = std::uint32_t{1} << (i % 32);
        if ((preparedMarks_ & bit) || remaining >= mark + ahead) continue;
        if (!stop && remaining < mark) continue;  // that window has passed
        // Asked at every tick until it is on, so a switch turned on near a mark counts.
        if (!view_.SoundOn()) continue;
        preparedMarks_ |= bit;
        beeper_.Prepare();
    }
}

void CountdownRun::Pause() {
    if (running_ != 1 || paused_) return;
    paused_ = true;
    pausedAt_ = pauseTurnsFrom_ = clock_.Now();
    elapsed_ = pausedAt_ - startTime_;
    view_.ShowPaused(true);
    view_.ShowText(kPausedCaption);
}

void CountdownRun::Resume() {
    if (running_ != 1 || !paused_) return;
    paused_ = false;
    // The time paused is left out of Elapsed from here on.
    startTime_ += clock_.Now() - pausedAt_;
    view_.ShowPaused(false);
    view_.ShowText(DurationText(Remaining(), settings_));
}

void CountdownRun::AddTime(TimeValue delta) {
    if (running_ != 1) return;
    const TimeValue now = clock_.Now();
    const TimeValue elapsed = paused_ ? elapsed_ : now - startTime_;
    duration_ = std::clamp(duration_ + delta, elapsed, elapsed + 1.0);
    const TimeValue remaining = duration_ - elapsed;

    const TimeValue oneSecond = MakeTime(0, 0, 1, 0);
    const std::size_t marks = rules_.reminderMarks.size();
    for (std::size_t i = 0; i < marks; ++i) {
        if (remaining < rules_.reminderMarks[i] + oneSecond) continue;
        const std::uint32_t bit = std::uint32_t{1} << (i % 32);
        announcedMarks_ &= ~bit;
        preparedMarks_ &= ~bit;
    }
    if (remaining >= MakeTime(0, 0, kPrepareLeadSeconds + 1, 0))
        preparedMarks_ &= ~(std::uint32_t{1} << (marks % 32));

    // A paused run shows the new time for a whole turn.
    if (paused_) pauseTurnsFrom_ = now - oneSecond;
    view_.ShowText(DurationText(remaining, settings_));
}

void CountdownRun::ShowPausedTick() {
    if (Turn(pauseTurnsFrom_, clock_.Now()) == 0)
        view_.ShowText(kPausedCaption);
    else
        view_.ShowText(DurationText(Remaining(), settings_));
}

void CountdownRun::ShowOvertimeTick() {
    const TimeValue now = clock_.Now();
    if (Turn(*endedAt_, now) == 0) return view_.ShowOvertime(kStopCaption);
    std::string since = "+";  // appended: GCC 12 sees a false overlap in "+" + text at -O3
    since += DurationText(now - *endedAt_, settings_);
    view_.ShowOvertime(since);
}

void CountdownRun::Tick() {
    if (endedAt_) ShowOvertimeTick();
    if (running_ != 1) return;
    if (paused_) {
        ShowPausedTick();
        return;
    }
    elapsed_ = clock_.Now() - startTime_;
    view_.ShowText(DurationText(Remaining(), settings_));
    if (rules_.baseColor) view_.ShowColor(*rules_.baseColor);
    ++tickCount_;
    PrepareForTones();

    constexpr TimeValue oneSecond = MakeTime(0, 0, 1, 0);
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
        if (Holds(rule, Remaining(), tickCount_)) view_.ShowColor(rule.color);
    }
    if (announce) view_.Announce();
    if (elapsed_ >= duration_) {
        view_.Stopped();
        running_ = 0;
        if (overtime_) endedAt_ = startTime_ + duration_;
    }
}

}  // namespace horae
