// SPDX-License-Identifier: MIT
#include "tests/support/rig_env.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace horae::testing {

// Loads NAME=VALUE lines into the process environment, overwriting existing variables; a failure
// midway leaves those already set in place.
bool ApplyRigEnvironment(const char* path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = std::string("cannot read the rig's environment file ") + path + ": " +
                 std::strerror(errno);
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || line[0] == '#') continue;
        // Splits at the first equals sign, so A=b=c sets A to b=c, and A= sets an empty value.
        setenv(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str(), 1);
    }
    if (in.bad()) {
        *error = std::string("error reading the rig's environment file ") + path;
        return false;
    }
    return true;
}

}  // namespace horae::testing
