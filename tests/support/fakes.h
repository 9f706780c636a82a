#pragma once
// Test doubles for the clock, the beeper and the view.

#include <string>
#include <variant>
#include <vector>

#include "countdown_run/countdown_view.h"
#include "time/clock.h"

namespace horae::testing {

// A clock that stands still until a test (or the fake beeper) moves it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(TimeValue start = 0) : now_(start) {}
    TimeValue Now() override { return now_; }
    void Set(TimeValue now) { now_ = now; }
    void AdvanceMs(double ms) { now_ += ms / kMillisecondsPerDay; }

private:
    TimeValue now_;
};

// Records every beep and, like the real blocking beep, lets the clock run on for its length.
class FakeBeeper final : public Beeper {
public:
    struct Call {
        unsigned frequencyHz, milliseconds;
        bool operator==(const Call&) const = default;
    };
    explicit FakeBeeper(FakeClock* clock = nullptr) : clock_(clock) {}
    void Beep(unsigned frequencyHz, unsigned milliseconds) override {
        calls.push_back({frequencyHz, milliseconds});
        if (clock_) clock_->AdvanceMs(milliseconds);
    }
    std::vector<Call> calls;

private:
    FakeClock* clock_;
};

// Records what a run asks of its view, in order.
class RecordingView : public CountdownView {
public:
    struct Stop {
        bool operator==(const Stop&) const = default;
    };
    using Event = std::variant<std::string, TColor, Stop>;

    void ShowText(const std::string& text) override {
        events.emplace_back(text_ = text);
    }
    void ShowColor(TColor color) override {
        color_ = color;
        events.emplace_back(color);
    }
    bool SoundOn() override { return soundOn; }
    void Stopped() override {
        ++stops;
        events.emplace_back(Stop{});
    }

    const std::string& Text() const { return text_; }
    TColor Color() const { return color_; }

    bool soundOn = false;
    int stops = 0;
    std::vector<Event> events;

private:
    std::string text_;
    TColor color_ = TColor::clAqua;
};

}  // namespace horae::testing
