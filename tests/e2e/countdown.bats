#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The full-window timer on the desktop rig, driven with the mouse and keyboard: the sound of a
# run, the stop screen (centred, on top, off the taskbar) whatever the user did to the window
# during the run, a failed Start, wall-clock steps and summer time under a run, and the remaining
# time in a 12-hour locale.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
}

teardown() {
    rig_cleanup
}

# Places within the client area (design coordinates).
readonly HOURS_LIST="53 222" MINUTES_LIST="141 222" SECONDS_LIST="229 222"
readonly SOUND_BOX="340 200" TERMINATE="416 228" START="416 260"
readonly PANEL_CORNER="12 12"

start_countdown() {
    rig_start_app "$COUNTDOWN" >/dev/null
    WID=$(rig_wait_window "$RIG_LAST_PID" 30)
}

# type_into WID DX DY TEXT: click a list, then type digits into it.
type_into() {
    rig_click_at "$1" "$2" "$3"
    rig_type "$4"
}

panel_is() { [ "$(rig_pixel_at "$1" $PANEL_CORNER)" = "$2" ]; }
readonly RED="255 0 0" AQUA="0 255 255"

# What the window looks like from outside, for a failed check.
describe() {
    echo "window $1: outer $(rig_outer_geometry "$1"), screen $(rig_screen_size)," \
        "state '$(rig_wm_state "$1")', panel corner $(rig_pixel_at "$1" $PANEL_CORNER)" >&2
    return 1
}

panel_text() {
    local x y w h
    read -r x y w h <<<"$(rig_client_geometry "$1")"
    RIG_OCR_SCALE=40 rig_ocr "$x" "$y" "$w" $((h - 111)) | tr -s '[:space:]' ' '
}

# OCR reads "STOP" on the panel (polled: the screen may lag the first red pixel under load).
panel_reads_stop() { [[ $(panel_text "$1") == *STOP* ]]; }

# The window at the stop: normal, centred, red, on top and off the taskbar.
stop_screen_shown() {
    panel_is "$1" "$RED" && rig_lacks_state "$1" _NET_WM_STATE_HIDDEN && rig_centred "$1" &&
        rig_has_state "$1" _NET_WM_STATE_ABOVE && rig_has_state "$1" _NET_WM_STATE_SKIP_TASKBAR
}

# The sound library in the process's mappings.
maps_sound_library() { grep -q '/libpulse\.so' "/proc/$1/maps"; }

@test "a 17 s run: five reminders in its last 15 s, the stop beep, STOP centred above a window that covered it" {
    start_countdown
    pid=$RIG_LAST_PID
    rig_wait_for 10 rig_centred "$WID" || describe "$WID"
    rig_lacks_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
    # Its taskbar button is labelled with the application title, not the window caption.
    read -r _ area_y _ area_h <<<"$(rig_workarea)"
    read -r screen_w screen_h <<<"$(rig_screen_size)"
    taskbar_text() { rig_ocr 0 $((area_y + area_h)) "$screen_w" $((screen_h - area_y - area_h)); }
    rig_wait_for 5 eval '[[ $(taskbar_text) == *countdown* ]]'

    type_into "$WID" $SECONDS_LIST 17
    rig_click_at "$WID" $SOUND_BOX
    # Loaded only when a tone is near: not while the program waits for a Start.
    ! maps_sound_library "$pid"
    mark=$(rig_record_mark)
    rig_click_at "$WID" $START
    rig_wait_for 5 rig_has_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
    rig_lacks_state "$WID" _NET_WM_STATE_ABOVE

    # The user moves the window aside, then another program's window is activated over the
    # place where the stop screen will be.
    xdotool windowmove "$WID" 10 10
    rig_wait_for 5 rig_not_centred "$WID"
    # xmessage sets no _NET_WM_PID, so it is found by its title.
    rig_start_app xmessage -geometry 760x440+260+180 -title horae-cover "covering the centre" \
        >/dev/null
    cover=$(rig_wait_window --name '^horae-cover$' 20)
    xdotool windowactivate "$cover"
    rig_wait_for 5 rig_stacked_above "$cover" "$WID"

    rig_wait_for 30 stop_screen_shown "$WID" || describe "$WID"
    rig_stacked_above "$WID" "$cover"
    rig_wait_for 10 panel_reads_stop "$WID"

    stop_beep_recorded() { rig_tones "$mark" | awk '$2 > 300 {found = 1} END {exit !found}'; }
    rig_wait_for 10 stop_beep_recorded
    tones=$(rig_tones "$mark")
    echo "tones since Start (recording at $mark s):"$'\n'"$tones"
    # Reminders: 100 ms at 840 Hz while 15 s remain, 1 to 2 s after Start.
    reminders=$(awk -v m="$mark" '$2 >= 85 && $2 <= 115 && $3 >= 830 && $3 <= 850 &&
        $1 - m >= 0.9 && $1 - m <= 2.4' <<<"$tones" | wc -l)
    stops=$(awk -v m="$mark" '$2 >= 480 && $2 <= 520 && $3 >= 830 && $3 <= 850 &&
        $1 - m >= 16.9 && $1 - m <= 17.9' <<<"$tones" | wc -l)
    all=$(wc -l <<<"$tones")
    echo "reminders $reminders, stop beeps $stops, tones $all"
    ((reminders >= 4 && reminders <= 6))
    ((stops == 1))
    ((all == reminders + 1))
    maps_sound_library "$pid"
}

@test "a window minimised during a run gets a taskbar button and comes back at the stop" {
    start_countdown
    type_into "$WID" $SECONDS_LIST 9
    rig_click_at "$WID" $START
    rig_wait_for 5 rig_has_state "$WID" _NET_WM_STATE_SKIP_TASKBAR

    xdotool windowminimize "$WID"
    rig_wait_for 5 rig_has_state "$WID" _NET_WM_STATE_HIDDEN
    rig_wait_for 5 rig_lacks_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
    # Restored, it keeps its button until the stop.
    xdotool windowactivate "$WID"
    rig_wait_for 5 rig_lacks_state "$WID" _NET_WM_STATE_HIDDEN
    sleep 0.3  # time for a wrong skip-taskbar state to show
    rig_lacks_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
    rig_lacks_state "$WID" _NET_WM_STATE_ABOVE  # still running
    xdotool windowminimize "$WID"
    rig_wait_for 5 rig_has_state "$WID" _NET_WM_STATE_HIDDEN

    rig_wait_for 20 stop_screen_shown "$WID" || describe "$WID"
}

@test "a failed Start leaves the stopped window on top; a Start that succeeds takes it off" {
    start_countdown
    # All three lists at 0: the run stops at the first tick.
    rig_click_at "$WID" $START
    rig_wait_for 10 stop_screen_shown "$WID" || describe "$WID"

    type_into "$WID" $HOURS_LIST 24
    type_into "$WID" $MINUTES_LIST 1
    rig_click_at "$WID" $START
    box=$(rig_wait_window --name '^countdown$' 10)
    read -r bx by bw bh <<<"$(rig_client_geometry "$box")"
    box_text() { rig_ocr "$bx" "$by" "$bw" "$bh" | tr -s '[:space:]' ' '; }
    rig_wait_for 5 eval '[[ $(box_text) == *"Invalid argument to time encode."* ]]'
    rig_wait_for 5 panel_is "$WID" "$AQUA"
    rig_has_state "$WID" _NET_WM_STATE_ABOVE

    xdotool windowactivate "$box"
    rig_key Return
    rig_wait_for 5 rig_is_unmapped "$box"
    sleep 0.5  # some ticks: they start nothing, so the window stays on top and aqua
    rig_has_state "$WID" _NET_WM_STATE_ABOVE
    panel_is "$WID" "$AQUA"
    rig_wait_for 10 panel_reads_stop "$WID"

    # Hours back to 0: a one-minute run starts and the window is an ordinary one again.
    type_into "$WID" $HOURS_LIST 0
    rig_click_at "$WID" $START
    rig_wait_for 5 rig_lacks_state "$WID" _NET_WM_STATE_ABOVE
    rig_has_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
    rig_click_at "$WID" $TERMINATE
    rig_wait_for 5 eval '[[ $(panel_text "$WID") == *00:00:00* ]]'
    rig_lacks_state "$WID" _NET_WM_STATE_ABOVE
    rig_has_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
}

now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# The panel's time (h:mm:ss or hh:mm:ss) as seconds.
shown_seconds() {
    local text
    text=$(panel_text "$1")
    [[ $text =~ ([0-9]+):([0-9]{2}):([0-9]{2}) ]] || { echo "panel reads '$text'" >&2; return 1; }
    echo $((10#${BASH_REMATCH[1]} * 3600 + 10#${BASH_REMATCH[2]} * 60 + 10#${BASH_REMATCH[3]}))
}

# remaining_is WID DURATION_S START_US: the panel shows DURATION_S less the time since START_US,
# within 1.5 s (the tick, the screenshot and OCR).
remaining_is() {
    local before shown after
    before=$(now_us)
    shown=$(shown_seconds "$1") || return 1
    after=$(now_us)
    awk -v d="$2" -v s="$3" -v b="$before" -v a="$after" -v shown="$shown" 'BEGIN {
        want = d - ((b + a) / 2 - s) / 1e6
        if (shown < want - 1.5 || shown > want + 1.5) {
            printf "panel shows %d s left, wanted %.1f\n", shown, want > "/dev/stderr"; exit 1
        }
    }'
}

@test "a run keeps its time through the wall clock put back an hour, forward ten minutes and into summer time" {
    # Berlin's summer time begins 2 s into the run; the steps come at 4 s and 6 s.
    export TZ=Europe/Berlin
    local change offset_file=$BATS_TEST_TMPDIR/faketime duration=25 start_us offset stop_us
    change=$(date -d '2027-03-28 01:00:00 UTC' +%s)
    rig_faketime_start "$offset_file" "$COUNTDOWN" >/dev/null
    WID=$(rig_wait_window "$RIG_LAST_PID" 30)
    type_into "$WID" $SECONDS_LIST "$duration"

    offset=$((change - 2 - $(date +%s)))
    rig_faketime_shift "$offset_file" "+$offset"
    start_us=$(now_us)
    rig_click_at "$WID" $START
    rig_wait_for 5 remaining_is "$WID" "$duration" "$start_us"

    after_s() { (($(now_us) - start_us >= $1 * 1000000)); }
    rig_wait_for 10 after_s 3
    remaining_is "$WID" "$duration" "$start_us"
    rig_wait_for 10 after_s 4
    rig_faketime_shift "$offset_file" "+$((offset - 3600))"
    rig_wait_for 2 remaining_is "$WID" "$duration" "$start_us"
    rig_wait_for 10 after_s 6
    rig_faketime_shift "$offset_file" "+$((offset - 3000))"
    rig_wait_for 2 remaining_is "$WID" "$duration" "$start_us"

    rig_wait_for 30 stop_screen_shown "$WID" || describe "$WID"
    stop_us=$(now_us)
    # STOP at the first tick after 25 s; seen through a screenshot poll (about 0.2 s each).
    awk -v s="$start_us" -v e="$stop_us" -v d="$duration" 'BEGIN {
        t = (e - s) / 1e6; printf "STOP seen %.2f s after Start\n", t
        exit !(t >= d - 0.1 && t <= d + 1.0) }'
}

@test "in a 12-hour locale the remaining time reads as a duration; Return starts the run" {
    export LC_TIME=en_US.UTF-8
    start_countdown
    type_into "$WID" $SECONDS_LIST 19
    # The list keeps the focus: Return reaches the default button.
    rig_key Return
    rig_wait_for 5 rig_has_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
    # en_US pads its 12-hour hours, so the duration is "00:00:1x", with no marker.
    reads_duration() {
        local text
        text=$(panel_text "$WID" | sed -e 's/^ //' -e 's/ $//')
        [[ $text =~ ^00:00:1[0-9]$ ]] || { echo "read: '$text'" >&2; return 1; }
    }
    rig_wait_for 8 reads_duration
}
