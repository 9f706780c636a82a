// SPDX-License-Identifier: MIT
#pragma once
// The sound thread: the one place that talks to the server, through libpulse's asynchronous
// API, so that nothing the server does (stopping, going away, coming back) can hold the
// caller. It keeps one connection, plays the latest tone asked for when the stream is idle and
// reports each tone's phase back.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/sound/pulse_api.h"
#include "platform/sound/server_connection.h"
#include "platform/sound/tone_exchange.h"

namespace horae::platform {

class SoundThread final : private ServerConnection::Events {
  public:
    // Runs the thread's whole life on the calling thread: returns once the exchange says stop.
    static void Run(const std::shared_ptr<ToneExchange>& exchange);

  private:
    using Clock = std::chrono::steady_clock;

    explicit SoundThread(std::shared_ptr<ToneExchange> exchange);
    void Loop(const PulseApi& pa, pa_mainloop* loop);
    void Serve();
    void Play(const ToneRequest& request);
    void TakeStalls(const ToneRequest& request);
    void Connect();
    // How long the loop may sleep before the next retry is due; -1: until woken.
    int SleepUs() const;

    void StreamReady() override;
    void ConnectionEnded(bool lost, const char* why) override;
    void ToneDrained() override;

    void Report(const char* what);
    void Answered();
    void Answering(bool answers);

    std::shared_ptr<ToneExchange> exchange_;
    std::optional<ServerConnection> connection_;
    bool draining_ = false;  // a tone is in the server
    bool cut_ = false;       // and has been cut
    std::uint64_t playingId_ = 0, droppedSeen_ = 0, overdueSeen_ = 0, hintsSeen_ = 0;
    // A connection is kept up until then: a tone was asked for, or said to be near, lately.
    Clock::time_point wantedUntil_{};
    std::optional<Clock::time_point> retryAt_;  // of a failed connect, while one is wanted
    bool outage_ = false;  // a failure was reported and the server has not answered since
    std::optional<bool> answers_;
    char message_[200] = {};
};

}  // namespace horae::platform
