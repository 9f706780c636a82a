#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The strip timer on the desktop rig: the strip along the top of the work area and its colors,
# its taskbar entries, a dock appearing at the top, the stop screen, the strip closed during a
# run, keys at the STOP window, and a RandR size change during a run.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
}

teardown() {
    rig_cleanup
}

readonly APP_TITLE=countdown_strip
# Places within the chooser's client area (design coordinates).
readonly MINUTES_LIST="125 54" SECONDS_LIST="213 54" SOUND_BOX="24 128" START="136 164"
readonly LIME="0 255 0" YELLOW="255 255 0" RED="255 0 0"

# start_strip_timer: starts the program; sets PID, FORM1 (the chooser) and STRIP.
start_strip_timer() {
    rig_start_app "$STRIP_TIMER" >/dev/null
    PID=$RIG_LAST_PID
    FORM1=$(rig_wait_window --name '^Timer - Morvane$' 30)
    rig_wait_for 10 find_strip
    STRIP=$(find_strip)
    # Settled in the middle of the screen before anything is clicked.
    rig_wait_for 10 rig_centred "$FORM1"
}

# The program's windows in the client list, one per line: "id name".
client_windows() {
    local w name
    for w in $(rig_windows_of "$PID"); do
        name=$(xprop -id "$w" _NET_WM_NAME | sed -n 's/.* = "\(.*\)"$/\1/p')
        echo "$w $name"
    done
}

find_strip() {
    local w name
    while read -r w name; do
        [ -z "$name" ] && rig_is_mapped "$w" && { echo "$w"; return 0; }
    done < <(client_windows)
    return 1
}

# choose MINUTES SECONDS [sound]: sets the lists (hours stay at 0) and the check box.
choose() {
    rig_click_at "$FORM1" $MINUTES_LIST
    rig_type "$1"
    rig_click_at "$FORM1" $SECONDS_LIST
    rig_type "$2"
    [ "${3:-}" = sound ] && rig_click_at "$FORM1" $SOUND_BOX
    return 0
}

# Sets START_MARK, a moment on the recording's scale no later than the start of the run.
press_start() {
    START_MARK=$(rig_record_mark)
    rig_click_at "$FORM1" $START
    rig_wait_for 10 rig_is_unmapped "$FORM1"
}

# The color of the strip at a point well left of its centred text.
strip_color() { rig_pixel_at "$STRIP" 20 14; }
strip_is() { [ "$(strip_color)" = "$1" ]; }

strip_along_top() {
    local want
    read -r wx wy ww _ <<<"$(rig_workarea)"
    want="$wx $wy $ww 28"
    [ "$(rig_outer_geometry "$STRIP")" = "$want" ] ||
        { echo "strip at $(rig_outer_geometry "$STRIP"), wanted $want" >&2; return 1; }
}

program_ended() { ! rig_running "$PID"; }

# The program's own entry, the application window (mapped iconic, so not viewable).
app_window() {
    local w name
    while read -r w name; do
        [ "$name" = "$APP_TITLE" ] && { echo "$w"; return 0; }
    done < <(client_windows)
    return 1
}

# The names of the program's windows that have a taskbar entry, sorted, one per line.
taskbar_names() {
    local w name
    while read -r w name; do
        rig_has_state "$w" _NET_WM_STATE_SKIP_TASKBAR || echo "[$name]"
    done < <(client_windows) | sort
}

taskbar_shows() {
    local names
    names=$(taskbar_names)
    [ "$names" = "$1" ] || { echo "entries: $(echo $names)" >&2; return 1; }
}

stop_shown() {
    rig_is_mapped "$FORM1" && [ "$(rig_outer_geometry "$FORM1" | cut -d' ' -f3-)" = "400 250" ] &&
        rig_centred "$FORM1" 2>/dev/null && rig_has_state "$FORM1" _NET_WM_STATE_ABOVE
}

form1_text() {
    local x y w h
    read -r x y w h <<<"$(rig_client_geometry "$FORM1")"
    RIG_OCR_SCALE=40 rig_ocr "$x" "$y" "$w" "$h" | tr -d '[:space:]'
}

# OCR reads exactly "STOP" on Form1 (polled: the screen may lag the window's state under load).
form1_reads_stop() { [ "$(form1_text)" = STOP ]; }

# tone_heard FROM_S LENGTH_MS: an 840 Hz tone of about that length since FROM_S; prints its end.
tone_heard() {
    rig_tones "$1" | awk -v want="$2" '
        $2 >= want - 30 && $2 <= want + 30 && $3 >= 830 && $3 <= 850 {
            printf "%.3f\n", $1 + $2 / 1000; found = 1; exit
        }
        END { exit !found }'
}

@test "at start-up the empty strip lies along the top of the work area, on top, and stays there" {
    start_strip_timer
    strip_along_top
    rig_has_state "$STRIP" _NET_WM_STATE_ABOVE
    # Sized by its frame once the window manager has said what frame it gives (KWin says so
    # after the map).
    chooser_sized() { [ "$(rig_outer_geometry "$FORM1" | cut -d' ' -f3-)" = "274 225" ]; }
    rig_wait_for 5 chooser_sized || { echo "chooser at $(rig_outer_geometry "$FORM1")" >&2; false; }
    rig_wait_for 5 rig_is_active "$FORM1"

    # The user cannot move it: it goes back.
    xdotool windowmove "$STRIP" 200 300
    rig_wait_for 5 strip_along_top
}

@test "a 2-minute run turns the strip lime at the first tick; closing the program's entry ends it" {
    start_strip_timer
    choose 2 0
    press_start
    rig_wait_for 5 strip_is "$LIME" || { echo "strip $(strip_color)" >&2; false; }

    # Two entries: the program's, labelled with its title, and the strip's, untitled.
    rig_wait_for 5 taskbar_shows $'[]\n['"$APP_TITLE"']'

    wmctrl -i -c "$(app_window)"
    rig_wait_for 10 program_ended
}

@test "a 65-second run turns the strip yellow when a minute is left" {
    start_strip_timer
    choose 1 5
    press_start
    # Lime for the first 5 s.
    rig_wait_for 4 strip_is "$LIME"
    rig_wait_for 15 strip_is "$YELLOW"
}

@test "a dock appearing at the top during a run puts the strip just below it" {
    start_strip_timer
    choose 2 0
    press_start
    rig_wait_for 5 strip_along_top
    rig_dock_top 40 >/dev/null
    workarea_below_dock() { [ "$(rig_workarea | cut -d' ' -f2)" = 40 ]; }
    rig_wait_for 10 workarea_below_dock
    rig_wait_for 5 strip_along_top
}

@test "a 17 s run flashes red and yellow at the end, then STOP centred on top, strip gone" {
    start_strip_timer
    choose 0 17 sound
    press_start
    rig_wait_for 5 strip_is "$YELLOW"

    # Within the last 15 s the strip changes color at every tick: sample it at uneven times.
    sleep 3
    local seen_red=0 seen_yellow=0 color i
    for ((i = 0; i < 30 && (seen_red == 0 || seen_yellow == 0); i++)); do
        color=$(strip_color)
        [ "$color" = "$RED" ] && seen_red=1
        [ "$color" = "$YELLOW" ] && seen_yellow=1
        sleep "0.0$((RANDOM % 10))"
    done
    ((seen_red && seen_yellow)) || { echo "red $seen_red, yellow $seen_yellow" >&2; false; }

    rig_wait_for 20 stop_shown || { echo "Form1 outer: $(rig_outer_geometry "$FORM1")" >&2; false; }
    shown_mark=$(rig_record_mark)
    rig_wait_for 5 rig_is_unmapped "$STRIP"
    rig_wait_for 10 form1_reads_stop || { echo "read '$(form1_text)'" >&2; false; }
    rig_wait_for 5 taskbar_shows "[$APP_TITLE]"

    # The stop beep came after the duration and had ended before the window was seen.
    beep_end=$(tone_heard "$START_MARK" 500)
    awk -v s="$START_MARK" -v e="$beep_end" -v m="$shown_mark" \
        'BEGIN { exit !(e - 0.5 >= s + 17 && e <= m + 0.05) }' ||
        { echo "start $START_MARK, beep ended $beep_end, STOP seen $shown_mark" >&2; false; }

    # Nothing is left but closing the program.
    wmctrl -i -c "$FORM1"
    rig_wait_for 10 program_ended
}

@test "closing the strip during a run hides it; the run still ends with STOP, centred, and the stop beep" {
    start_strip_timer
    # A chooser moved away from the centre still shows STOP in the centre.
    xdotool windowmove "$FORM1" 40 420
    rig_wait_for 5 rig_not_centred "$FORM1"
    choose 0 6 sound
    press_start
    xdotool windowactivate --sync "$STRIP" key alt+F4
    rig_wait_for 5 rig_is_unmapped "$STRIP"
    # No window and no taskbar entry while the run goes on.
    rig_wait_for 5 taskbar_shows ""

    rig_wait_for 15 stop_shown || { echo "Form1 outer: $(rig_outer_geometry "$FORM1")" >&2; false; }
    rig_wait_for 10 form1_reads_stop
    rig_wait_for 5 tone_heard "$START_MARK" 500
}

@test "Space, Return and Enter at the STOP window start no other run" {
    start_strip_timer
    choose 0 2
    press_start
    rig_wait_for 20 stop_shown
    rig_wait_for 10 form1_reads_stop
    rig_wait_for 5 rig_has_state "$FORM1" _NET_WM_STATE_FOCUSED
    rig_key space Return KP_Enter
    # A new run would hide this window and map the strip at once; give it a second to show.
    sleep 1
    stop_shown
    rig_is_unmapped "$STRIP"
    form1_reads_stop
}

# nested_desktop: a screen of the test's own whose size RandR can change (Xephyr, shown on the
# rig's; the rig's Xvfb offers only its start-up size), with IceWM as on the rig. Points
# DISPLAY at it.
nested_desktop() {
    local fdfile=$BATS_TEST_TMPDIR/display n
    rig_start_app sh -c 'exec Xephyr -screen 1280x800 -nolisten tcp -ac -displayfd 4 4>"$1"' \
        sh "$fdfile" >/dev/null
    displayed() { [[ -s $fdfile ]]; }
    rig_wait_for 20 displayed
    n=$(<"$fdfile")
    export DISPLAY=:$n
    rig_start_app env HOME="$BATS_TEST_TMPDIR" ICEWM_PRIVCFG="$HORAE_RIG_DIR/icewm" icewm >/dev/null
    rig_wait_for 20 rig_workarea >/dev/null
}

@test "a RandR size change during a run: the strip follows the work area and STOP centres on the new screen" {
    nested_desktop
    start_strip_timer
    choose 0 9
    press_start
    rig_wait_for 5 strip_along_top

    xrandr -s 1024x768
    resized() { [ "$(rig_screen_size)" = "1024 768" ]; }
    rig_wait_for 5 resized
    workarea_narrower() { [ "$(rig_workarea | cut -d' ' -f3)" = 1024 ]; }
    rig_wait_for 5 workarea_narrower
    rig_wait_for 5 strip_along_top
    rig_wait_for 20 stop_shown
}
