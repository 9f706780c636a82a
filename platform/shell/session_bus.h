// SPDX-License-Identifier: MIT
#pragma once
// Which session bus the toolkit's D-Bus connects to: the desktop's, or none, never one the
// D-Bus library would start itself.

namespace horae::platform {

// Whether the D-Bus library finds a session bus at the user's standard address on its own: a
// socket `bus` in runtimeDir (XDG_RUNTIME_DIR; null or empty for none), owned by this user and
// not reached through a symbolic link.
bool UserBusIn(const char* runtimeDir);

// With DBUS_SESSION_BUS_ADDRESS unset (or empty) and no bus at the user's standard address, the
// D-Bus library would run `dbus-launch --autolaunch`, whose daemons outlive the program: the
// address is then set to one that names no bus, so the program starts none and does without one.
// Runs before the application object, whose toolkit may connect to the bus at any time.
void AvoidAutolaunchedBus();

}  // namespace horae::platform
