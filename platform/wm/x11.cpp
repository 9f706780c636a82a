// SPDX-License-Identifier: MIT
#include "platform/wm/x11.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace horae::platform::x11 {

// Asks the X server, over the connection Qt already holds, about window managers, frames and
// window states, and sends it requests. Questions are blocking round trips whose replies are freed
// through Own; a failed one yields an empty, zero or fallback value. The connection is null
// without an application or on another platform, and the other functions use it unchecked, so it
// has to be tested first. Whether a window manager runs is remembered in running:
// WindowManagerRunning fills it, and CheckWindowFilter empties it once Qt's event loop delivers
// the check window's destruction.
xcb_connection_t* Connection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A failed request is not cached, so the next call asks again. The name alone is the key, which
// holds for one X server per process.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    static std::map<std::string, xcb_atom_t> cache;
    if (const auto it = cache.find(name); it != cache.end()) return it->second;
    const auto reply = Own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : kNoAtom;
    if (atom != kNoAtom) cache.emplace(name, atom);
    return atom;
}

std::vector<std::uint32_t> ReadProperty32(xcb_connection_t* c, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type) {
    // The limit counts 32-bit units: up to 1024 values (4096 bytes) are read and the rest is cut
    // off. An absent property answers with format 0 and fails the test below.
    const auto reply = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    return {data, data + count};
}

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window) {
    // On a display of one screen every window's root is that screen's: nothing to ask.
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (xcb_setup_roots_length(setup) == 1) return xcb_setup_roots_iterator(setup).data->root;
    const auto reply = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    // Without a geometry reply, as for a window already destroyed, the first screen's root stands
    // in.
    return reply ? reply->root : xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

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
    // The two masks pick the receivers: clients listening on the root for substructure events, as
    // a window manager does. The event's own window field still names the window meant.
    xcb_send_event(c, 0, RootOf(c, window),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

namespace {

// The window manager last found running: its check window, watched for its destruction, which
// is how a window manager that ends or is replaced leaves (a killed one's goes with its
// connection). Until then it is known to run without asking the server.
struct RunningWindowManager {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = kNoWindow;
    xcb_window_t check = kNoWindow;
};
RunningWindowManager running;

class CheckWindowFilter final : public QAbstractNativeEventFilter {
  public:
    // The QPointer turns null when its application is destroyed, so a later application gets the
    // filter too, even at the same address.
    static bool InstallOnce() {
        static CheckWindowFilter filter;
        static QPointer<QCoreApplication> installedOn;
        if (!qApp) return false;
        if (installedOn != qApp) {
            qApp->installNativeEventFilter(&filter);
            installedOn = qApp;
        }
        return true;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client and is masked off: 0x91 & 0x7f is 17,
        // DestroyNotify.
        if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
            reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == running.check)
            running = {};
        // False lets Qt go on handling the event.
        return false;
    }
};

}  // namespace

bool WindowManagerRunning(xcb_connection_t* c, xcb_window_t root) {
    if (running.connection == c && running.root == root && running.check != kNoWindow) return true;
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto named = ReadProperty32(c, root, check, XCB_ATOM_WINDOW);
    if (named.size() != 1 || named[0] == kNoWindow) return false;
    // Watched before it is read back, so that its destruction cannot fall in between; checked,
    // so that a window already gone is not reported as an error.
    const bool watch = CheckWindowFilter::InstallOnce();
    xcb_void_cookie_t watching{};
    if (watch) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        watching = xcb_change_window_attributes_checked(c, named[0], XCB_CW_EVENT_MASK, &mask);
    }
    // A window that no longer exists answers with an error, read as no property.
    const auto self = ReadProperty32(c, named[0], check, XCB_ATOM_WINDOW);
    // The check waits for the server's verdict; no error means the watch is in place. Without a
    // filter no request was made, so there is no cookie to check.
    const bool watched = watch && !Own(xcb_request_check(c, watching));
    const bool runs = self.size() == 1 && self[0] == named[0];
    // Remembered only when watched: an unwatched window manager could leave unnoticed, so it is
    // asked about again at the next call.
    if (runs && watched) running = {c, root, named[0]};
    return runs;
}

// The list stays on the root after its window manager has gone, so the answer counts only while
// WindowManagerRunning is true.
bool Supports(xcb_connection_t* c, xcb_window_t root, const char* atom) {
    const auto supported = ReadProperty32(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), Atom(c, atom)) != supported.end();
}

// The property's order differs from QMargins': {1, 2, 24, 3} becomes left 1, top 24, right 2,
// bottom 3.
std::optional<QMargins> ReadFrameExtents(xcb_connection_t* c, xcb_window_t window) {
    const auto e = ReadProperty32(c, window, Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (e.size() != 4) return std::nullopt;
    // left, right, top, bottom
    return QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                    static_cast<int>(e[3]));
}

void RequestMove(xcb_connection_t* c, xcb_window_t window, QPoint position) {
    // Values follow the order of the mask bits, x before y. A negative coordinate keeps its bit
    // pattern through the cast.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(position.x()),
                                    static_cast<std::uint32_t>(position.y())};
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
}

std::uint32_t WmState(xcb_connection_t* c, xcb_window_t window) {
    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    const auto state = ReadProperty32(c, window, wmState, wmState);
    return state.empty() ? 0 : state[0];
}

}  // namespace horae::platform::x11
