// SPDX-License-Identifier: MIT
#include "platform/sound/sound_thread.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/sound/tone.h"

namespace horae::platform {
namespace {

// A connect that failed is tried again this often, for as long as a connection is wanted...
constexpr std::chrono::milliseconds kRetryInterval{250};
// ...which is this long after the latest tone or hint that one is near: a server that comes
// back is found before the next tone, not by it.
constexpr std::chrono::seconds kWantedFor{10};

constexpr const char* kStalled =
    "the sound server does not answer; beeps are dropped until it does";

}  // namespace

SoundThread::SoundThread(std::shared_ptr<ToneExchange> exchange) : exchange_(std::move(exchange)) {}

void SoundThread::Run(const std::shared_ptr<ToneExchange>& exchange) {
    std::string error;
    const std::optional<PulseApi> pa = LoadPulse(exchange->library.c_str(), error);
    pa_mainloop* loop = pa ? pa->mainloopNew() : nullptr;
    if (pa && !loop) error = "no main loop";
    if (loop) {
        SoundThread(exchange).Loop(*pa, loop);
        pa->mainloopFree(loop);
    } else {
        std::fprintf(stderr, "beep: cannot load the sound library (%s); beeps are silent\n",
                     error.c_str());
        // Told before any caller hears that its tone is over.
        std::function<void(bool)> onAnswer;
        {
            const std::lock_guard lock(exchange->mutex);
            onAnswer = exchange->onAnswer;
        }
        if (onAnswer) onAnswer(false);
    }
    const std::lock_guard lock(exchange->mutex);
    if (!loop) {
        exchange->silent = true;
        if (exchange->request.phase == Phase::Queued) exchange->request.phase = Phase::Over;
    }
    exchange->finished = true;
    exchange->changed.notify_all();
}

void SoundThread::Loop(const PulseApi& pa, pa_mainloop* loop) {
    {
        const std::lock_guard lock(exchange_->mutex);
        exchange_->wake = [&pa, loop] { pa.mainloopWakeup(loop); };
    }
    connection_.emplace(pa, loop, exchange_->identity, static_cast<Events&>(*this));
    for (;;) {
        Serve();
        {
            const std::lock_guard lock(exchange_->mutex);
            if (exchange_->stop) break;
        }
        if (pa.mainloopPrepare(loop, SleepUs()) < 0 || pa.mainloopPoll(loop) < 0 ||
            pa.mainloopDispatch(loop) < 0)
            break;
    }
    connection_.reset();
    const std::lock_guard lock(exchange_->mutex);
    exchange_->wake = nullptr;
}

// Acts on the latest request after every wake-up of the loop. A hint that a tone is near
// connects as a tone would, so that the tone finds the stream ready.
void SoundThread::Serve() {
    const ToneRequest request = exchange_->Latest();
    TakeStalls(request);
    const auto now = Clock::now();
    const bool queued = request.phase == Phase::Queued;
    const bool hinted = request.hints != hintsSeen_;
    hintsSeen_ = request.hints;
    if (queued || hinted) wantedUntil_ = now + kWantedFor;
    if (!connection_->IsOpen()) {
        const bool retry = retryAt_ && now >= *retryAt_ && now < wantedUntil_;
        if (queued || hinted || retry) Connect();
        return;
    }
    if (queued && connection_->IsReady() && !draining_) Play(request);
}

void SoundThread::Play(const ToneRequest& request) {
    playingId_ = request.id;
    cut_ = false;
    if (!connection_->Play(ToneSamples(request.frequencyHz, request.milliseconds))) return;
    draining_ = true;
    // Dropped by the caller meanwhile: cut.
    if (!exchange_->Move(request.id, Phase::Queued, Phase::Playing)) {
        cut_ = true;
        connection_->Cut();
    }
}

// Says so when the caller gave up on a tone since the last look: one that never started, or
// one the server has not played in time, which is cut so that it does not sound late when the
// server wakes up. A tone that ended meanwhile, however late, is not a stall.
void SoundThread::TakeStalls(const ToneRequest& request) {
    if (request.droppedId != droppedSeen_) {
        droppedSeen_ = request.droppedId;
        Report(kStalled);
    }
    if (request.overdueId != overdueSeen_) {
        overdueSeen_ = request.overdueId;
        if (request.overdueId == playingId_ && draining_ && !cut_) {
            Report(kStalled);
            cut_ = true;
            connection_->Cut();
        }
    }
}

void SoundThread::Connect() {
    retryAt_.reset();
    connection_->Open();
}

int SoundThread::SleepUs() const {
    if (!retryAt_ || connection_->IsOpen() || *retryAt_ >= wantedUntil_) return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(*retryAt_ - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

void SoundThread::StreamReady() {
    retryAt_.reset();
    Answered();
}

// A lost connection is made again at once, for a tone asked for meanwhile and the ones to come;
// a failed one is tried again after kRetryInterval, and a tone waiting for it is silent.
void SoundThread::ConnectionEnded(bool lost, const char* why) {
    draining_ = false;
    const ToneRequest request = exchange_->Latest();
    // A tone the server was playing is over with it.
    if (request.id == playingId_) exchange_->Move(request.id, Phase::Playing, Phase::Over);
    if (lost) {
        std::snprintf(message_, sizeof message_, "lost the sound server (%s); reconnecting", why);
        Report(message_);
        Connect();
        return;
    }
    std::snprintf(message_, sizeof message_,
                  "no sound server (%s); beeps are silent until one answers", why);
    Report(message_);
    retryAt_ = Clock::now() + kRetryInterval;
    if (request.phase == Phase::Queued) exchange_->Move(request.id, Phase::Queued, Phase::Over);
}

void SoundThread::ToneDrained() {
    draining_ = false;
    // In the order they happened, and before the caller hears of the end: a stall the caller
    // saw before this tone ended, then the server's return.
    TakeStalls(exchange_->Latest());
    Answered();
    exchange_->Move(playingId_, std::nullopt, Phase::Over);
}

// One line per outage: the first thing that went wrong.
void SoundThread::Report(const char* what) {
    Answering(false);
    if (outage_) return;
    outage_ = true;
    std::fprintf(stderr, "beep: %s\n", what);
}

// The server answers again after an outage was reported.
void SoundThread::Answered() {
    Answering(true);
    if (!outage_) return;
    outage_ = false;
    std::fprintf(stderr, "beep: sound server back\n");
}

void SoundThread::Answering(bool answers) {
    if (answers_ == answers) return;
    answers_ = answers;
    std::function<void(bool)> onAnswer;
    {
        const std::lock_guard lock(exchange_->mutex);
        onAnswer = exchange_->onAnswer;
    }
    if (onAnswer) onAnswer(answers);
}

}  // namespace horae::platform
