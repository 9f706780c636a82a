# SPDX-License-Identifier: MIT
# The kinds of test, each with its CTest label, so that `ctest -L unit` runs the fast set alone:
#   unit    no display: the plain libraries, scripts and the checks of the source tree
#   widget  forms and widgets on Qt's offscreen platform
#   rig     on the desktop rig (Xvfb, a window manager with a taskbar, a sound server)
#   e2e     the real programs, driven from outside (on the rig, or with a display of their own)
# The gtest cases of a binary are named FOLDER.Suite.Case, FOLDER being the test's folder under
# tests/ (time.TimeText.WritesTheHour). Other tests are named in full, FOLDER.name.
#
# The rig is a CTest fixture started once per ctest run; tests that use it hold the desktop lock,
# so no two of them share the screen at once. A second rig runs Openbox with a tint2 taskbar
# (fixture rig_openbox, lock desktop_openbox), so that its tests run beside the first's. A third
# plays through PipeWire (with WirePlumber and pipewire-pulse) instead of PulseAudio (fixture
# rig_pipewire, lock desktop_pipewire), for the tone checks under both servers; a fourth runs a
# screen reader (fixture rig_screen_reader, lock desktop_screen_reader). A fifth runs KWin with a
# tint2 panel at the top (rig_kwin, desktop_kwin); two Wayland compositors with XWayland
# (tests/rig/compositor) are desktops of their own: sway (compositor_sway, desktop_sway) and
# weston (compositor_weston, desktop_weston).
set(HORAE_RIG_DIR ${CMAKE_BINARY_DIR}/rig)
set(HORAE_RIG_ENV_FILE ${HORAE_RIG_DIR}/env)
set(HORAE_RIG_OPENBOX_DIR ${CMAKE_BINARY_DIR}/rig-openbox)
set(HORAE_RIG_PIPEWIRE_DIR ${CMAKE_BINARY_DIR}/rig-pipewire)
set(HORAE_RIG_SCREEN_READER_DIR ${CMAKE_BINARY_DIR}/rig-screen-reader)
set(HORAE_RIG_KWIN_DIR ${CMAKE_BINARY_DIR}/rig-kwin)
set(HORAE_LINK_GRAPH ${CMAKE_BINARY_DIR}/layers/links.txt)

# The prefix of gtest case names in the calling folder: "time." in tests/time.
macro(_horae_test_prefix out)
    get_filename_component(${out} ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    string(APPEND ${out} .)
endmacro()

# horae_unit_gtest(TARGET): the gtest cases of TARGET, which needs no display.
function(horae_unit_gtest target)
    _horae_test_prefix(prefix)
    gtest_discover_tests(${target} TEST_PREFIX ${prefix} PROPERTIES LABELS unit)
endfunction()

# horae_widget_gtest(TARGET [ENVIRONMENT NAME=VALUE...]): the gtest cases of a TARGET built on
# tests/support's qt_test_main, offscreen. Listed when ctest runs (PRE_TEST), so that building
# never starts a GUI program.
function(horae_widget_gtest target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" ENVIRONMENT)
    _horae_test_prefix(prefix)
    set(environment "")
    if(arg_ENVIRONMENT)
        set(environment ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_PREFIX ${prefix}
        PROPERTIES LABELS widget ${environment})
endfunction()

# horae_rig_gtest(TARGET [SOUND pipewire FILTER GTEST_FILTER]): the gtest cases of a TARGET built
# on qt_test_main, on the rig's display; with SOUND pipewire, the cases FILTER picks again on the
# PipeWire rig, named FOLDER.pipewire.Suite.Case.
function(horae_rig_gtest target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOUND;FILTER" "")
    _horae_test_prefix(prefix)
    if(arg_SOUND)
        if(NOT arg_SOUND STREQUAL "pipewire" OR NOT arg_FILTER)
            message(FATAL_ERROR "${target}: SOUND pipewire needs a FILTER")
        endif()
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_PREFIX ${prefix}pipewire.
            TEST_FILTER ${arg_FILTER}
            PROPERTIES LABELS rig FIXTURES_REQUIRED rig_pipewire RESOURCE_LOCK desktop_pipewire
                       ENVIRONMENT "HORAE_RIG_ENV=${HORAE_RIG_PIPEWIRE_DIR}/env")
        return()
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_PREFIX ${prefix}
        PROPERTIES LABELS rig FIXTURES_REQUIRED rig RESOURCE_LOCK desktop
                   ENVIRONMENT "HORAE_RIG_ENV=${HORAE_RIG_ENV_FILE}")
endfunction()

# horae_unit_test(NAME COMMAND...): a command that needs no display.
function(horae_unit_test name)
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES LABELS unit)
endfunction()

# horae_rig_test(NAME [WM openbox|kwin|sway|weston | SOUND pipewire | SCREEN_READER] COMMAND...):
# a command run on the rig (the Openbox or KWin rig, or the sway or weston desktop, with WM; the
# PipeWire rig with SOUND pipewire; the rig with a screen reader with SCREEN_READER), with that
# desktop's environment and HORAE_BUILD_DIR (where the programs are) set.
function(horae_rig_test name)
    _horae_add_rig_test(${name} rig ${ARGN})
endfunction()

# horae_e2e_test(NAME [WM openbox | SOUND pipewire] COMMAND...): an end-to-end run of the programs on the rig, as
# horae_rig_test.
function(horae_e2e_test name)
    _horae_add_rig_test(${name} e2e ${ARGN})
endfunction()

# horae_e2e_test_without_rig(NAME COMMAND...): the programs run from outside with a display of
# the test's own or none, not the rig's.
function(horae_e2e_test_without_rig name)
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES LABELS e2e)
endfunction()

function(_horae_add_rig_test name label)
    set(env_file ${HORAE_RIG_ENV_FILE})
    set(fixture rig)
    set(lock desktop)
    set(command ${ARGN})
    list(GET command 0 first)
    if(first STREQUAL "SCREEN_READER")
        set(env_file ${HORAE_RIG_SCREEN_READER_DIR}/env)
        set(fixture rig_screen_reader)
        set(lock desktop_screen_reader)
        list(REMOVE_AT command 0)
    elseif(first STREQUAL "WM")
        list(GET command 1 wm)
        if(wm STREQUAL "openbox" OR wm STREQUAL "kwin")
            set(env_file ${CMAKE_BINARY_DIR}/rig-${wm}/env)
            set(fixture rig_${wm})
        elseif(wm STREQUAL "sway" OR wm STREQUAL "weston")
            set(env_file ${CMAKE_BINARY_DIR}/compositor-${wm}/env)
            set(fixture compositor_${wm})
        else()
            message(FATAL_ERROR "${name}: no rig with the window manager ${wm}")
        endif()
        set(lock desktop_${wm})
        list(REMOVE_AT command 0 1)
    elseif(first STREQUAL "SOUND")
        list(GET command 1 sound)
        if(NOT sound STREQUAL "pipewire")
            message(FATAL_ERROR "${name}: no rig with the sound server ${sound}")
        endif()
        set(env_file ${HORAE_RIG_PIPEWIRE_DIR}/env)
        set(fixture rig_pipewire)
        set(lock desktop_pipewire)
        list(REMOVE_AT command 0 1)
    endif()
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/rig/with-rig ${env_file} ${command})
    set_tests_properties(${name} PROPERTIES LABELS ${label} FIXTURES_REQUIRED ${fixture}
        RESOURCE_LOCK ${lock}
        ENVIRONMENT "HORAE_BUILD_DIR=${CMAKE_BINARY_DIR};HORAE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
