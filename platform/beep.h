#pragma once
// The system beep: a sine tone through the sound server, returning when it has been played.

#include <memory>

#include "core/beeper.h"

namespace horae::platform {

class PulseBeeper final : public horae::Beeper {
  public:
    PulseBeeper();
    ~PulseBeeper() override;
    // Blocks for the tone's length. Without a working sound server returns at once, silent,
    // after saying why once on standard error.
    void Beep(unsigned frequencyHz, unsigned milliseconds) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace horae::platform
