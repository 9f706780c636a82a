// SPDX-License-Identifier: MIT
#pragma once
// The desktop seam: what the timers ask of the desktop beyond their windows, implemented by the
// platform. Every call returns at once; what the desktop cannot do is done without.

#include <string>

namespace horae {

class Desktop {
  public:
    virtual ~Desktop() = default;
    // The screen kept on (neither blanked nor handed to the screensaver) from KeepScreenAwake
    // until LetScreenSleep. A second call of either changes nothing.
    virtual void KeepScreenAwake() = 0;
    virtual void LetScreenSleep() = 0;
    // A notification under the program's name and icon.
    virtual void Notify(const std::string& summary, const std::string& body) = 0;
};

}  // namespace horae
