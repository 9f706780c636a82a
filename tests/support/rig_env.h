// SPDX-License-Identifier: MIT
#pragma once
// Points a test process at the desktop rig: reads the file named by HORAE_RIG_ENV (lines
// NAME=VALUE) into the environment.

#include <string>

namespace horae::testing {
// False, with the reason in *error, when the file cannot be read.
bool ApplyRigEnvironment(const char* path, std::string* error);
}  // namespace horae::testing
