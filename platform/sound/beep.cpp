// SPDX-License-Identifier: MIT
#include "platform/sound/beep.h"

#include <chrono>
#include <utility>

#include "platform/sound/sound_thread.h"
#include "platform/sound/tone_exchange.h"

namespace horae::platform {
namespace {

// The caller's waits, kept a little inside PulseBeeper::kLimitMs for its own wake-up.
constexpr std::chrono::milliseconds kStartWait{40};
constexpr std::chrono::milliseconds kEndSlack{45};
// How long the destructor waits for the sound thread before leaving it behind.
constexpr std::chrono::milliseconds kExitWait{500};

// Starts the sound thread unless it runs or has ended; called under the exchange's lock.
void StartSoundThread(const std::shared_ptr<ToneExchange>& exchange) {
    if (exchange->thread.joinable()) return;
    exchange->thread = std::thread([exchange] { SoundThread::Run(exchange); });
}

}  // namespace

PulseBeeper::PulseBeeper(StreamIdentity identity, const char* library)
    : exchange_(std::make_shared<ToneExchange>()) {
    exchange_->library = library;
    exchange_->identity = std::move(identity);
}

PulseBeeper::~PulseBeeper() {
    std::unique_lock lock(exchange_->mutex);
    if (!exchange_->thread.joinable()) return;
    exchange_->stop = true;
    if (exchange_->wake) exchange_->wake();
    // The thread only waits in its loop, which the wake-up ends; should it be stuck all the
    // same, it is left to end by itself with its own share of the state.
    if (exchange_->changed.wait_for(lock, kExitWait, [&] { return exchange_->finished; })) {
        lock.unlock();
        exchange_->thread.join();
    } else {
        exchange_->thread.detach();
    }
}

void PulseBeeper::OnAnswer(std::function<void(bool answers)> onAnswer) {
    const std::lock_guard lock(exchange_->mutex);
    exchange_->onAnswer = std::move(onAnswer);
}

void PulseBeeper::Prepare() {
    const std::lock_guard lock(exchange_->mutex);
    if (exchange_->silent) return;
    StartSoundThread(exchange_);
    exchange_->Hint();
}

void PulseBeeper::Beep(unsigned frequencyHz, unsigned milliseconds) {
    if (milliseconds == 0) return;
    const auto begin = ToneExchange::Clock::now();
    std::unique_lock lock(exchange_->mutex);
    if (exchange_->silent) return;
    StartSoundThread(exchange_);
    exchange_->Ask(frequencyHz, milliseconds);
    if (!exchange_->WaitOut(lock, Phase::Queued, begin + kStartWait)) {
        exchange_->GiveUp(Phase::Dropped);
        return;
    }
    const auto end = begin + std::chrono::milliseconds(milliseconds) + kEndSlack;
    if (!exchange_->WaitOut(lock, Phase::Playing, end)) exchange_->GiveUp(Phase::Overdue);
}

}  // namespace horae::platform
