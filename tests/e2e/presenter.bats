#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The timers started from the command line and driven by their run keys on the rig: a run that
# starts at once, a pause and a minute more or less seen in when the STOP comes, full screen,
# the strip's keys, and the count past the end. Times are taken from outside, with a pixel of
# the panel watched from before the start: the STOP is its last turn to red (the flashes of the
# last seconds turn it red and back). The run begins after the exec and before the first paint,
# so the STOP may come no sooner after the exec, and no later after the paint, than the run's
# length plus a tick (200 ms) and a loaded machine's delays.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
}

teardown() {
    rig_cleanup
}

readonly PANEL_CORNER="12 12" RED="255 0 0" SILVER="192 192 192"

# The full-window timer's panel corner on the screen: the window is centred on the screen, so a
# first start without arguments shows where every later one will be.
panel_corner_on_screen() {
    local x y
    rig_start_app "$COUNTDOWN" >/dev/null
    local wid
    wid=$(rig_wait_window "$RIG_LAST_PID" 30)
    rig_wait_for 10 rig_centred "$wid"
    read -r x y _ _ <<<"$(rig_client_geometry "$wid")"
    rig_cleanup
    read -r dx dy <<<"$PANEL_CORNER"
    echo "$((x + dx)) $((y + dy))"
}

# run_measured SECONDS_TO_WATCH ARGS...: starts countdown ARGS with that pixel watched; sets
# WID, WATCH (the watch's file), EXEC_US (just before the exec) and BEGAN_US (the first paint),
# wall clock.
run_measured() {
    local watch_s=$1
    shift
    WATCH=$(rig_watch_pixel $CORNER "$watch_s")
    EXEC_US=$(_rig_now_us)
    rig_start_app "$COUNTDOWN" "$@" >/dev/null
    WID=$(rig_wait_window "$RIG_LAST_PID" 30)
    rig_wait_for 10 first_paint_seen
    BEGAN_US=$(first_paint_us)
}

# The first reading that is not the desktop (the watch's first line, taken before the start).
first_paint_us() { awk 'NR == 1 {d = $2 " " $3 " " $4} NR > 1 && $2 " " $3 " " $4 != d {print $1; exit}' "$WATCH"; }
first_paint_seen() { [[ -n $(first_paint_us) ]]; }

# The moment the panel turned red for good: the last change in the watch, which is to red.
stop_us() { awk 'NF >= 4 {last = $0} END {split(last, f, " "); if (f[2] " " f[3] " " f[4] == "255 0 0") print f[1]}' "$WATCH"; }
stopped_for_a_second() {
    local at
    at=$(stop_us)
    [[ -n $at ]] && (($(_rig_now_us) - at > 1000000))
}

# ms EXPRESSION: microseconds as whole milliseconds.
ms() { echo $((($1) / 1000)); }

# stop_within MS_OF_RUN: the STOP came that long after the run began, as far as can be seen
# from outside; prints the figures.
stop_within() {
    local stop run_us=$(($1 * 1000))
    stop=$(stop_us)
    local after_exec=$(ms "stop - EXEC_US - run_us") after_paint=$(ms "stop - BEGAN_US - run_us")
    echo "first paint $(ms "BEGAN_US - EXEC_US") ms after the exec; STOP ${after_exec} ms" \
        "after the exec plus the run, ${after_paint} ms after the first paint plus the run"
    ((after_exec >= -100 && after_paint <= 600))
}

@test "countdown 0:00:03 starts at once and shows STOP 3 s after its first paint, nothing clicked" {
    CORNER=$(panel_corner_on_screen)
    run_measured 12 0:00:03
    rig_wait_for 10 stopped_for_a_second
    stop_within 3000
    rig_has_state "$WID" _NET_WM_STATE_ABOVE
}

@test "P held for 2 s moves the STOP 2 s later, silver while paused" {
    CORNER=$(panel_corner_on_screen)
    run_measured 14 0:00:03
    xdotool windowactivate --sync "$WID"
    sleep 0.5
    paused=$(_rig_now_us)
    rig_key p
    rig_wait_for 2 eval '[[ $(rig_pixel $CORNER) == "$SILVER" ]]'
    sleep 1.9
    rig_key p
    pause_us=$(($(_rig_now_us) - paused))
    rig_wait_for 12 stopped_for_a_second
    echo "paused $(ms pause_us) ms"
    # Without the pause held the STOP would come 2 s early; counted twice, 2 s late.
    stop_within $((3000 + pause_us / 1000))
}

@test "- takes a minute and + gives it back: 1:06 with -, + and - stops 6 s after it began" {
    CORNER=$(panel_corner_on_screen)
    run_measured 20 0:01:06
    xdotool windowactivate --sync "$WID"
    rig_key minus
    rig_key plus
    # A minute more is on the display: 1:0x left.
    read -r x y w h <<<"$(rig_client_geometry "$WID")"
    reads_a_minute() {
        [[ $(RIG_OCR_SCALE=40 rig_ocr "$x" "$y" "$w" $((h - 111)) | tr -d '[:space:]') == *0:01:0* ]]
    }
    rig_wait_for 3 reads_a_minute
    rig_key minus
    rig_wait_for 12 stopped_for_a_second
    stop_within 6000
}

@test "F11 fills the screen with a larger display, Escape restores the window" {
    rig_start_app "$COUNTDOWN" >/dev/null
    wid=$(rig_wait_window "$RIG_LAST_PID" 30)
    rig_wait_for 10 rig_centred "$wid"
    before=$(rig_outer_geometry "$wid")
    # The tight box of the digits: the panel less its aqua.
    digits_height() {
        local x y w h
        read -r x y w h <<<"$(rig_client_geometry "$wid")"
        import -window root -crop "${w}x$((h - 111))+$x+$y" +repage png:- |
            convert - -fuzz 10% -trim -format '%h' info:
    }
    small=$(digits_height)
    xdotool windowactivate --sync "$wid"
    rig_key F11
    read -r _ _ screen_w screen_h <<<"0 0 $(rig_screen_size)"
    rig_wait_for 5 eval '[[ $(rig_client_geometry "$wid") == "0 0 $screen_w $screen_h" ]]'
    rig_has_state "$wid" _NET_WM_STATE_FULLSCREEN
    rig_wait_for 5 eval '(($(digits_height) > 2 * small))'
    echo "digits $small px high in the window, $(digits_height) px full screen"
    rig_key Escape
    rig_wait_for 5 eval '[[ $(rig_outer_geometry "$wid") == "$before" ]]'
    rig_lacks_state "$wid" _NET_WM_STATE_FULLSCREEN
}

@test "the strip started from the command line answers P: silver while paused, STOP later" {
    launched=$(_rig_now_us)
    rig_start_app "$STRIP_TIMER" 0:00:03 >/dev/null
    pid=$RIG_LAST_PID
    # The strip is the one window of the program without a title.
    strip() {
        local w
        for w in $(rig_windows_of "$pid"); do
            [[ -z $(_rig_name_of "$w") ]] && rig_is_mapped "$w" && { echo "$w"; return 0; }
        done
        return 1
    }
    rig_wait_for 10 strip >/dev/null
    s=$(strip)
    rig_wait_for 5 rig_is_active "$s"
    paused=$(_rig_now_us)
    rig_key p
    rig_wait_for 2 eval '[[ $(rig_pixel_at "$s" 20 14) == "$SILVER" ]]'
    sleep 1.5
    rig_key p
    pause_us=$(($(_rig_now_us) - paused))
    rig_wait_for 2 eval '[[ $(rig_pixel_at "$s" 20 14) != "$SILVER" ]]'
    stop=$(rig_wait_window --name '^Timer - Morvane \(' 10)
    after=$(ms "$(_rig_now_us) - launched")
    echo "paused $(ms pause_us) ms; STOP window $after ms after the exec"
    ((after >= 3000 + pause_us / 1000 - 150))
    [[ $(rig_pixel_at "$stop" 12 12) == "$RED" ]]
}

@test "--overtime: after the STOP the panel shows by turns STOP and the time since the end" {
    # Qt's own options are taken beside the program's.
    rig_start_app "$COUNTDOWN" -style Fusion --overtime 0:00:01 >/dev/null
    wid=$(rig_wait_window "$RIG_LAST_PID" 30)
    read -r x y w h <<<"$(rig_client_geometry "$wid")"
    panel_text() { RIG_OCR_SCALE=40 rig_ocr "$x" "$y" "$w" $((h - 111)) | tr -d '[:space:]'; }
    rig_wait_for 10 eval '[[ $(panel_text) == STOP ]]'
    rig_wait_for 5 eval '[[ $(panel_text) =~ ^\+0?0:00:0[1-9]$ ]]'
    [[ $(rig_pixel_at "$wid" $PANEL_CORNER) == "$RED" ]]
    rig_wait_for 5 eval '[[ $(panel_text) == STOP ]]'
}
