#include "tests/support/rig_env.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace horae::testing {

void ApplyRigEnvironment() {
    const char* path = std::getenv("HORAE_RIG_ENV");
    if (!path || !*path) return;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || line[0] == '#') continue;
        setenv(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str(), 1);
    }
}

}  // namespace horae::testing
