// SPDX-License-Identifier: MIT
#pragma once
// What a form has asked of the window manager, as a test without one reads it back.

#include <QWidget>
#include <ostream>

#include "platform/wm/window_manager.h"

namespace horae::testing {

struct AskedState {
    bool skipsTaskbar = false;
    bool staysOnTop = false;
    bool operator==(const AskedState&) const = default;
};

inline void PrintTo(const AskedState& state, std::ostream* os) {
    *os << (state.skipsTaskbar ? "off the taskbar" : "on the taskbar") << ", "
        << (state.staysOnTop ? "on top" : "not on top");
}

// The skip-taskbar state last asked for and Qt's stay-on-top flag, which SetStayOnTop keeps in
// step with the window manager's state.
inline AskedState AskedStateOf(const QWidget& window) {
    return {platform::SkipsTaskbar(&window),
            window.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
}

}  // namespace horae::testing
