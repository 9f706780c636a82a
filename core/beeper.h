// SPDX-License-Identifier: MIT
#pragma once
// The sound seam: what the run and the forms beep through, implemented by the platform.

namespace horae {

// Sounds a tone and returns when it has ended.
class Beeper {
  public:
    virtual ~Beeper() = default;
    virtual void Beep(unsigned frequencyHz, unsigned milliseconds) = 0;
    // A tone is due within seconds: a chance to get ready for it without holding the caller.
    virtual void Prepare() {}
};

}  // namespace horae
