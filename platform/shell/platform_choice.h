// SPDX-License-Identifier: MIT
#pragma once
// Which of Qt's platforms a program runs on, chosen before the application object exists, and
// whether the screen and the fonts can serve it.

#include <string>
#include <string_view>

namespace horae::platform {

struct PlatformChoice {
    enum class Kind {
        kAsChosen,  // a platform that needs no display (offscreen, minimal, vnc...): the user's
        kX11,       // xcb, directly or through XWayland
        kNativeWayland,  // only a Wayland display: the window manager's features are left out
        kNoDisplay,      // nothing to show windows on: the program cannot start
    };
    Kind kind;
    // The one line the program prints on standard error, without the program's name; may be empty.
    std::string notice;
};

// chosen: the user's QT_QPA_PLATFORM (empty when unset); display: DISPLAY; x11 and wayland:
// whether an X11 or a Wayland display answers a connection; topLayer: the program has a strip
// for the compositor's top layer, the compositor offers layer-shell, and the window manager of
// its XWayland cannot keep a window above the others (then native Wayland serves it better).
PlatformChoice ChoosePlatform(std::string_view chosen, std::string_view display, bool x11,
                              bool wayland, bool topLayer = false);

// The line for an X screen the toolkit cannot draw on, empty where it can: the deepest of its
// TrueColor and DirectColor visuals has colourBits bits (0 when it has none), and the toolkit
// draws in 15 bits or more.
std::string ScreenNotice(std::string_view display, int colourBits);

// The line when fontconfig finds `fonts` fonts, empty where it finds any.
std::string FontNotice(int fonts);

// Applies the choice for this process: sets QT_QPA_PLATFORM, prints the notice prefixed by the
// program's name, and ends the process with status 1 when there is no display, when the X
// screen cannot be drawn on or when there is no font to draw with (one line for each).
// stripOnTopLayer: the program has a strip for the compositor's top layer.
void ChoosePlatformForProcess(const char* programPath, bool stripOnTopLayer = false);

// Running natively on Wayland, where a window can neither stay on top nor place itself nor be
// only a taskbar entry.
bool NativeWayland();

}  // namespace horae::platform
