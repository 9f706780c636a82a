#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The rig itself: its display, window manager, sound recording, dock, clock shifting and stop.
# Runs on the rig that ctest started (with-rig sets the environment).

setup() {
    # shellcheck disable=SC1091
    . "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    DOCK=$HORAE_BUILD_DIR/tests/rig/dock
    DESKTOP="58 110 165"
}

teardown() {
    rig_cleanup
    # A rig a failed test started beside ours.
    local d
    for d in "$BATS_TEST_TMPDIR"/*/; do
        [[ ! -s $d/pids ]] || "$HORAE_SOURCE_DIR/tests/rig/rig" stop "$d" >/dev/null || true
    done
}

@test "the display is 1280x800 and the window manager shows its taskbar at the bottom" {
    xdpyinfo | grep -q 'dimensions: *1280x800 pixels'
    read -r x y w h <<<"$(rig_workarea)"
    [ "$x $y $w" = "0 0 1280" ]
    [ "$h" -gt 700 ]
    [ "$h" -lt 800 ]

    rig_screenshot "$BATS_TEST_TMPDIR/screen.png"
    [ "$(rig_pixel 640 400 "$BATS_TEST_TMPDIR/screen.png")" = "$DESKTOP" ]
    [ "$(rig_pixel 640 $(((h + 800) / 2)) "$BATS_TEST_TMPDIR/screen.png")" != "$DESKTOP" ]
}

# The geometry of the window manager's frame around WID: its ancestor just below the root.
top_level_geometry() {
    local w=$1 tree
    while :; do
        tree=$(xwininfo -tree -id "$w")
        [[ $tree != *"Parent window id: "*"(the root window)"* ]] || break
        w=$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
    done
    rig_client_geometry "$w"
}

@test "a window is framed and found by pid and title; its states and input reach it" {
    rig_start_app "$DOCK" --window "rig probe" ABOVE SKIP_TASKBAR >/dev/null
    local pid=$RIG_LAST_PID log=$RIG_LAST_LOG
    wid=$(rig_wait_window "$pid" 20)
    [ "$(rig_windows_of "$pid")" = "$wid" ]
    [ "$(rig_wait_window --name '^rig probe$' 20)" = "$wid" ]

    # The outer geometry is the frame window's own, as the X server knows it.
    read -r l r t b <<<"$(rig_frame_extents "$wid")"
    [ "$t" -gt "$l" ]
    read -r cx cy cw ch <<<"$(rig_client_geometry "$wid")"
    [ "$cw $ch" = "320 200" ]
    [ "$(rig_outer_geometry "$wid")" = "$(top_level_geometry "$wid")" ]

    rig_has_state "$wid" _NET_WM_STATE_ABOVE
    rig_has_state "$wid" _NET_WM_STATE_SKIP_TASKBAR
    rig_lacks_state "$wid" _NET_WM_STATE_HIDDEN

    [ "$(rig_pixel $((cx + 100)) $((cy + 100)))" = "255 255 255" ]
    rig_click $((cx + 30)) $((cy + 40))
    rig_wait_for 20 eval '[[ $(xprop -root _NET_ACTIVE_WINDOW) == *"$wid" ]]'
    rig_type "rig"
    rig_key Return
    rig_wait_for 20 grep -qF '<click 30 40>rig<ff0d>' "$log"
}

@test "rig_ocr reads text from the screen" {
    rig_start_app xmessage -fn '-misc-fixed-medium-r-normal--20-*-*-*-*-*-iso8859-1' \
        -name ocrprobe "0:04:59 STOP" >/dev/null
    wid=$(rig_wait_window --name '^ocrprobe$' 20)
    read -r x y w h <<<"$(rig_client_geometry "$wid")"
    rig_wait_for 20 eval '[[ $(rig_ocr $x $y $w $h) == *"0:04:59 STOP"* ]]'
}

# play WAV: play it into the rig's sink; prints the marks taken just before and just after.
play() {
    local before
    before=$(rig_record_mark)
    paplay "$1"
    echo "$before $(rig_record_mark)"
}

# near VALUE WANT TOLERANCE
near() {
    awk -v v="$1" -v w="$2" -v t="$3" 'BEGIN { exit !(v - w <= t && w - v <= t) }'
}

# A tone of START_S and LENGTH_MS lies between the marks BEFORE and AFTER, give or take the 5 ms
# of the sink's block phase.
between_marks() {
    awk -v s="$1" -v l="$2" -v b="$3" -v a="$4" \
        'BEGIN { exit !(s >= b - 0.005 && s + l / 1000 <= a + 0.005) }'
}

@test "tones played into the null sink come back with their start, length and frequency" {
    local d=$BATS_TEST_TMPDIR
    sox -n -r 48000 -c 1 -b 16 "$d/short.wav" synth 0.1 sine 840 vol 0.5
    sox -n -r 48000 -c 1 -b 16 "$d/long.wav" synth 0.5 sine 840 vol 0.5
    sox -n -r 48000 -c 1 -b 16 "$d/gap.wav" trim 0 0.2
    sox "$d/short.wav" "$d/gap.wav" "$d/short.wav" "$d/gap.wav" "$d/short.wav" "$d/three.wav"

    for wav in short:100 long:500; do
        read -r before after <<<"$(play "$d/${wav%:*}.wav")"
        tones=$(rig_tones "$before")
        echo "$wav: marks $before $after, tones: $tones"
        [ -n "$tones" ]
        [ "$(wc -l <<<"$tones")" -eq 1 ]
        read -r start length frequency <<<"$tones"
        near "$length" "${wav#*:}" 5
        near "$frequency" 840 8.4
        between_marks "$start" "$length" "$before" "$after"
    done

    read -r before after <<<"$(play "$d/three.wav")"
    tones=$(rig_tones "$before")
    echo "three: $tones"
    [ "$(wc -l <<<"$tones")" -eq 3 ]
    mapfile -t starts < <(cut -d' ' -f1 <<<"$tones")
    near "$(awk -v a="${starts[0]}" -v b="${starts[1]}" 'BEGIN { print b - a }')" 0.3 0.002
    near "$(awk -v a="${starts[1]}" -v b="${starts[2]}" 'BEGIN { print b - a }')" 0.3 0.002
    # A window that ends before a tone holds none (1 ms before: starts are printed to 0.1 ms).
    early=$(awk -v s="${starts[0]}" 'BEGIN { printf "%.4f", s - 0.001 }')
    [ -z "$(rig_tones "$before" "$early")" ]
}

@test "a dock with a top strut moves the work area's top; it comes back when the dock ends" {
    read -r x y w h <<<"$(rig_workarea)"
    [ "$y" -eq 0 ]
    rig_dock_top 40 >/dev/null
    rig_wait_for 20 eval '[ "$(rig_workarea)" = "0 40 1280 $((h - 40))" ]'
    rig_cleanup
    rig_wait_for 20 eval '[ "$(rig_workarea)" = "0 0 1280 $h" ]'
}

# The wall clock a faked program last wrote, less the real one, in seconds.
clock_offset() {
    [ -s "$1" ] || return 1
    echo $(($(cat "$1") - $(date +%s)))
}

offset_near() {
    local off
    off=$(clock_offset "$1") || return 1
    ((off >= $2 - 2 && off <= $2 + 2))
}

@test "libfaketime shifts a running program's wall clock back and forth" {
    local ft=$BATS_TEST_TMPDIR/faketime out=$BATS_TEST_TMPDIR/probe
    rig_faketime_start "$ft" bash -c \
        'while :; do date +%s >"$1.new" && mv "$1.new" "$1"; sleep 0.05; done' probe "$out" \
        >/dev/null
    rig_wait_for 20 offset_near "$out" 0
    rig_faketime_shift "$ft" -1h
    rig_wait_for 20 offset_near "$out" -3600
    rig_faketime_shift "$ft" +10m
    rig_wait_for 20 offset_near "$out" 600

    # A sanitized build's runtime must come first among preloads; the helper lets it run second.
    rig_faketime_start "$ft" "$HORAE_BUILD_DIR/tests/rig/tone_cut" --self-test >/dev/null
    wait "$RIG_LAST_PID"
    grep -q 'self-test passed' "$RIG_LAST_LOG"
}

@test "rig stop ends only its own rig; a start that fails stops what it had started" {
    local rig=$HORAE_SOURCE_DIR/tests/rig/rig second=$BATS_TEST_TMPDIR/second
    "$rig" start "$second"
    grep -q "^DISPLAY=" "$second/env"
    [ "$(grep '^DISPLAY=' "$second/env")" != "DISPLAY=$DISPLAY" ]
    "$rig" stop "$second"
    [ ! -e "$second/env" ]
    while read -r name pid start; do
        [[ ! -e /proc/$pid ]] || [[ $(cut -d' ' -f3 "/proc/$pid/stat") == Z ]] ||
            { echo "$name ($pid) still runs"; false; }
    done <"$second/pids.stopped"
    # Ours still runs.
    xdpyinfo >/dev/null
    pactl info >/dev/null

    local stubs=$BATS_TEST_TMPDIR/stubs broken=$BATS_TEST_TMPDIR/broken
    mkdir -p "$stubs"
    printf '#!/bin/sh\necho "no sound today" >&2\nexit 1\n' >"$stubs/pulseaudio"
    chmod +x "$stubs/pulseaudio"
    run env PATH="$stubs:$PATH" "$rig" start "$broken"
    [ "$status" -ne 0 ]
    [[ $output == *"no sound today"* ]]
    [ ! -e "$broken/env" ]
    [[ "$(cut -d' ' -f1 "$broken/pids.stopped" | tr '\n' ' ')" == "rig xvfb bus icewm "* ]]
    while read -r name pid start; do
        [[ ! -e /proc/$pid ]] || [[ $(cut -d' ' -f3 "/proc/$pid/stat") == Z ]]
    done <"$broken/pids.stopped"
}

@test "the session bus is the rig's own and answers" {
    [[ $DBUS_SESSION_BUS_ADDRESS == "unix:path=$HORAE_RIG_DIR/bus/socket" ||
        $DBUS_SESSION_BUS_ADDRESS == unix:path=/tmp/horae-rig-bus.*/socket ]]
    dbus-send --session --dest=org.freedesktop.DBus --type=method_call --print-reply / \
        org.freedesktop.DBus.GetId | grep -q string
}

@test "rig start takes the display number or range it is given, and says when it is taken" {
    local rig=$HORAE_SOURCE_DIR/tests/rig/rig ours=${DISPLAY#:} other=$BATS_TEST_TMPDIR/other
    run "$rig" start "$other" --display "$ours"
    [ "$status" -eq 1 ]
    [ "$output" = "rig: display :$ours is taken" ]
    [ ! -e "$other/pids" ]
    # A range well above the numbers a rig takes by itself.
    local first=$((ours + 50)) n
    RIG_DISPLAY=$first-$((first + 10)) "$rig" start "$other"
    n=$(sed -n 's/^DISPLAY=://p' "$other/env")
    "$rig" stop "$other"
    ((n >= first && n <= first + 10))
}
