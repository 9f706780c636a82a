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
    // The run paused (true) or going on again (false): the display looks paused in a way that
    // reads across a room, then as it looked before.
    virtual void ShowPaused(bool paused) = 0;
    // After the stop, counting past the end: the stop screen's caption, "STOP" or the time since
    // the end ("+0:01:23").
    virtual void ShowOvertime(const std::string& caption) = 0;
};

}  // namespace horae
