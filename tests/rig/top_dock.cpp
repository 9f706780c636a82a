// SPDX-License-Identifier: MIT
#include "tests/rig/top_dock.h"

#include <cstdlib>
#include <memory>

namespace horae::rig {

// Builds a screen-wide dock window and the property helpers it needs. CreateTopDock creates the
// window, then sets its title, type and struts through SetTitle, SetAtoms and SetCardinals, which
// look names up with Atom. Each lookup waits for the server's reply and creates the atom if it is
// new; without a reply it yields XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
    const auto cookie =
        xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void SetCardinals(xcb_connection_t* c, xcb_window_t w, const char* name,
                  const std::vector<std::uint32_t>& values) {
    // With format 32 the length counts 32-bit items, not bytes.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, name), XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}

void SetAtoms(xcb_connection_t* c, xcb_window_t w, const char* name,
              const std::vector<xcb_atom_t>& values) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, name), XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}

void SetTitle(xcb_connection_t* c, xcb_window_t w, const std::string& title) {
    // The same bytes go out under both types, STRING being Latin-1 and UTF8_STRING being UTF-8, so
    // only ASCII titles read alike in both.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, "_NET_WM_NAME"),
                        Atom(c, "UTF8_STRING"), 8, static_cast<std::uint32_t>(title.size()),
                        title.data());
}

xcb_window_t CreateTopDock(xcb_connection_t* c, std::uint32_t height, std::uint32_t eventMask) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t width = screen->width_in_pixels;
    const xcb_window_t w = xcb_generate_id(c);
    // The server reads these values in ascending order of mask bits, so the background pixel must
    // precede the event mask.
    const std::uint32_t values[] = {screen->black_pixel, eventMask};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    SetTitle(c, w, "horae rig dock");
    SetAtoms(c, w, "_NET_WM_WINDOW_TYPE", {Atom(c, "_NET_WM_WINDOW_TYPE_DOCK")});
    // left, right, top, bottom; then the start and end of each along its edge.
    const std::vector<std::uint32_t> strut = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
    // The older property takes just the four widths. For height 40 on a 1920-pixel screen it is 0,
    // 0, 40, 0, and the partial one adds a top span from 0 to 1919.
    SetCardinals(c, w, "_NET_WM_STRUT", {strut.begin(), strut.begin() + 4});
    SetCardinals(c, w, "_NET_WM_STRUT_PARTIAL", strut);
    // The last property request may still be in the connection's buffer, so the caller has to
    // flush after mapping.
    return w;
}

}  // namespace horae::rig
