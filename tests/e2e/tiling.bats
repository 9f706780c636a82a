#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The programs through XWayland on a tiling compositor (sway, whose rules i3 shares): the
# windows of a fixed size float, centred; the strip timer shows no window of its own for its
# taskbar entry; a STOP on a workspace not shown marks it urgent until the window is active.
# The strip timer is kept on X11 (QT_QPA_PLATFORM=xcb), as it is where only X11 answers.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
}

teardown() {
    swaymsg -q workspace 1 || true
    rig_cleanup
}

# sway's container of the X window WID: {type, rect}.
container_of() {
    swaymsg -t get_tree | jq -c --argjson w $(($1)) '.. | objects | select(.window == $w) |
        {type, rect}'
}

floats() { [[ $(container_of "$1") == *'"type":"floating_con"'* ]]; }

# Floating, at that client size, centred on the output.
floats_centred_at() {
    floats "$1" && [ "$(rig_client_geometry "$1" | cut -d' ' -f3-)" = "$2" ] &&
        rig_centred "$1" 2>/dev/null
}

workspace_urgent() {
    [ "$(swaymsg -t get_workspaces | jq -r --arg n "$1" '.[] | select(.name == $n) | .urgent')" = true ]
}

wm_hints_urgent() { xprop -id "$1" WM_HINTS | grep -q 'urgency hint bit is set'; }

@test "the clock floats, centred, at its fixed size" {
    rig_start_app "$CLOCK" >/dev/null
    wid=$(rig_wait_window "$RIG_LAST_PID" 20)
    rig_wait_for 10 floats_centred_at "$wid" "672 322" ||
        { echo "$(container_of "$wid") client $(rig_client_geometry "$wid")" >&2; false; }
}

@test "the strip timer shows no window for its entry, and its STOP window floats centred at 400 x 250" {
    QT_QPA_PLATFORM=xcb rig_start_app "$STRIP_TIMER" >/dev/null
    pid=$RIG_LAST_PID
    form1=$(rig_wait_window --name '^Timer - Morvane$' 30)
    # Its two windows, the chooser and the strip; none titled with the program's name.
    rig_wait_for 10 eval '[ "$(rig_windows_of "$pid" | wc -l)" = 2 ]'
    local w
    for w in $(rig_windows_of "$pid"); do
        [ "$(xprop -id "$w" _NET_WM_NAME | sed -n 's/.* = "\(.*\)"$/\1/p')" != countdown_strip ]
    done
    # A one-second run.
    rig_click_at "$form1" 213 54
    rig_type 1
    rig_click_at "$form1" 136 164
    # Mapped on a new native window.
    stop=$(rig_wait_window --name '^Timer - Morvane \(' 15)
    rig_wait_for 15 floats_centred_at "$stop" "400 250" ||
        { echo "$(container_of "$stop") client $(rig_client_geometry "$stop")" >&2; false; }
    sleep 0.5
    floats_centred_at "$stop" "400 250"
    [ "$(rig_windows_of "$pid" | wc -l)" -le 2 ]
}

@test "a STOP on a workspace not shown marks it urgent; the window active again clears its hint" {
    rig_start_app "$COUNTDOWN" >/dev/null
    pid=$RIG_LAST_PID
    wid=$(rig_wait_window "$pid" 20)
    # The controls keep their distance to the bottom of the tile.
    local shift=$(($(rig_client_geometry "$wid" | cut -d' ' -f4) - 293))
    rig_click_at "$wid" 229 $((222 + shift))
    rig_type 2
    rig_click_at "$wid" 416 $((260 + shift))
    swaymsg -q workspace 2
    rig_wait_for 10 workspace_urgent 1 ||
        { swaymsg -t get_workspaces | jq -c '.[] | {name, urgent, focused}' >&2; false; }
    wm_hints_urgent "$wid"

    swaymsg -q workspace 1
    swaymsg -q "[pid=$pid] focus"
    rig_wait_for 5 eval '! wm_hints_urgent "$wid"'
}
