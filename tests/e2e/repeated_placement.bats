#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The placements that race the window manager, each made ten times over, so that one that
# fails every other time cannot pass: the strip timer's STOP window, the full-window timer's
# STOP after its window was moved away, the clock at start-up.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
}

teardown() {
    rig_cleanup
}

readonly RUNS=10

# The STOP window: mapped at 400 x 250 outside, centred, on top.
strip_stop_shown() {
    rig_is_mapped "$1" && [ "$(rig_outer_geometry "$1" | cut -d' ' -f3-)" = "400 250" ] &&
        rig_centred "$1" 2>/dev/null && rig_has_state "$1" _NET_WM_STATE_ABOVE
}

@test "the strip timer's STOP window is centred at 400 x 250 and on top in each of ten runs" {
    local run form1 pid
    for ((run = 1; run <= RUNS; run++)); do
        pid=$(rig_start_app "$STRIP_TIMER")
        form1=$(rig_wait_window --name '^Timer - Morvane$' 30)
        rig_wait_for 10 rig_centred "$form1"
        # A one-second run.
        rig_click_at "$form1" 213 54
        rig_type 1
        rig_click_at "$form1" 136 164
        rig_wait_for 10 rig_is_unmapped "$form1"
        rig_wait_for 15 strip_stop_shown "$form1" ||
            { echo "run $run: outer $(rig_outer_geometry "$form1")" >&2; return 1; }
        # Still there once the window manager has settled.
        sleep 1
        strip_stop_shown "$form1" ||
            { echo "run $run: moved to $(rig_outer_geometry "$form1")" >&2; return 1; }
        rig_cleanup
    done
}

@test "the full-window timer's STOP is centred and on top in each of ten runs, its window moved away each time" {
    local run wid
    rig_start_app "$COUNTDOWN" >/dev/null
    wid=$(rig_wait_window "$RIG_LAST_PID" 30)
    shown() { rig_centred "$wid" 2>/dev/null && rig_has_state "$wid" _NET_WM_STATE_ABOVE; }
    # Moved away, and again should the window manager still be placing it.
    moved_away() {
        xdotool windowmove "$wid" 40 60
        rig_wait_for 1 rig_not_centred "$wid"
    }
    # The first placement done before the first move.
    rig_wait_for 10 rig_centred "$wid"
    for ((run = 1; run <= RUNS; run++)); do
        rig_wait_for 5 moved_away
        # A one-second run: the seconds list, then Start.
        rig_click_at "$wid" 229 222
        rig_type 1
        rig_click_at "$wid" 416 260
        rig_wait_for 5 rig_lacks_state "$wid" _NET_WM_STATE_ABOVE
        rig_wait_for 15 shown || { echo "run $run: $(rig_outer_geometry "$wid")" >&2; return 1; }
        sleep 0.3
        shown || { echo "run $run: moved to $(rig_outer_geometry "$wid")" >&2; return 1; }
    done
}

@test "the clock is centred by its outer size in each of ten starts" {
    local run wid
    for ((run = 1; run <= RUNS; run++)); do
        rig_start_app "$CLOCK" >/dev/null
        wid=$(rig_wait_window "$RIG_LAST_PID" 20)
        rig_wait_for 10 rig_centred "$wid" || return 1
        sleep 0.3
        rig_centred "$wid" || { echo "run $run" >&2; return 1; }
        rig_cleanup
    done
}
