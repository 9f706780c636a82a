// SPDX-License-Identifier: MIT
// screensaver: prints the X server's screensaver state ("on", "off", "disabled" or "cycle") and
// the milliseconds since the last input, as "STATE IDLE_MS". While a client suspends the
// screensaver, it stays off however long the server is idle past its timeout.
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "screensaver: no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (!extension || !extension->present) {
        std::fprintf(stderr, "screensaver: the display has no screensaver extension\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_screensaver_query_info_reply_t* info =
        xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, root), nullptr);
    if (!info) {
        std::fprintf(stderr, "screensaver: no answer\n");
        return 1;
    }
    const char* state = info->state == XCB_SCREENSAVER_STATE_ON         ? "on"
                        : info->state == XCB_SCREENSAVER_STATE_OFF      ? "off"
                        : info->state == XCB_SCREENSAVER_STATE_DISABLED ? "disabled"
                                                                        : "cycle";
    std::printf("%s %u\n", state, info->ms_since_user_input);
    std::free(info);
    xcb_disconnect(c);
    return 0;
}
