// SPDX-License-Identifier: MIT
#pragma once
// What a countdown run needs of its program: a display, the sound switch and the stop actions.

#include <string>

#include "core/colors.h"

namespace horae {

class CountdownView {
  public:
    virtual ~CountdownView() = default;
    virtual void ShowText(const std::string& text) = 0;
    virtual void ShowColor(TColor color) = 0;
    virtual bool SoundOn() = 0;
    virtual void Stopped() = 0;  // the program's stop actions, final beep included
    // A cue (a reminder window reached): the text just shown is announced to assistive
    // technology, as the beep and the colors announce it to others.
    virtual void Announce() = 0;
};

}  // namespace horae
