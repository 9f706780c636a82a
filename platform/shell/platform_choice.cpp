// SPDX-License-Identifier: MIT
#include "platform/shell/platform_choice.h"

#include <fontconfig/fontconfig.h>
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

#include "platform/shell/command_line.h"

namespace horae::platform {
namespace {

// Qt draws on X in TrueColor of 15, 16, 24, 30 or 32 bits; on 8 bits every window stays blank.
constexpr int kLeastColourBits = 15;

// The defaults are also the answer when no probe is made: no X display, and no reason to look for
// a Wayland top layer.
struct X11Screen {
    bool answers = false;
    int colourBits = 0;  // the deepest TrueColor or DirectColor visual
    // Its window manager can keep a window above the others (_NET_WM_STATE_ABOVE; taken as
    // yes while none runs, and when not asked).
    bool keepsAbove = true;
};

// Waits for the server's reply. The zero argument lets the server create an atom it does not know
// yet, so XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Reads a property of the root window as 32-bit items. A failed request, a missing property and
// one of another type or format all give an empty list, so callers cannot tell them apart. At most
// 4096 items are read.
std::vector<std::uint32_t> RootValues(xcb_connection_t* c, xcb_window_t root, const char* name,
                                      xcb_atom_t type) {
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, InternAtom(c, name), type, 0, 4096), nullptr);
    if (reply && reply->format == 32 && reply->type == type) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The length is in bytes, hence the division by 4. The items are copied because they lie
        // inside the reply, which is freed next.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// Whether the X server answers and, from the connection's set-up (no round trip), what its
// default screen offers; aboutAbove: whether its window manager keeps windows above, asked.
X11Screen ProbeX11(bool aboutAbove) {
    X11Screen probe;
    int number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &number);
    // xcb_connect returns a connection object even when it fails, so failure shows only here, and
    // the object must be disconnected on both paths.
    probe.answers = xcb_connection_has_error(c) == 0;
    if (probe.answers) {
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(c));
        // number arrives as the screen named in DISPLAY: for ":0.1" it is 1 and the iterator moves
        // one step. If it runs out of screens, rem is 0 and colourBits stays 0.
        for (; screen.rem && number > 0; --number) xcb_screen_next(&screen);
        if (screen.rem)
            for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
                 xcb_depth_next(&depth))
                for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                     xcb_visualtype_next(&visual))
                    if (visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                        visual.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR)
                        probe.colourBits = std::max<int>(probe.colourBits, depth.data->depth);
    }
    if (probe.answers && aboutAbove) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // A window manager following the desktop conventions announces itself with this property.
        // Without it keepsAbove stays true, so a missing manager does not push the program to
        // Wayland.
        if (!RootValues(c, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty()) {
            const std::vector<std::uint32_t> supported =
                RootValues(c, root, "_NET_SUPPORTED", XCB_ATOM_ATOM);
            probe.keepsAbove = std::find(supported.begin(), supported.end(),
                                         InternAtom(c, "_NET_WM_STATE_ABOVE")) != supported.end();
        }
    }
    xcb_disconnect(c);
    return probe;
}

// The compositor lists the layer-shell global.
bool OffersLayerShell() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;
    bool offered = false;
    // Static because the registry keeps a pointer to the listener. The lambdas capture nothing, as
    // they must to become C callbacks; the result travels through data, which points to offered.
    static const wl_registry_listener listener = {
        [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
            if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, std::uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    // The compositor announces its globals before it answers the round trip, so offered is final
    // once this returns.
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
}

// The fonts fontconfig finds. Its configuration and caches are loaded here once, and the
// toolkit's font database finds them loaded.
int FontsFound() {
    // The null configuration means the current one, loaded on first use. Either set may be null,
    // which counts as no fonts.
    int fonts = 0;
    for (const FcSetName set : {FcSetSystem, FcSetApplication})
        if (const FcFontSet* found = FcConfigGetFonts(nullptr, set)) fonts += found->nfont;
    return fonts;
}

// Prints a line prefixed by the program's name.
void Say(const char* programPath, const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(programPath).c_str(), line.c_str());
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
    // The path and its terminating zero must fit: with Linux's 108 bytes, at most 107 characters.
    // A longer path counts as no answer.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Only shows that something accepts connections on the socket; no Wayland message is
    // exchanged.
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

}  // namespace

// Decides from its arguments alone, without touching the environment or a display. The order of
// the cases matters: a platform needing no display comes first, then the top-layer strip, which
// must precede the X11 case because an X display answers there too.
PlatformChoice ChoosePlatform(std::string_view chosen, std::string_view display, bool x11,
                              bool wayland, bool topLayer) {
    using Kind = PlatformChoice::Kind;
    // A prefix test, so variants such as "wayland-egl" count as Wayland.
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
    // A user who asked for xcb is not moved to Wayland: with no X display that choice falls
    // through to kNoDisplay even where a compositor answers.
    if (wayland && !chosen.starts_with("xcb"))
        return {Kind::kNativeWayland,
                "no X11 display, running natively on Wayland without staying on top, window "
                "placement or the taskbar entry"};
    // With DISPLAY unset the line ends "DISPLAY is not set"; with ":1" it ends "cannot connect to
    // DISPLAY=:1".
    return {Kind::kNoDisplay, "needs an X11 display (or XWayland on a Wayland desktop); " +
                                  (display.empty() ? shown : "cannot connect to " + shown)};
}

// For 8 bits the line says "at most 8-bit colour", for 0 "no true colour"; 15 and above give an
// empty string.
std::string ScreenNotice(std::string_view display, int colourBits) {
    if (colourBits >= kLeastColourBits) return {};
    return "cannot draw on DISPLAY=" + std::string(display) + ": its screen offers " +
           (colourBits > 0 ? "at most " + std::to_string(colourBits) + "-bit colour"
                           : std::string("no true colour")) +
           ", and the programs need 15-bit colour or more (16 or 24 bits)";
}

std::string FontNotice(int fonts) {
    if (fonts > 0) return {};
    return "no font to draw with: fontconfig finds none (the programs are designed for Liberation "
           "Serif and Liberation Sans, from the package fonts-liberation)";
}

// Gathers the facts, lets ChoosePlatform decide, then acts on the result. It must run before the
// application object is built, since the toolkit reads QT_QPA_PLATFORM at that point.
void ChoosePlatformForProcess(const char* programPath, bool stripOnTopLayer) {
    const char* chosenEnv = std::getenv("QT_QPA_PLATFORM");
    // A view into the environment's own storage, which setenv may replace, so chosen must not be
    // read after the switch below has set the variable.
    const std::string_view chosen = chosenEnv ? chosenEnv : "";
    const char* displayEnv = std::getenv("DISPLAY");
    const std::string_view display = displayEnv ? displayEnv : "";
    using Kind = PlatformChoice::Kind;
    // A display-less platform is not asked for a display at all.
    const bool needsDisplay =
        chosen.empty() || chosen.starts_with("wayland") || chosen.starts_with("xcb");
    // Where an X display answers, Wayland is asked only for the strip's sake.
    const bool aboutTopLayer = stripOnTopLayer && !chosen.starts_with("xcb");
    // With DISPLAY empty or a display-less platform chosen no connection is tried, and the default
    // X11Screen reports no answer.
    const X11Screen x11 = needsDisplay && !display.empty() ? ProbeX11(aboutTopLayer) : X11Screen{};
    // The cheap conditions come first, so the socket is tried only when X does not answer, or when
    // the strip needs a top layer its window manager cannot give.
    const bool wayland =
        needsDisplay && (!x11.answers || (aboutTopLayer && !x11.keepsAbove)) && WaylandAnswers();
    const bool topLayer =
        aboutTopLayer && x11.answers && wayland && !x11.keepsAbove && OffersLayerShell();
    const PlatformChoice choice = ChoosePlatform(chosen, display, x11.answers, wayland, topLayer);

    if (choice.kind == Kind::kX11) {
        // Where the toolkit cannot draw, every window would stay blank, with a warning for
        // each paint.
        const std::string cannotDraw = ScreenNotice(display, x11.colourBits);
        // Checked before the notice is printed, so a program that cannot draw prints this one line
        // and not the XWayland notice as well.
        if (!cannotDraw.empty()) {
            Say(programPath, cannotDraw);
            std::exit(1);
        }
    }
    // Must precede the switch: for kNoDisplay the notice is the explanation, and the switch ends
    // the process.
    if (!choice.notice.empty()) Say(programPath, choice.notice);
    switch (choice.kind) {
        case Kind::kAsChosen:
            break;
        case Kind::kX11:
            // A choice of xcb is kept with its options ("xcb:...").
            if (!chosen.starts_with("xcb")) setenv("QT_QPA_PLATFORM", "xcb", 1);
            break;
        case Kind::kNativeWayland:
            // A Wayland value set by the user is left as it stands, variant included; only an
            // unset or empty one is filled in.
            if (chosen.empty()) setenv("QT_QPA_PLATFORM", "wayland", 1);
            break;
        case Kind::kNoDisplay:
            std::exit(1);
    }
    // Without a font every glyph would be an empty box.
    const std::string noFont = FontNotice(FontsFound());
    // Reached by each platform that did not exit above, display-less ones included, since they
    // draw text too.
    if (!noFont.empty()) {
        Say(programPath, noFont);
        std::exit(1);
    }
}

// Asks the running toolkit, not the environment. The platform name is empty until the application
// object exists, so an earlier call returns false even on Wayland.
bool NativeWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace horae::platform
