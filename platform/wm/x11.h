// SPDX-License-Identifier: MIT
#pragma once
// The application's own xcb connection, for what Qt does not say about the window manager:
// atoms, 32-bit properties, messages to the root window and whether a window manager runs.

#include <xcb/xcb.h>

#include <QMargins>
#include <QPoint>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace horae::platform::x11 {

inline constexpr xcb_atom_t kNoAtom = XCB_ATOM_NONE;
inline constexpr xcb_window_t kNoWindow = XCB_WINDOW_NONE;

// The xcb connection of the running application; none on another platform.
xcb_connection_t* Connection();

// An xcb reply, freed with the C library's free.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

// The atom of a name, interned once per process.
xcb_atom_t Atom(xcb_connection_t* c, const char* name);

// The values of a 32-bit property of that type; none when absent or of another type.
std::vector<std::uint32_t> ReadProperty32(xcb_connection_t* c, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type);

// The root window of a window's screen.
xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window);

// The native window of a top-level widget; none before it is made.
xcb_window_t WindowOf(QWidget* window);

// A client message about window to the root window, where the window manager listens.
void SendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                std::array<std::uint32_t, 5> data);

// A window manager runs: the root's _NET_SUPPORTING_WM_CHECK names a window that exists and
// names itself. A window manager that has gone leaves its root properties behind. Once found
// running, it is taken to run until its check window is destroyed, without asking again.
bool WindowManagerRunning(xcb_connection_t* c, xcb_window_t root);

// The window manager supports the _NET_SUPPORTED atom named.
bool Supports(xcb_connection_t* c, xcb_window_t root, const char* atom);

// _NET_FRAME_EXTENTS as margins in device pixels; none while the window has none.
std::optional<QMargins> ReadFrameExtents(xcb_connection_t* c, xcb_window_t window);

// Asks for the window's top-left corner at that root position (device pixels).
void RequestMove(xcb_connection_t* c, xcb_window_t window, QPoint position);

// WM_STATE: 1 normal, 3 iconic, 0 withdrawn (also when the property is absent).
std::uint32_t WmState(xcb_connection_t* c, xcb_window_t window);

}  // namespace horae::platform::x11
