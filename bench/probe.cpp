// SPDX-License-Identifier: MIT
// probe: what the bench measures of a program from outside it, through the X server.
//
//   probe launch OUT [--class CLASS] -- CMD [ARGS...]
//       becomes CMD (same pid) after starting a watcher that writes to OUT one line
//       "map_ms paint_ms": milliseconds from just before the exec to the first map of one of the
//       program's windows (_NET_WM_PID, or WM_CLASS class CLASS for programs that set no pid),
//       and to the first time one of them shows text (dark pixels among light ones)
//   probe turns WINDOW COUNT
//       for each of COUNT repaints of WINDOW (X DAMAGE), one line: milliseconds after the turn of
//       the wall-clock second at which it reached the server
//   probe color X Y R G B TIMEOUT_MS [HOLD_MS]
//       waits until the screen pixel at X,Y has color R,G,B (and keeps it for HOLD_MS); prints the
//       wall-clock time in microseconds since the epoch when it took the color, or exits 1 at the
//       timeout
//   probe changes X Y COUNT TIMEOUT_MS
//       prints the wall-clock time (microseconds) of each of COUNT changes of the pixel at X,Y
//   probe click X Y
//       clicks the first button at screen point X,Y (XTEST) and prints the wall-clock time in
//       microseconds at which the server had taken the release, which is when a button acts
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

std::int64_t NowNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

int Fail(const char* what) {
    std::fprintf(stderr, "probe: %s\n", what);
    return 1;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const auto reply = Own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_screen_t* Screen(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

std::optional<std::uint32_t> PidOf(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netWmPid) {
    const auto reply = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// The class half of WM_CLASS ("instance\0class\0").
std::string ClassOf(xcb_connection_t* c, xcb_window_t w) {
    const auto reply = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr));
    if (!reply) return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const std::string both(data,
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    const std::size_t nul = both.find('\0');
    if (nul == std::string::npos) return {};
    return both.substr(nul + 1, both.find('\0', nul + 1) - nul - 1);
}

// Pixels of an image in the server's 24/32-bit layout (blue, green, red, pad).
struct Pixels {
    std::vector<std::uint8_t> data;
    std::size_t count() const { return data.size() / 4; }
    int Luma(std::size_t i) const {
        return (data[4 * i + 2] * 299 + data[4 * i + 1] * 587 + data[4 * i] * 114) / 1000;
    }
};

std::optional<Pixels> Grab(xcb_connection_t* c, xcb_drawable_t d, std::int16_t x, std::int16_t y,
                           std::uint16_t w, std::uint16_t h) {
    const auto reply = Own(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d, x, y, w, h, ~0u), nullptr));
    if (!reply || reply->depth < 24) return std::nullopt;
    const auto* bytes = xcb_get_image_data(reply.get());
    return Pixels{{bytes, bytes + xcb_get_image_data_length(reply.get())}};
}

// Text is drawn: some dark pixels among mostly light ones (an unpainted window is all one
// color: black, white or what was below it).
bool ShowsText(xcb_connection_t* c, xcb_window_t w) {
    const auto geometry = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    if (!geometry || geometry->width == 0 || geometry->height == 0) return false;
    const auto pixels = Grab(c, w, 0, 0, geometry->width, geometry->height);
    if (!pixels || pixels->count() == 0) return false;
    std::size_t dark = 0, light = 0;
    for (std::size_t i = 0; i < pixels->count(); ++i) {
        const int luma = pixels->Luma(i);
        if (luma < 80) ++dark;
        if (luma > 150) ++light;
    }
    return dark >= 20 && light > pixels->count() / 3;
}

const xcb_query_extension_reply_t* Damage(xcb_connection_t* c) {
    const auto* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) return nullptr;
    Own(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    return ext;
}

std::uint8_t EventType(const xcb_generic_event_t* e) { return e->response_type & 0x7f; }

int Launch(int argc, char** argv) {
    if (argc < 4) return Fail("usage: probe launch OUT [--class CLASS] -- CMD [ARGS...]");
    const char* out = argv[2];
    std::string wantedClass;
    int i = 3;
    if (std::strcmp(argv[i], "--class") == 0 && i + 1 < argc) {
        wantedClass = argv[i + 1];
        i += 2;
    }
    if (i >= argc || std::strcmp(argv[i], "--") != 0 || i + 1 >= argc)
        return Fail("usage: probe launch OUT [--class CLASS] -- CMD [ARGS...]");
    char** command = argv + i + 1;

    int ready[2];
    if (pipe(ready) != 0) return Fail("pipe");
    const pid_t self = getpid();
    const pid_t child = fork();
    if (child < 0) return Fail("fork");
    if (child == 0) {
        // The watcher runs in a grandchild, so that the program reaps nothing of ours.
        if (fork() != 0) _exit(0);
        close(ready[0]);
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) _exit(Fail("no X display"));
        const auto* damage = Damage(c);
        if (!damage) _exit(Fail("the X server has no DAMAGE extension"));
        const xcb_window_t root = Screen(c)->root;
        const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
        const xcb_atom_t netWmPid = Atom(c, "_NET_WM_PID");
        xcb_flush(c);
        const std::int64_t start = NowNs(CLOCK_MONOTONIC);
        if (write(ready[1], "x", 1) != 1) _exit(1);
        close(ready[1]);

        std::map<xcb_window_t, xcb_damage_damage_t> watched;
        auto ours = [&](xcb_window_t w) {
            if (!wantedClass.empty()) return ClassOf(c, w) == wantedClass;
            const auto pid = PidOf(c, w, netWmPid);
            return pid && *pid == static_cast<std::uint32_t>(self);
        };
        auto mapped = [&](xcb_window_t w) {
            if (watched.count(w) || !ours(w)) return false;
            const xcb_damage_damage_t d = xcb_generate_id(c);
            xcb_damage_create(c, d, w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            watched.emplace(w, d);
            xcb_flush(c);
            return true;
        };
        std::optional<std::int64_t> mapNs, paintNs;
        while (!paintNs) {
            const auto event = Own(xcb_wait_for_event(c));
            if (!event) _exit(Fail("the X connection broke"));
            const std::int64_t now = NowNs(CLOCK_MONOTONIC);
            const std::uint8_t type = EventType(event.get());
            if (type == XCB_CREATE_NOTIFY) {
                const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, e->window, XCB_CW_EVENT_MASK, &mask);
                // Mapped before the selection took effect: counted from now.
                const auto attributes = Own(xcb_get_window_attributes_reply(
                    c, xcb_get_window_attributes(c, e->window), nullptr));
                if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                    mapped(e->window) && !mapNs)
                    mapNs = now;
            } else if (type == XCB_MAP_NOTIFY) {
                const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
                if (mapped(e->window) && !mapNs) mapNs = now;
            } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
                const auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event.get());
                xcb_damage_subtract(c, e->damage, XCB_NONE, XCB_NONE);
                if (ShowsText(c, e->drawable)) paintNs = now;
            }
        }
        FILE* f = std::fopen(out, "w");
        if (!f) _exit(Fail("cannot write the result"));
        std::fprintf(f, "%.1f %.1f\n", static_cast<double>(*mapNs - start) / 1e6,
                     static_cast<double>(*paintNs - start) / 1e6);
        std::fclose(f);
        _exit(0);
    }
    close(ready[1]);
    waitpid(child, nullptr, 0);
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) return Fail("the watcher did not start");
    close(ready[0]);
    execvp(command[0], command);
    return Fail("cannot start the program");
}

int Turns(int argc, char** argv) {
    if (argc != 4) return Fail("usage: probe turns WINDOW COUNT");
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    const long count = std::strtol(argv[3], nullptr, 10);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return Fail("no X display");
    const auto* damage = Damage(c);
    if (!damage) return Fail("the X server has no DAMAGE extension");
    const xcb_damage_damage_t d = xcb_generate_id(c);
    xcb_damage_create(c, d, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(c);
    std::int64_t last = 0;
    bool first = true;  // what the window showed before: a move or an expose, not a turn
    for (long seen = 0; seen < count;) {
        const auto event = Own(xcb_wait_for_event(c));
        if (!event) return Fail("the X connection broke");
        if (EventType(event.get()) != damage->first_event + XCB_DAMAGE_NOTIFY) continue;
        const std::int64_t now = NowNs(CLOCK_REALTIME);
        xcb_damage_subtract(c, d, XCB_NONE, XCB_NONE);
        xcb_flush(c);
        // One repaint can reach the server as several requests.
        if (first || now - last < 300'000'000) {
            first = false;
            last = now;
            continue;
        }
        last = now;
        ++seen;
        std::printf("%.2f\n", static_cast<double>(now % 1'000'000'000) / 1e6);
        std::fflush(stdout);
    }
    return 0;
}

std::optional<std::uint32_t> RootPixel(xcb_connection_t* c, std::int16_t x, std::int16_t y) {
    const auto pixels = Grab(c, Screen(c)->root, x, y, 1, 1);
    if (!pixels || pixels->count() != 1) return std::nullopt;
    const auto& p = pixels->data;
    return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

int Color(int argc, char** argv) {
    if (argc != 8 && argc != 9) return Fail("usage: probe color X Y R G B TIMEOUT_MS [HOLD_MS]");
    const auto x = static_cast<std::int16_t>(std::atoi(argv[2]));
    const auto y = static_cast<std::int16_t>(std::atoi(argv[3]));
    const std::uint32_t wanted = static_cast<std::uint32_t>(std::atoi(argv[4])) << 16 |
                                 static_cast<std::uint32_t>(std::atoi(argv[5])) << 8 |
                                 static_cast<std::uint32_t>(std::atoi(argv[6]));
    const std::int64_t deadline = NowNs(CLOCK_MONOTONIC) + std::atoll(argv[7]) * 1'000'000;
    const std::int64_t holdNs = argc == 9 ? std::atoll(argv[8]) * 1'000'000 : 0;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return Fail("no X display");
    std::optional<std::int64_t> sinceMono, sinceReal;
    while (NowNs(CLOCK_MONOTONIC) < deadline) {
        const auto pixel = RootPixel(c, x, y);
        if (pixel && *pixel == wanted) {
            if (!sinceMono) {
                sinceMono = NowNs(CLOCK_MONOTONIC);
                sinceReal = NowNs(CLOCK_REALTIME);
            }
            if (NowNs(CLOCK_MONOTONIC) - *sinceMono >= holdNs) {
                std::printf("%lld\n", static_cast<long long>(*sinceReal / 1000));
                return 0;
            }
        } else {
            sinceMono.reset();
        }
        usleep(1000);
    }
    return 1;
}

int Changes(int argc, char** argv) {
    if (argc != 6) return Fail("usage: probe changes X Y COUNT TIMEOUT_MS");
    const auto x = static_cast<std::int16_t>(std::atoi(argv[2]));
    const auto y = static_cast<std::int16_t>(std::atoi(argv[3]));
    const long count = std::strtol(argv[4], nullptr, 10);
    const std::int64_t deadline = NowNs(CLOCK_MONOTONIC) + std::atoll(argv[5]) * 1'000'000;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return Fail("no X display");
    std::optional<std::uint32_t> last = RootPixel(c, x, y);
    for (long seen = 0; seen < count && NowNs(CLOCK_MONOTONIC) < deadline;) {
        const auto pixel = RootPixel(c, x, y);
        if (pixel && pixel != last) {
            last = pixel;
            ++seen;
            std::printf("%lld %06x\n", static_cast<long long>(NowNs(CLOCK_REALTIME) / 1000),
                        *pixel);
            std::fflush(stdout);
        }
        usleep(1000);
    }
    return 0;
}

int Click(int argc, char** argv) {
    if (argc != 4) return Fail("usage: probe click X Y");
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return Fail("no X display");
    const xcb_window_t root = Screen(c)->root;
    const auto x = static_cast<std::int16_t>(std::atoi(argv[2]));
    const auto y = static_cast<std::int16_t>(std::atoi(argv[3]));
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, x, y, 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    Own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    // A round trip: the server has handled the release when its answer comes.
    Own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("%lld\n", static_cast<long long>(NowNs(CLOCK_REALTIME) / 1000));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "launch") return Launch(argc, argv);
    if (verb == "turns") return Turns(argc, argv);
    if (verb == "color") return Color(argc, argv);
    if (verb == "changes") return Changes(argc, argv);
    if (verb == "click") return Click(argc, argv);
    return Fail("usage: probe launch|turns|color|changes|click ...");
}
