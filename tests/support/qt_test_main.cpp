// Test main for widget tests: one application object for the whole test binary. Runs on the
// rig's display when HORAE_RIG_ENV names one, offscreen otherwise (never on the user's desktop).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/application.h"
#include "tests/support/rig_env.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* rig = std::getenv("HORAE_RIG_ENV");
    if (rig && *rig)
        horae::testing::ApplyRigEnvironment();
    else
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    horae::platform::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
