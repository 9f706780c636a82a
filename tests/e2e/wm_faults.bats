#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# Both timers on the desktop rig with their window manager killed during a run: restarted, the
# run still ends on time with STOP centred and on top; not restarted, STOP is still centred
# (no frame is left to count) and on time.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
}

teardown() {
    rig_cleanup
    # The tests after these want their window manager back.
    rig_wm_running || rig_wm_restart
}

readonly RUN_S=6
# STOP comes at the first 200 ms tick after the duration, the stop actions take their time, and
# the poll that sees it runs every few ms: 250 ms after the duration at the latest, as designed,
# plus 50 ms for the click to reach the program after the mark is taken.
readonly LATE_MAX_S=0.30

# press_at WID DX DY: a click at a point of the window's client area; sets CLICKED_US, taken
# when the pointer is there, just before the button goes down.
press_at() {
    local x y
    read -r x y _ _ <<<"$(rig_client_geometry "$1")"
    xdotool mousemove --sync $((x + $2)) $((y + $3))
    CLICKED_US=${EPOCHREALTIME//[!0-9]/}
    xdotool click 1
}

# seen_after_click CMD...: polls CMD every 5 ms until it succeeds (20 s at most); prints the
# seconds since CLICKED_US.
seen_after_click() {
    local deadline=$((CLICKED_US + 20000000)) now
    until "$@" 2>/dev/null; do
        now=${EPOCHREALTIME//[!0-9]/}
        ((now < deadline)) || { echo "never: $*" >&2; return 1; }
        sleep 0.005
    done
    now=${EPOCHREALTIME//[!0-9]/}
    printf '%d.%06d\n' $(((now - CLICKED_US) / 1000000)) $(((now - CLICKED_US) % 1000000))
}

# on_time SECONDS: STOP seen within its designed time after the run's duration.
on_time() {
    echo "STOP seen $1 s after Start (run of $RUN_S s)"
    awk -v t="$1" -v d="$RUN_S" -v late="$LATE_MAX_S" 'BEGIN { exit !(t >= d && t <= d + late) }'
}

# A window above which the stopped timer must come.
cover_centre() {
    rig_start_app xmessage -geometry 760x440+260+180 -title horae-cover "covering the centre" \
        >/dev/null
    COVER=$(rig_wait_window --name '^horae-cover$' 20)
    xdotool windowactivate "$COVER"
}

# --- countdown ---------------------------------------------------------------------------------

readonly SECONDS_LIST="229 222" START="416 260"

start_countdown_run() {
    rig_start_app "$COUNTDOWN" >/dev/null
    WID=$(rig_wait_window "$RIG_LAST_PID" 30)
    rig_wait_for 10 rig_centred "$WID"
    rig_click_at "$WID" $SECONDS_LIST
    rig_type "$RUN_S"
    press_at "$WID" $START
    rig_wait_for 5 rig_has_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
}

countdown_stopped() {
    [ "$(rig_pixel_at "$WID" 12 12)" = "255 0 0" ] && rig_has_state "$WID" _NET_WM_STATE_ABOVE
}

@test "countdown: the window manager killed and restarted during a run; STOP on time, centred, on top" {
    start_countdown_run
    rig_wm_kill
    rig_wm_restart
    cover_centre
    rig_wait_for 5 rig_stacked_above "$COVER" "$WID"

    seen=$(seen_after_click rig_has_state "$WID" _NET_WM_STATE_ABOVE)
    on_time "$seen"
    rig_wait_for 5 countdown_stopped
    rig_wait_for 5 rig_centred "$WID"
    rig_wait_for 5 rig_stacked_above "$WID" "$COVER"
}

@test "countdown: the window manager killed and not restarted; STOP on time and centred" {
    start_countdown_run
    rig_wm_kill

    seen=$(seen_after_click rig_has_state "$WID" _NET_WM_STATE_ABOVE)
    on_time "$seen"
    rig_wait_for 5 countdown_stopped
    rig_centred "$WID"
}

# --- countdown_strip -----------------------------------------------------------------------------

readonly STRIP_SECONDS_LIST="213 54" STRIP_START="136 164"

start_strip_run() {
    rig_start_app "$STRIP_TIMER" >/dev/null
    FORM1=$(rig_wait_window --name '^Timer - Morvane$' 30)
    rig_wait_for 10 rig_centred "$FORM1"
    rig_click_at "$FORM1" $STRIP_SECONDS_LIST
    rig_type "$RUN_S"
    press_at "$FORM1" $STRIP_START
    rig_wait_for 10 rig_is_unmapped "$FORM1"
}

# The STOP window: 400 x 250 outer, centred.
strip_stop_placed() {
    [ "$(rig_outer_geometry "$FORM1" | cut -d' ' -f3-)" = "400 250" ] && rig_centred "$FORM1"
}

@test "countdown_strip: the window manager killed and restarted during a run; STOP on time, centred, on top" {
    start_strip_run
    rig_wm_kill
    rig_wm_restart
    cover_centre

    seen=$(seen_after_click rig_is_mapped "$FORM1")
    on_time "$seen"
    rig_wait_for 5 strip_stop_placed
    rig_wait_for 5 rig_has_state "$FORM1" _NET_WM_STATE_ABOVE
    rig_wait_for 5 rig_stacked_above "$FORM1" "$COVER"
}

@test "countdown_strip: the window manager killed and not restarted; STOP on time and centred" {
    start_strip_run
    rig_wm_kill

    seen=$(seen_after_click rig_is_mapped "$FORM1")
    on_time "$seen"
    rig_wait_for 5 strip_stop_placed
}
