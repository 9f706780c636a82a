// SPDX-License-Identifier: MIT
// The choice of Qt's platform from the user's setting and the displays that answer.
#include "platform/shell/platform_choice.h"

#include <gtest/gtest.h>

namespace {

using horae::platform::ChoosePlatform;
using horae::platform::ScreenNotice;
using Kind = horae::platform::PlatformChoice::Kind;

TEST(PlatformChoice, X11WhereverItAnswersThenNativeWaylandElseNone) {
    const struct {
        const char* chosen;
        const char* display;
        bool x11, wayland;
        bool topLayer;  // a strip for the top layer, offered where XWayland keeps nothing above
        Kind kind;
        const char* noticeStart;  // "" for no notice
    } cases[] = {
        {"", ":0", true, true, false, Kind::kX11, ""},
        {"xcb", ":0", true, false, false, Kind::kX11, ""},
        // The user's Wayland choice is overridden while XWayland answers, and the user is told.
        {"wayland", ":0", true, true, false, Kind::kX11, "running through XWayland (DISPLAY=:0)"},
        {"wayland-egl", ":1", true, true, false, Kind::kX11,
         "running through XWayland (DISPLAY=:1)"},
        {"", "", false, true, false, Kind::kNativeWayland, "no X11 display, running natively"},
        {"wayland", ":0", false, true, false, Kind::kNativeWayland,
         "no X11 display, running natively"},
        // An explicit xcb is not turned into Wayland.
        {"xcb", "", false, true, false, Kind::kNoDisplay, "needs an X11 display"},
        {"xcb:nomitshm", "", false, true, false, Kind::kNoDisplay, "needs an X11 display"},
        {"", "", false, false, false, Kind::kNoDisplay,
         "needs an X11 display (or XWayland on a Wayland desktop); DISPLAY is not set"},
        {"wayland", ":5", false, false, false, Kind::kNoDisplay,
         "needs an X11 display (or XWayland on a Wayland desktop); cannot connect to DISPLAY=:5"},
        // A strip for the top layer goes native where XWayland would keep it nowhere, unless
        // the user asks for xcb; with no Wayland display it stays on X11.
        {"", ":0", true, true, true, Kind::kNativeWayland, ""},
        {"wayland", ":0", true, true, true, Kind::kNativeWayland, ""},
        {"xcb", ":0", true, true, true, Kind::kX11, ""},
        {"", ":0", true, false, true, Kind::kX11, ""},
        // Platforms that need no display are the user's business.
        {"offscreen", "", false, false, false, Kind::kAsChosen, ""},
        {"vnc", ":0", true, false, false, Kind::kAsChosen, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("QT_QPA_PLATFORM='") + c.chosen + "' DISPLAY='" + c.display +
                     "' x11 " + std::to_string(c.x11) + " wayland " + std::to_string(c.wayland) +
                     " top layer " + std::to_string(c.topLayer));
        const auto choice = ChoosePlatform(c.chosen, c.display, c.x11, c.wayland, c.topLayer);
        EXPECT_EQ(choice.kind, c.kind);
        if (*c.noticeStart)
            EXPECT_EQ(choice.notice.rfind(c.noticeStart, 0), 0u) << choice.notice;
        else
            EXPECT_EQ(choice.notice, "");
    }
}

TEST(PlatformChoice, AScreenIsDrawnOnInFifteenBitColourOrMore) {
    const struct {
        int colourBits;
        const char* notice;  // "" for none
    } cases[] = {
        {0, "cannot draw on DISPLAY=:3: its screen offers no true colour"},
        {8, "cannot draw on DISPLAY=:3: its screen offers at most 8-bit colour"},
        {14, "cannot draw on DISPLAY=:3: its screen offers at most 14-bit colour"},
        {15, ""},
        {16, ""},
        {24, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colourBits);
        const std::string notice = ScreenNotice(":3", c.colourBits);
        if (*c.notice)
            EXPECT_EQ(notice.rfind(c.notice, 0), 0u) << notice;
        else
            EXPECT_EQ(notice, "");
    }
}

}  // namespace
