#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The timers through XWayland on a stacking compositor whose window manager has no above state
# and moves no mapped window on request (weston): at the end the full-window timer's window
# comes back centred, above a window opened over it during the run, and the strip timer's STOP
# window is centred at its size; the clock starts centred. What weston shows is read from
# its output window (HORAE_COMPOSITOR_SCREEN).

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
}

teardown() {
    rig_cleanup
}

readonly RED="255 0 0"

# The countdown's window now (the end maps it anew, on a new native window).
countdown_window() { rig_wait_window "$PID" 5; }

# Red shows at the panel's corner on the screen, where the window is.
red_on_screen() {
    local x y
    read -r x y _ _ <<<"$(rig_client_geometry "$(countdown_window)")"
    [ "$(DISPLAY=$HORAE_COMPOSITOR_SCREEN rig_pixel $((x + 12)) $((y + 12)))" = "$RED" ]
}

# weston puts the frame where the window asks and the client inside it (at most 10 px across
# and 40 px down); it publishes no frame extents.
centred_in_frame() {
    local x y w h
    read -r x y w h <<<"$(rig_client_geometry "${1:-$(countdown_window)}")"
    local dx=$((x - (1280 - w) / 2)) dy=$((y - (800 - h) / 2))
    ((dx >= 0 && dx <= 10 && dy >= 0 && dy <= 40)) ||
        { echo "client $x $y $w $h: $dx, $dy off the centre" >&2; return 1; }
}

@test "at the end the window comes back centred, above a window opened over it" {
    rig_start_app "$COUNTDOWN" >/dev/null
    PID=$RIG_LAST_PID
    wid=$(rig_wait_window "$PID" 20)
    rig_click_at "$wid" 229 222
    rig_type 3
    rig_click_at "$wid" 416 260
    # A large window over the middle of the screen, mapped during the run.
    rig_start_app xlogo -geometry 1200x700+40+40 >/dev/null
    rig_wait_window --name '^xlogo$' 10 >/dev/null
    rig_wait_for 15 red_on_screen
    rig_wait_for 5 centred_in_frame
}

@test "the strip timer's STOP window is centred at 400 x 250" {
    rig_start_app "$STRIP_TIMER" >/dev/null
    form1=$(rig_wait_window --name '^Timer - Morvane$' 30)
    rig_click_at "$form1" 213 54
    rig_type 1
    rig_click_at "$form1" 136 164
    # Mapped on a new native window.
    stop=$(rig_wait_window --name '^Timer - Morvane \(' 15)
    [ "$(rig_client_geometry "$stop" | cut -d' ' -f3-)" = "400 250" ]
    rig_wait_for 5 centred_in_frame "$stop"
}

@test "the clock starts centred" {
    rig_start_app "$CLOCK" >/dev/null
    wid=$(rig_wait_window "$RIG_LAST_PID" 20)
    rig_wait_for 5 centred_in_frame "$wid"
}
