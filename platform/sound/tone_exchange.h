// SPDX-License-Identifier: MIT
#pragma once
// What the beeper's caller and its sound thread share: the latest tone asked for and where it
// stands, the hints that a tone is near, and the tones the caller gave up on. Either side may
// outlive the other; every member is used under `mutex`.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/sound/stream_identity.h"

namespace horae::platform {

// Where the latest tone asked for stands.
enum class Phase {
    Queued,   // waiting for the sound thread to send it
    Playing,  // sent to a server that had answered the tone before
    Over,     // played to the end, cut off by a lost server, or silent for want of one
    Dropped,  // the caller stopped waiting for it to be sent
    Overdue,  // the caller stopped waiting for it to end
};

// The latest request as the sound thread reads it.
struct ToneRequest {
    std::uint64_t id = 0;  // of the latest tone asked for
    unsigned frequencyHz = 0, milliseconds = 0;
    Phase phase = Phase::Over;
    // The latest tones the caller gave up on, kept apart from `id` so that the sound thread
    // learns of them even when it looks only after later tones were asked for.
    std::uint64_t droppedId = 0, overdueId = 0;
    std::uint64_t hints = 0;  // counts the hints that a tone is near
};

struct ToneExchange {
    using Clock = std::chrono::steady_clock;

    std::mutex mutex;
    std::condition_variable changed;
    ToneRequest request;
    bool stop = false;      // the beeper is going away
    bool silent = false;    // the sound library could not be loaded
    bool finished = false;  // the sound thread has ended
    // Set before the sound thread starts.
    std::string library;
    StreamIdentity identity;
    // Told, on the sound thread, whether the server answers, each time that changes.
    std::function<void(bool)> onAnswer;
    // The sound thread's wake-up, from when its loop exists until it has seen `stop`.
    std::function<void()> wake;
    std::thread thread;  // started by the first hint or tone

    // The caller's side, each under the lock it is given.
    std::uint64_t Ask(unsigned frequencyHz, unsigned milliseconds);
    // Waits until the latest tone has left `phase` or `deadline` has passed; false then.
    bool WaitOut(std::unique_lock<std::mutex>& lock, Phase phase, Clock::time_point deadline);
    // The caller stops waiting for the latest tone: Dropped or Overdue.
    void GiveUp(Phase why);
    void Hint();

    // The sound thread's side, each taking the lock itself.
    ToneRequest Latest();
    // Moves tone `id` from phase `from` (any unfinished one when unset) to `to`; false when it is
    // no longer the latest or stands elsewhere.
    bool Move(std::uint64_t id, std::optional<Phase> from, Phase to);
};

}  // namespace horae::platform
