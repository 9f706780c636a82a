// SPDX-License-Identifier: MIT
// dock: windows for the rig's tests, each printing its id (0x...) once mapped and staying until
// killed.
//
//   dock HEIGHT
//       a dock across the top of the screen reserving HEIGHT pixels with a strut, as a panel does
//   dock --window TITLE [STATE...]
//       an ordinary 320x200 window titled TITLE, asking for the _NET_WM_STATE_<STATE> states
//       (ABOVE, SKIP_TASKBAR, ...) when mapped; prints what it receives: typed keys as their
//       characters (others as <keysym in hex>) and clicks as <click X Y> in window coordinates
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/rig/top_dock.h"

namespace {

using horae::rig::Atom;
using horae::rig::SetAtoms;
using horae::rig::SetCardinals;
using horae::rig::SetTitle;

// The unshifted keysym of each keycode, from the core keyboard mapping.
class Keymap {
  public:
    explicit Keymap(xcb_connection_t* c) : min_(xcb_get_setup(c)->min_keycode) {
        const auto count = static_cast<std::uint8_t>(xcb_get_setup(c)->max_keycode - min_ + 1);
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, min_, count), nullptr),
            &std::free);
        if (!reply) return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
        for (int k = 0; k < count; ++k) {
            syms_.push_back(syms[static_cast<std::size_t>(k * reply->keysyms_per_keycode)]);
        }
    }
    xcb_keysym_t operator()(xcb_keycode_t code) const {
        const auto i = static_cast<std::size_t>(code - min_);
        return i < syms_.size() ? syms_[i] : 0;
    }

  private:
    xcb_keycode_t min_;
    std::vector<xcb_keysym_t> syms_;
};

int Usage() {
    std::fprintf(stderr, "usage: dock HEIGHT | dock --window TITLE [STATE...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool plain = !args.empty() && args[0] == "--window";
    const long height = !plain && args.size() == 1 ? std::strtol(args[0].c_str(), nullptr, 10) : 0;
    if (plain ? args.size() < 2 : height <= 0 || height > 4000) return Usage();

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "dock: cannot open the display\n");
        return 1;
    }
    const std::uint32_t eventMask =
        XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS;
    xcb_window_t w = XCB_WINDOW_NONE;
    if (plain) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        w = xcb_generate_id(c);
        const std::uint32_t values[] = {screen->white_pixel, eventMask};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 320, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        SetTitle(c, w, args[1]);
        std::vector<xcb_atom_t> states;
        for (std::size_t i = 2; i < args.size(); ++i) {
            states.push_back(Atom(c, "_NET_WM_STATE_" + args[i]));
        }
        SetAtoms(c, w, "_NET_WM_STATE", states);
    } else {
        w = horae::rig::CreateTopDock(c, static_cast<std::uint32_t>(height), eventMask);
    }
    SetCardinals(c, w, "_NET_WM_PID", {static_cast<std::uint32_t>(getpid())});
    const Keymap keymap(c);
    xcb_map_window(c, w);
    xcb_flush(c);

    bool shown = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        switch (event->response_type & 0x7f) {
            case XCB_MAP_NOTIFY:
                if (!shown) std::printf("0x%x\n", w);
                shown = true;
                break;
            case XCB_KEY_PRESS: {
                const xcb_keysym_t sym =
                    keymap(reinterpret_cast<xcb_key_press_event_t*>(event)->detail);
                if (sym >= 0x20 && sym < 0x7f) {
                    std::putchar(static_cast<int>(sym));
                } else {
                    std::printf("<%x>", sym);
                }
                break;
            }
            case XCB_BUTTON_PRESS: {
                const auto* b = reinterpret_cast<xcb_button_press_event_t*>(event);
                std::printf("<click %d %d>", b->event_x, b->event_y);
                break;
            }
            default:
                break;
        }
        std::fflush(stdout);
        std::free(event);
    }
    xcb_disconnect(c);
    return 0;
}
