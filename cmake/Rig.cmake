# Tests that run on the desktop rig (Xvfb, a window manager with a taskbar, a sound server).
# The rig is a CTest fixture started once per ctest run; tests that use it hold the desktop
# lock, so no two of them share the screen at once. A second rig runs Openbox with a tint2
# taskbar (fixture rig_openbox, lock desktop_openbox), so its tests run beside the first's.
set(HORAE_RIG_DIR ${CMAKE_BINARY_DIR}/rig)
set(HORAE_RIG_ENV_FILE ${HORAE_RIG_DIR}/env)
set(HORAE_RIG_OPENBOX_DIR ${CMAKE_BINARY_DIR}/rig-openbox)

# The gtest cases of target, run on the rig's display.
function(horae_rig_gtest target)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
        PROPERTIES FIXTURES_REQUIRED rig RESOURCE_LOCK desktop
                   ENVIRONMENT "HORAE_RIG_ENV=${HORAE_RIG_ENV_FILE}")
endfunction()

# horae_rig_test(NAME [WM openbox] COMMAND...): a command run on the rig (the Openbox rig with
# WM openbox), with the rig's environment and HORAE_BUILD_DIR (where the programs are) set.
function(horae_rig_test name)
    set(env_file ${HORAE_RIG_ENV_FILE})
    set(fixture rig)
    set(lock desktop)
    set(command ${ARGN})
    if(ARGC GREATER 2 AND ARGV1 STREQUAL "WM")
        if(NOT ARGV2 STREQUAL "openbox")
            message(FATAL_ERROR "horae_rig_test(${name}): no rig with window manager ${ARGV2}")
        endif()
        set(env_file ${HORAE_RIG_OPENBOX_DIR}/env)
        set(fixture rig_openbox)
        set(lock desktop_openbox)
        list(REMOVE_AT command 0 1)
    endif()
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/rig/with-rig ${env_file} ${command})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${fixture} RESOURCE_LOCK ${lock}
        ENVIRONMENT "HORAE_BUILD_DIR=${CMAKE_BINARY_DIR};HORAE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
