# Tests that run on the desktop rig (Xvfb, a window manager with a taskbar, a sound server).
# The rig is a CTest fixture started once per ctest run; tests that use it hold the desktop
# lock, so no two of them share the screen at once.
set(HORAE_RIG_DIR ${CMAKE_BINARY_DIR}/rig)
set(HORAE_RIG_ENV_FILE ${HORAE_RIG_DIR}/env)

# The gtest cases of target, run on the rig's display.
function(horae_rig_gtest target)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
        PROPERTIES FIXTURES_REQUIRED rig RESOURCE_LOCK desktop
                   ENVIRONMENT "HORAE_RIG_ENV=${HORAE_RIG_ENV_FILE}")
endfunction()

# horae_rig_test(NAME COMMAND...): a command run on the rig, with the rig's environment and
# HORAE_BUILD_DIR (where the programs are) set.
function(horae_rig_test name)
    add_test(NAME ${name}
        COMMAND ${PROJECT_SOURCE_DIR}/tests/rig/with-rig ${HORAE_RIG_ENV_FILE} ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED rig RESOURCE_LOCK desktop
        ENVIRONMENT "HORAE_BUILD_DIR=${CMAKE_BINARY_DIR};HORAE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# A second rig with another window manager (Openbox with a tint2 taskbar), for the checks that
# depend on the window manager: frames, placement, stacking and taskbar entries.
set(HORAE_OPENBOX_RIG_DIR ${CMAKE_BINARY_DIR}/rig-openbox)

# horae_openbox_rig_test(NAME COMMAND...): as horae_rig_test, on the Openbox rig.
function(horae_openbox_rig_test name)
    add_test(NAME ${name}
        COMMAND ${PROJECT_SOURCE_DIR}/tests/rig/with-rig ${HORAE_OPENBOX_RIG_DIR}/env ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED rig_openbox RESOURCE_LOCK desktop
        ENVIRONMENT "HORAE_BUILD_DIR=${CMAKE_BINARY_DIR};HORAE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
