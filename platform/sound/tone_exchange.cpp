// SPDX-License-Identifier: MIT
#include "platform/sound/tone_exchange.h"

namespace horae::platform {

// Fields are set one by one, so droppedId, overdueId and hints survive a new tone. Ids count up
// from 1, as the stored one starts at 0.
std::uint64_t ToneExchange::Ask(unsigned frequencyHz, unsigned milliseconds) {
    request.id += 1;
    request.frequencyHz = frequencyHz;
    request.milliseconds = milliseconds;
    request.phase = Phase::Queued;
    if (wake) wake();
    return request.id;
}

bool ToneExchange::WaitOut(std::unique_lock<std::mutex>& lock, Phase phase,
                           Clock::time_point deadline) {
    // The wait releases the lock, which lets Move take it. At the deadline the phase is tested
    // once more, so a late change still gives true.
    return changed.wait_until(lock, deadline, [&] { return request.phase != phase; });
}

void ToneExchange::GiveUp(Phase why) {
    request.phase = why;
    (why == Phase::Dropped ? request.droppedId : request.overdueId) = request.id;
    if (wake) wake();
}

void ToneExchange::Hint() {
    request.hints += 1;
    if (wake) wake();
}

ToneRequest ToneExchange::Latest() {
    const std::lock_guard lock(mutex);
    return request;
}

bool ToneExchange::Move(std::uint64_t id, std::optional<Phase> from, Phase to) {
    const std::lock_guard lock(mutex);
    if (request.id != id) return false;
    const Phase now = request.phase;
    // Overdue counts as unfinished: without `from`, a tone the caller stopped waiting for can
    // still move on, while Dropped and Over stay put.
    const bool unfinished = now == Phase::Queued || now == Phase::Playing || now == Phase::Overdue;
    if (from ? now != *from : !unfinished) return false;
    request.phase = to;
    changed.notify_all();
    return true;
}

}  // namespace horae::platform
