// SPDX-License-Identifier: MIT
// Test main for widget tests: one application object for the whole test binary. Runs on the
// rig's display when HORAE_RIG_ENV names the rig's environment file, offscreen otherwise; never
// on the user's desktop, so a rig file that cannot be read ends the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/shell/application.h"
#include "tests/support/rig_env.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* rig = std::getenv("HORAE_RIG_ENV");
    if (rig && *rig) {
        std::string error;
        if (!horae::testing::ApplyRigEnvironment(rig, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // The rig is an X server: its DISPLAY, whatever platform the calling shell chose.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    horae::platform::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
