// SPDX-License-Identifier: MIT
#pragma once
// Test doubles for the clock, the beeper, the view and the desktop.

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/beeper.h"
#include "core/desktop.h"
#include "countdown_run/countdown_view.h"
#include "time/clock.h"

namespace horae::testing {

// A clock that stands still until a test (or the fake beeper) moves it. Passing time (AdvanceMs)
// is kept apart from changes of the reading (Set, JumpMs), so a test can drive a timer by the
// time that really passed while the clock is set back or forward.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(TimeValue start = 0) : base_(start) {}
    TimeValue Now() override {
        ++reads;
        return base_ + offsetMs_ / kMillisecondsPerDay;
    }
    void Set(TimeValue now) {
        base_ = now;
        offsetMs_ = 0;
    }
    void JumpMs(double ms) { offsetMs_ += ms; }
    void AdvanceMs(double ms) {
        offsetMs_ += ms;
        passedMs_ += ms;
    }
    // Milliseconds passed since construction, jumps left out.
    double PassedMs() const { return passedMs_; }

    int reads = 0;

  private:
    // The reading is base + offset in whole milliseconds, so readings at whole milliseconds
    // from a base of 0 equal MakeTime's values exactly.
    TimeValue base_;
    double offsetMs_ = 0;
    double passedMs_ = 0;
};

// Records every beep, runs the probe (if any) while the beep would sound, then, like the real
// blocking beep, lets the clock run on for its length; counts the hints that a tone is near.
class FakeBeeper final : public Beeper {
  public:
    struct Call {
        unsigned frequencyHz, milliseconds;
        bool operator==(const Call&) const = default;
    };
    explicit FakeBeeper(FakeClock* clock = nullptr) : clock_(clock) {}
    void Beep(unsigned frequencyHz, unsigned milliseconds) override {
        calls.push_back({frequencyHz, milliseconds});
        if (probe) probe();
        if (clock_) clock_->AdvanceMs(milliseconds);
    }
    // Counts the hints; they take no time.
    void Prepare() override { ++prepares; }
    std::vector<Call> calls;
    int prepares = 0;
    std::function<void()> probe;  // e.g. to look at the forms as the beep sounds

  private:
    FakeClock* clock_;
};

// Records what a run asks of its view, in order.
class RecordingView : public CountdownView {
  public:
    struct Stop {
        bool operator==(const Stop&) const = default;
    };
    struct Paused {
        bool paused;
        bool operator==(const Paused&) const = default;
    };
    struct Overtime {
        std::string caption;
        bool operator==(const Overtime&) const = default;
    };
    using Event = std::variant<std::string, TColor, Stop, Paused, Overtime>;

    void ShowText(const std::string& text) override { events.emplace_back(text_ = text); }
    void ShowColor(TColor color) override {
        color_ = color;
        events.emplace_back(color);
    }
    bool SoundOn() override {
        ++soundQueries;
        return soundOn;
    }
    void Stopped() override {
        ++stops;
        events.emplace_back(Stop{});
        if (onStopped) onStopped();
    }
    void Announce() override { announcements.push_back(text_); }
    void ShowPaused(bool paused) override { events.emplace_back(Paused{paused}); }
    void ShowOvertime(const std::string& caption) override {
        events.emplace_back(Overtime{caption});
    }

    const std::string& Text() const { return text_; }
    TColor Color() const { return color_; }

    bool soundOn = false;
    int soundQueries = 0;
    int stops = 0;
    std::function<void()> onStopped;  // runs inside Stopped, e.g. to look at the run or beep
    std::vector<Event> events;
    std::vector<std::string> announcements;  // the text shown at each Announce

  private:
    std::string text_;
    TColor color_ = TColor::clAqua;
};

// Records what a program asks of the desktop, in order: "awake" and "sleep" for the screen,
// "notify SUMMARY: BODY" for each notification.
class RecordingDesktop final : public Desktop {
  public:
    void KeepScreenAwake() override { events.emplace_back("awake"); }
    void LetScreenSleep() override { events.emplace_back("sleep"); }
    void Notify(const std::string& summary, const std::string& body) override {
        events.push_back("notify " + summary + ": " + body);
    }
    std::vector<std::string> events;
};

}  // namespace horae::testing
