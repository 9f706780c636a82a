// SPDX-License-Identifier: MIT
#include "platform/shell/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace horae::platform {

bool UserBusIn(const char* runtimeDir) {
    if (!runtimeDir || !*runtimeDir) return false;
    const std::string path = std::string(runtimeDir) + "/bus";
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && st.st_uid == getuid() && S_ISSOCK(st.st_mode);
}

void AvoidAutolaunchedBus() {
    // Set, it is the library's only source (an empty value counts as unset there too).
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    if (UserBusIn(std::getenv("XDG_RUNTIME_DIR"))) return;
    // Not an address type the library knows: every connection fails at once.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace horae::platform
