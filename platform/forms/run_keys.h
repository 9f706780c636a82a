// SPDX-License-Identifier: MIT
#pragma once
// The keys a timer listens to beside its controls: during a run, and for full screen.

#include <optional>

class QKeyEvent;

namespace horae::platform {

enum class RunKey {
    kPause,           // P or Pause: pause, or go on
    kMore,            // +: a minute more
    kLess,            // -: a minute less
    kFullScreen,      // F11: full screen and back
    kLeaveFullScreen  // Escape
};

// The RunKey event stands for; none for another key, for one held with Ctrl, Alt or Meta and
// for the repeats of a key held down (one press, one pause or minute).
std::optional<RunKey> RunKeyOf(const QKeyEvent& event);

}  // namespace horae::platform
