#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The programs natively on a compositor that offers layer-shell (sway), seen through its IPC
# (swaymsg), its screen (grim) and typed to through a virtual keyboard (wtype, which waits
# 400 ms first: the program binds the new keyboard before keys reach it); its headless seat
# has no pointer. The strip timer chooses native Wayland by itself there, since XWayland
# keeps no window above; the full-window timer is run with only the Wayland display.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
}

teardown() {
    rig_cleanup
}

# The containers of the program's windows: {type, shell, content: [x, y, w, h], focused}.
containers_of() {
    swaymsg -t get_tree | jq -c --argjson p "$1" '.. | objects | select(.pid == $p) |
        {type, shell, focused,
         content: [.rect.x + .window_rect.x, .rect.y + .window_rect.y,
                   .window_rect.width, .window_rect.height]}'
}

workspace_rect() {
    swaymsg -t get_workspaces | jq -r '.[] | select(.focused) | .rect | "\(.x) \(.y) \(.width) \(.height)"'
}

screen_pixel() {
    local shot=$BATS_TEST_TMPDIR/screen.png
    grim "$shot" && rig_pixel "$1" "$2" "$shot"
}

# A container of the program floats, focused, its content of that size centred on the output.
floats_centred() {
    local pid=$1 w=$2 h=$3
    containers_of "$pid" | grep -qF \
        "{\"type\":\"floating_con\",\"shell\":\"xdg_shell\",\"focused\":true,\"content\":[$(((1280 - w) / 2)),$(((800 - h) / 2)),$w,$h]}"
}

start_strip_timer() {
    rig_start_app "$STRIP_TIMER" >/dev/null
    PID=$RIG_LAST_PID
    chooser_shown() { containers_of "$PID" | grep -q '"shell":"xdg_shell"'; }
    rig_wait_for 20 chooser_shown || { containers_of "$PID" >&2; cat "$RIG_LAST_LOG" >&2; false; }
}

@test "the strip lies on the compositor's top layer along the top, its 28 px kept clear, painted lime in a run" {
    start_strip_timer
    strip_zone_kept() { [ "$(workspace_rect)" = "0 28 1280 772" ]; }
    rig_wait_for 10 strip_zone_kept || { workspace_rect >&2; false; }
    # The chooser tiles below the strip; nothing of the program went through XWayland.
    local y
    for y in $(containers_of "$PID" | jq -r '.content[1]'); do ((y >= 28)); done
    ! containers_of "$PID" | grep -q '"shell":"xwayland"'
    [ -z "$(rig_windows_of "$PID")" ]

    # A two-minute run: Start has the focus, the minutes list is two Tabs on.
    wtype -s 400 -k Tab -k Tab -k 2 -k Return
    strip_lime() { [ "$(screen_pixel 20 14)" = "0 255 0" ]; }
    rig_wait_for 10 strip_lime || { screen_pixel 20 14 >&2; false; }
}

@test "natively the strip timer's STOP window floats centred at 400 x 250 and the strip gives its zone back" {
    start_strip_timer
    rig_wait_for 10 eval '[ "$(workspace_rect)" = "0 28 1280 772" ]'
    # A one-second run: the seconds list is three Tabs on.
    wtype -s 400 -k Tab -k Tab -k Tab -k 1 -k Return
    rig_wait_for 15 floats_centred "$PID" 400 250 ||
        { containers_of "$PID" >&2; cat "$(rig_log_of "$PID")" >&2; false; }
    rig_wait_for 5 eval '[ "$(workspace_rect)" = "0 0 1280 800" ]'
}

@test "with only the Wayland display, the full-window timer's STOP floats centred and focused" {
    DISPLAY='' rig_start_app "$COUNTDOWN" >/dev/null
    pid=$RIG_LAST_PID
    tiled() { containers_of "$pid" | grep -q '"type":"con"'; }
    rig_wait_for 20 tiled || { containers_of "$pid" >&2; false; }
    # A two-second run: Start, Terminate (disabled), then hours, minutes, seconds.
    wtype -s 400 -k Tab -k Tab -k Tab -k Tab -k 2 -k Return
    stopped_floating() {
        local c
        c=$(containers_of "$pid")
        [[ $c == *'"type":"floating_con"'* && $c == *'"focused":true'* ]] || return 1
        read -r x y w h <<<"$(jq -r '.content | "\(.[0]) \(.[1]) \(.[2]) \(.[3])"' <<<"$c")"
        # sway centres the container, border and all: the content may lie a border off.
    local dx=$((x - (1280 - w) / 2)) dy=$((y - (800 - h) / 2))
    ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2))
    }
    rig_wait_for 15 stopped_floating || { containers_of "$pid" >&2; false; }
}
