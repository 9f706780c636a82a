// SPDX-License-Identifier: MIT
#pragma once
// A dock window across the top of the screen reserving a strip with a strut, as a panel does:
// one maker for the dock tool and the tests that make one over their own connection.

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace horae::rig {

xcb_atom_t Atom(xcb_connection_t* c, const std::string& name);
void SetCardinals(xcb_connection_t* c, xcb_window_t w, const char* name,
                  const std::vector<std::uint32_t>& values);
void SetAtoms(xcb_connection_t* c, xcb_window_t w, const char* name,
              const std::vector<xcb_atom_t>& values);

// WM_NAME and _NET_WM_NAME.
void SetTitle(xcb_connection_t* c, xcb_window_t w, const std::string& title);

// Creates the dock on the first screen, `height` pixels high, black, titled "horae rig dock",
// with the given event mask; the caller maps it.
xcb_window_t CreateTopDock(xcb_connection_t* c, std::uint32_t height, std::uint32_t eventMask = 0);

}  // namespace horae::rig
