#pragma once
// Points a test process at the desktop rig: reads the file named by HORAE_RIG_ENV (lines
// NAME=VALUE) into the environment. Does nothing when the variable is unset.

namespace horae::testing {
void ApplyRigEnvironment();
}
