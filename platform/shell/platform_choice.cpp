// SPDX-License-Identifier: MIT
#include "platform/shell/platform_choice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace horae::platform {
namespace {

// What the X display says: whether it answers, and whether its window manager can keep a
// window above the others (_NET_WM_STATE_ABOVE; taken as yes while none runs).
struct X11Facts {
    bool answers = false;
    bool keepsAbove = true;
};

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

std::vector<std::uint32_t> RootValues(xcb_connection_t* c, xcb_window_t root, const char* name,
                                      xcb_atom_t type) {
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, InternAtom(c, name), type, 0, 4096), nullptr);
    if (reply && reply->format == 32 && reply->type == type) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

X11Facts AskX11(bool aboutAbove) {
    X11Facts facts;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    facts.answers = xcb_connection_has_error(c) == 0;
    if (facts.answers && aboutAbove) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        if (!RootValues(c, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty()) {
            const std::vector<std::uint32_t> supported =
                RootValues(c, root, "_NET_SUPPORTED", XCB_ATOM_ATOM);
            facts.keepsAbove = std::find(supported.begin(), supported.end(),
                                         InternAtom(c, "_NET_WM_STATE_ABOVE")) != supported.end();
        }
    }
    xcb_disconnect(c);
    return facts;
}

// The compositor lists the layer-shell global.
bool OffersLayerShell() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;
    bool offered = false;
    static const wl_registry_listener listener = {
        [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
            if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, std::uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
}

// The compositor's socket: WAYLAND_DISPLAY, absolute or under XDG_RUNTIME_DIR.
bool WaylandAnswers() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) return false;
    std::string path = name;
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

}  // namespace

PlatformChoice ChoosePlatform(std::string_view chosen, std::string_view display, bool x11,
                              bool wayland, bool topLayer) {
    using Kind = PlatformChoice::Kind;
    const bool wantsWayland = chosen.starts_with("wayland");
    if (!chosen.empty() && !wantsWayland && !chosen.starts_with("xcb"))
        return {Kind::kAsChosen, {}};
    if (x11 && wayland && topLayer && (chosen.empty() || wantsWayland))
        return {Kind::kNativeWayland, {}};
    const std::string shown =
        display.empty() ? "DISPLAY is not set" : "DISPLAY=" + std::string(display);
    if (x11) {
        if (!wantsWayland) return {Kind::kX11, {}};
        return {Kind::kX11, "running through XWayland (" + shown +
                                ") instead of QT_QPA_PLATFORM=" + std::string(chosen) +
                                ": native Wayland lets no window stay on top or place itself"};
    }
    if (wayland && !chosen.starts_with("xcb"))
        return {Kind::kNativeWayland,
                "no X11 display, running natively on Wayland without staying on top, window "
                "placement or the taskbar entry"};
    return {Kind::kNoDisplay, "needs an X11 display (or XWayland on a Wayland desktop); " +
                                  (display.empty() ? shown : "cannot connect to " + shown)};
}

void ChoosePlatformForProcess(const char* programPath, bool stripOnTopLayer) {
    const char* chosenEnv = std::getenv("QT_QPA_PLATFORM");
    const std::string_view chosen = chosenEnv ? chosenEnv : "";
    const char* displayEnv = std::getenv("DISPLAY");
    const std::string_view display = displayEnv ? displayEnv : "";
    using Kind = PlatformChoice::Kind;
    // A display-less platform is not asked for a display at all.
    const bool needsDisplay =
        chosen.empty() || chosen.starts_with("wayland") || chosen.starts_with("xcb");
    // Where an X display answers, Wayland is asked only for the strip's sake.
    const bool aboutTopLayer = stripOnTopLayer && !chosen.starts_with("xcb");
    const X11Facts x11Facts = needsDisplay && !display.empty() ? AskX11(aboutTopLayer) : X11Facts{};
    const bool x11 = x11Facts.answers;
    const bool wayland =
        needsDisplay && (!x11 || (aboutTopLayer && !x11Facts.keepsAbove)) && WaylandAnswers();
    const bool topLayer =
        aboutTopLayer && x11 && wayland && !x11Facts.keepsAbove && OffersLayerShell();
    const PlatformChoice choice = ChoosePlatform(chosen, display, x11, wayland, topLayer);

    if (!choice.notice.empty()) {
        const char* name = programPath ? std::strrchr(programPath, '/') : nullptr;
        name = name ? name + 1 : (programPath ? programPath : "");
        std::fprintf(stderr, "%s: %s\n", name, choice.notice.c_str());
    }
    switch (choice.kind) {
        case Kind::kAsChosen:
            break;
        case Kind::kX11:
            // A choice of xcb is kept with its options ("xcb:...").
            if (!chosen.starts_with("xcb")) setenv("QT_QPA_PLATFORM", "xcb", 1);
            break;
        case Kind::kNativeWayland:
            if (chosen.empty()) setenv("QT_QPA_PLATFORM", "wayland", 1);
            break;
        case Kind::kNoDisplay:
            std::exit(1);
    }
}

bool NativeWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace horae::platform
