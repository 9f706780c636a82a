// SPDX-License-Identifier: MIT
#include "platform/x11.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace horae::platform::x11 {

// Puts single questions about windows and the window manager to the X server, over the connection
// Qt already holds. Nearly everything goes through ReadProperty32, which turns a missing, mistyped
// or failed property into an empty list that its callers test by size. Atom names are the one
// thing remembered between calls; the rest is asked afresh, at the cost of a blocking round trip.
// The connection can be null and is not tested again by the other functions.
xcb_connection_t* Connection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    static std::map<std::string, xcb_atom_t> cache;
    if (const auto it = cache.find(name); it != cache.end()) return it->second;
    // The 0 asks the server to create a missing atom, so kNoAtom here means that the request
    // failed; it is left out of the cache and tried again next time.
    const auto reply = Own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : kNoAtom;
    if (atom != kNoAtom) cache.emplace(name, atom);
    return atom;
}

std::vector<std::uint32_t> ReadProperty32(xcb_connection_t* c, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type) {
    const auto reply = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 bytes give 4 values.
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    return {data, data + count};
}

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window) {
    const auto reply = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    // A window that is gone has no geometry; the first screen's root is used then.
    return reply ? reply->root : xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The handle is tested first because asking the widget itself for its winId() would create a
// native window.
xcb_window_t WindowOf(QWidget* window) {
    QWindow* handle = window->windowHandle();
    return handle ? static_cast<xcb_window_t>(handle->winId()) : kNoWindow;
}

void SendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(c, 0, RootOf(c, window),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    // Requests wait in xcb's buffer until flushed.
    xcb_flush(c);
}

// Asks on each call, with two property reads once the atom is known, so a window manager's start
// or end shows at the next call.
bool WindowManagerRunning(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto named = ReadProperty32(c, root, check, XCB_ATOM_WINDOW);
    if (named.size() != 1 || named[0] == kNoWindow) return false;
    // A window that no longer exists answers with an error, read as no property.
    const auto self = ReadProperty32(c, named[0], check, XCB_ATOM_WINDOW);
    return self.size() == 1 && self[0] == named[0];
}

bool Supports(xcb_connection_t* c, xcb_window_t root, const char* atom) {
    const auto supported = ReadProperty32(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), Atom(c, atom)) != supported.end();
}

std::optional<QMargins> ReadFrameExtents(xcb_connection_t* c, xcb_window_t window) {
    const auto e = ReadProperty32(c, window, Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (e.size() != 4) return std::nullopt;
    // left, right, top, bottom
    return QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                    static_cast<int>(e[3]));
}

std::uint32_t WmState(xcb_connection_t* c, xcb_window_t window) {
    // The property's type is the same atom as its name, so it is passed twice below.
    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    const auto state = ReadProperty32(c, window, wmState, wmState);
    return state.empty() ? 0 : state[0];
}

}  // namespace horae::platform::x11
