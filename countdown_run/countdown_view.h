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
    // A cue in words ("15 seconds left" when a reminder window is reached), for assistive
    // technology, as the beep and the colors are for others.
    virtual void Announce(const std::string& cue) = 0;
};

}  // namespace horae
