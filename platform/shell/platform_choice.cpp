// SPDX-License-Identifier: MIT
#include "platform/shell/platform_choice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace horae::platform {
namespace {

bool X11Answers() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return ok;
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
                              bool wayland) {
    using Kind = PlatformChoice::Kind;
    const bool wantsWayland = chosen.starts_with("wayland");
    if (!chosen.empty() && !wantsWayland && !chosen.starts_with("xcb"))
        return {Kind::kAsChosen, {}};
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

void ChoosePlatformForProcess(const char* programPath) {
    const char* chosenEnv = std::getenv("QT_QPA_PLATFORM");
    const std::string_view chosen = chosenEnv ? chosenEnv : "";
    const char* displayEnv = std::getenv("DISPLAY");
    const std::string_view display = displayEnv ? displayEnv : "";
    using Kind = PlatformChoice::Kind;
    // A display-less platform is not asked for a display at all.
    const bool needsDisplay =
        chosen.empty() || chosen.starts_with("wayland") || chosen.starts_with("xcb");
    const bool x11 = needsDisplay && !display.empty() && X11Answers();
    const bool wayland = needsDisplay && !x11 && WaylandAnswers();
    const PlatformChoice choice = ChoosePlatform(chosen, display, x11, wayland);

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
