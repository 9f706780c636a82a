// SPDX-License-Identifier: MIT
#pragma once
// The system beep: a sine tone through the sound server, returning when it has been played. The
// sound library is loaded, and the server connected, only when a tone is near or asked for.

#include <functional>
#include <memory>

#include "core/beeper.h"
#include "platform/sound/stream_identity.h"

namespace horae::platform {

struct ToneExchange;

class PulseBeeper final : public horae::Beeper {
  public:
    // The stream carries `identity`, so that the desktop's sound settings list it under the
    // program. `library` is the sound library's file name, for a test to name one that is
    // missing.
    explicit PulseBeeper(StreamIdentity identity = {}, const char* library = kLibrary);
    ~PulseBeeper() override;
    PulseBeeper(const PulseBeeper&) = delete;
    PulseBeeper& operator=(const PulseBeeper&) = delete;

    // Blocks for the tone's length, never longer than that plus kLimitMs, whatever the sound
    // server does: the server is talked to on a thread of the beeper's own. A tone that has not
    // started within kLimitMs is dropped; without a sound server the call returns at once,
    // silent. What went wrong, and that sound came back, is said once per outage on standard
    // error.
    void Beep(unsigned frequencyHz, unsigned milliseconds) override;
    // Loads the library and connects on the sound thread, without waiting for either. Without
    // the library, one line on standard error says so and every beep is silent.
    void Prepare() override;

    // Calls `onAnswer` whenever it becomes known whether the sound server answers: true once a
    // stream is ready, false when the library is missing, a connect fails, the server is lost or
    // stalls. It is called on the sound thread, so it must be quick and must not call the
    // beeper; set it before the first Prepare or Beep.
    void OnAnswer(std::function<void(bool answers)> onAnswer);

    static constexpr unsigned kLimitMs = 50;
    static constexpr const char* kLibrary = "libpulse.so.0";

  private:
    std::shared_ptr<ToneExchange> exchange_;  // with the sound thread, which may outlive this
};

}  // namespace horae::platform
