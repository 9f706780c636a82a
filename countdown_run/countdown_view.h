#pragma once
// What a countdown run needs of its program: a display, the sound switch, the stop actions, and
// a beeper.

#include <string>

#include "countdown_run/colors.h"

namespace horae {

class CountdownView {
  public:
    virtual ~CountdownView() = default;
    virtual void ShowText(const std::string& text) = 0;
    virtual void ShowColor(TColor color) = 0;
    virtual bool SoundOn() = 0;
    virtual void Stopped() = 0;  // the program's stop actions, final beep included
};

// Sounds a tone and returns when it has ended.
class Beeper {
  public:
    virtual ~Beeper() = default;
    virtual void Beep(unsigned frequencyHz, unsigned milliseconds) = 0;
};

}  // namespace horae
