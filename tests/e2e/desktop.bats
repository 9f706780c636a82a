#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The desktop's own services as the timers use them, against stand-ins on the rig's session
# bus: the screen kept awake from Start until Terminate, or until a minute after the stop,
# through the screensaver service or else the X server's screensaver; the notification at the
# stop; a service that never answers; and, with no session bus at all, no bus daemon left
# behind.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
    MARK=HORAE_DESKTOP_TEST=$$.$BATS_TEST_NUMBER
}

teardown() {
    rig_cleanup
    # The X server's screensaver as the rig starts it: 600 s, not active.
    xset s default
    xset s reset
    local pid
    for pid in $(marked_processes); do kill -KILL "$pid" 2>/dev/null || true; done
}

# Places within the full-window timer's client area (design coordinates).
readonly MINUTES_LIST="141 222" SECONDS_LIST="229 222" SOUND_BOX="340 200"
readonly TERMINATE="416 228" START="416 260"
readonly PANEL_CORNER="12 12" RED="255 0 0"

# The stop screen: red and on top (the panel alone flashes red in a run's last seconds).
stopped() {
    rig_has_state "$WID" _NET_WM_STATE_ABOVE && [ "$(rig_pixel_at "$WID" $PANEL_CORNER)" = "$RED" ]
}
# Within the strip timer's chooser.
readonly STRIP_SECONDS_LIST="213 54" STRIP_START="136 164"

# start_countdown [PREFIX...]: the full-window timer, run through the PREFIX command if given
# (env VAR=VALUE...); sets PID, LOG and WID.
start_countdown() {
    rig_start_app "$@" "$COUNTDOWN" >/dev/null
    PID=$RIG_LAST_PID LOG=$RIG_LAST_LOG
    WID=$(rig_wait_window "$PID" 30)
}

# choose LIST VALUE: types the value into a list of the full-window timer.
choose() {
    rig_click_at "$WID" $1 $2
    rig_type "$3"
}

# The stub's log lines for one member ("Inhibit", "UnInhibit", "Notify").
calls() { awk -F'\t' -v m="$2" '$2 == m' "$1"; }
has_call() { [[ -n $(calls "$1" "$2") ]]; }

# field LINE NAME: the value of NAME=... in a stub's log line.
field() { tr '\t' '\n' <<<"$1" | sed -n "s/^$2=//p"; }

# The wall-clock time of a stub's log line, microseconds.
call_us() { echo "${1%%$'\t'*}"; }

# Processes whose environment has this test's MARK: the programs it started with the mark and
# whatever they started.
marked_processes() {
    local p
    for p in /proc/[0-9]*; do
        grep -qzx "$MARK" "$p/environ" 2>/dev/null && echo "${p#/proc/}"
    done
    return 0
}

# saver_is STATE: the X server's screensaver is on or off after more than its 1 s timeout of
# idling, so that "off" means it was kept off.
saver_is() {
    local state idle
    read -r state idle <<<"$(rig_screensaver)"
    ((idle > 1500)) && [[ $state == "$1" ]]
}

@test "countdown: the screensaver service is asked to inhibit at Start and to let go at Terminate, twice" {
    stub_log=$(rig_log_of "$(rig_desktop_stub --screensaver --notifications)")
    start_countdown
    choose $MINUTES_LIST 5
    for round in 1 2; do
        rig_click_at "$WID" $START
        rig_wait_for 10 eval '[[ $(calls "$stub_log" Inhibit | wc -l) -eq $round ]]'
        inhibit=$(calls "$stub_log" Inhibit | tail -n 1)
        [ "$(field "$inhibit" application)" = countdown ]
        [ -n "$(field "$inhibit" reason)" ]
        cookie=${inhibit##*-> }
        [[ $(calls "$stub_log" UnInhibit | wc -l) -eq $((round - 1)) ]]
        rig_click_at "$WID" $TERMINATE
        rig_wait_for 10 eval '[[ $(calls "$stub_log" UnInhibit | wc -l) -eq $round ]]'
        [ "$(field "$(calls "$stub_log" UnInhibit | tail -n 1)" cookie)" = "$cookie" ]
        choose $MINUTES_LIST 5
    done
    ! has_call "$stub_log" Notify
    [ ! -s "$LOG" ]
}

@test "countdown: the stop is notified as STOP, with the run's length, the time it ended and the program's icon" {
    stub_log=$(rig_log_of "$(rig_desktop_stub --screensaver --notifications)")
    start_countdown
    choose $SECONDS_LIST 2
    rig_click_at "$WID" $START
    rig_wait_for 15 has_call "$stub_log" Notify
    notify=$(calls "$stub_log" Notify)
    echo "$notify"
    [ "$(field "$notify" summary)" = STOP ]
    [ "$(field "$notify" icon)" = org.horae.Countdown ]
    [[ ,$(field "$notify" hints), == *,desktop-entry=org.horae.Countdown,* ]]
    [ "$(field "$notify" app)" = countdown ]
    # The end as this locale writes a time (C: 24 hours, leading zero), read just before the
    # notification left.
    s=$(($(call_us "$notify") / 1000000))
    body=$(field "$notify" body)
    [[ $body == "The 00:00:02 countdown ended at $(date -d "@$s" +%T)." ||
        $body == "The 00:00:02 countdown ended at $(date -d "@$((s - 1))" +%T)." ]]
    [ "$(calls "$stub_log" Notify | wc -l)" -eq 1 ]
    # The screen is kept awake past the stop.
    sleep 1
    ! has_call "$stub_log" UnInhibit
    [ ! -s "$LOG" ]
}

@test "countdown: a minute after the stop the screen may sleep (the program's clocks at ten times speed)" {
    stub_log=$(rig_log_of "$(rig_desktop_stub --screensaver --notifications)")
    start_countdown env LD_PRELOAD="$RIG_FAKETIME_LIB${LD_PRELOAD:+:$LD_PRELOAD}" \
        FAKETIME="+0 x10" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    choose $SECONDS_LIST 5
    rig_click_at "$WID" $START
    rig_wait_for 20 has_call "$stub_log" Notify
    rig_wait_for 40 has_call "$stub_log" UnInhibit
    gap_ms=$((($(call_us "$(calls "$stub_log" UnInhibit)") - \
        $(call_us "$(calls "$stub_log" Notify)")) / 1000))
    echo "UnInhibit ${gap_ms} ms after Notify (60 s at x10: 6000 ms)"
    ((gap_ms >= 5400 && gap_ms < 30000))
    [ "$(field "$(calls "$stub_log" UnInhibit)" cookie)" = "$(calls "$stub_log" Inhibit | sed 's/.*-> //')" ]
}

@test "countdown_strip: the screensaver service is asked to inhibit at Start; the stop is notified under its own icon" {
    stub_log=$(rig_log_of "$(rig_desktop_stub --screensaver --notifications)")
    rig_start_app "$STRIP_TIMER" >/dev/null
    LOG=$RIG_LAST_LOG
    form1=$(rig_wait_window --name '^Timer - Morvane$' 30)
    rig_wait_for 10 rig_centred "$form1"
    rig_click_at "$form1" $STRIP_SECONDS_LIST
    rig_type 2
    rig_click_at "$form1" $STRIP_START
    rig_wait_for 10 has_call "$stub_log" Inhibit
    [ "$(field "$(calls "$stub_log" Inhibit)" application)" = countdown_strip ]
    rig_wait_for 15 has_call "$stub_log" Notify
    notify=$(calls "$stub_log" Notify)
    [ "$(field "$notify" summary)" = STOP ]
    [ "$(field "$notify" icon)" = org.horae.CountdownStrip ]
    [[ ,$(field "$notify" hints), == *,desktop-entry=org.horae.CountdownStrip,* ]]
    [[ $(field "$notify" body) == "The 00:00:02 countdown ended at "??:??:??. ]]
    ! has_call "$stub_log" UnInhibit
    [ ! -s "$LOG" ]
}

@test "countdown: a Start with the sound on and no sound server is notified, else only the beeper's line says so" {
    for service in none notifications; do
        [[ $service == none ]] || stub_log=$(rig_log_of "$(rig_desktop_stub --notifications)")
        start_countdown env PULSE_SERVER=unix:/nonexistent/horae-test/native
        rig_click_at "$WID" $SOUND_BOX
        choose $MINUTES_LIST 5
        rig_click_at "$WID" $START
        rig_wait_for 10 grep -q "^beep: no sound server" "$LOG"
        if [[ $service == notifications ]]; then
            rig_wait_for 10 has_call "$stub_log" Notify
            notify=$(calls "$stub_log" Notify)
            [ "$(field "$notify" summary)" = "No sound" ]
            [[ $(field "$notify" body) == *"the reminders and the stop will be silent." ]]
            [ "$(field "$notify" icon)" = org.horae.Countdown ]
        fi
        cat "$LOG"
        [ "$(wc -l <"$LOG")" -eq 1 ]
        rig_cleanup
    done
    [ "$(calls "$stub_log" Notify | wc -l)" -eq 1 ]
}

@test "services that never answer hold nothing: each run shows STOP on time" {
    stub_log=$(rig_log_of "$(rig_desktop_stub --screensaver --notifications --deaf)")
    start_countdown
    # The second run is started as soon as the first has stopped: a wait on the notification
    # at the first stop (5 s) would hold its Start.
    for seconds in 3 2; do
        choose $SECONDS_LIST $seconds
        start_us=$(_rig_now_us)
        rig_click_at "$WID" $START
        rig_wait_for 10 rig_lacks_state "$WID" _NET_WM_STATE_ABOVE
        rig_wait_for 15 stopped
        late_ms=$((($(_rig_now_us) - start_us) / 1000 - seconds * 1000))
        echo "STOP seen $late_ms ms after the run's $seconds s"
        # A wait on the unanswered Inhibit at Start would show it 2 s late at least.
        ((late_ms < 1500))
    done
    has_call "$stub_log" Inhibit
    rig_wait_for 10 has_call "$stub_log" Notify
}

@test "with no screensaver service the X server's screensaver is kept off from Start to Terminate, and nothing is said" {
    xset s 1 0
    start_countdown
    choose $MINUTES_LIST 5
    # This server's screensaver comes on after a second without input.
    rig_wait_for 10 saver_is on
    rig_click_at "$WID" $START
    rig_wait_for 10 saver_is off
    rig_click_at "$WID" $TERMINATE
    rig_wait_for 10 saver_is on
    [ ! -s "$LOG" ]
}

@test "with no session bus no program leaves a bus daemon behind, and none says anything" {
    [[ ! -e $XDG_RUNTIME_DIR/bus ]]
    for program in countdown countdown_strip clock; do
        rig_start_app env -u DBUS_SESSION_BUS_ADDRESS "$MARK" "$HORAE_BUILD_DIR/apps/$program/$program" >/dev/null
        pid=$RIG_LAST_PID log=$RIG_LAST_LOG
        case $program in
            countdown)
                WID=$(rig_wait_window "$pid" 30)
                choose $SECONDS_LIST 1
                rig_click_at "$WID" $START
                # The stop is announced to assistive technology, which looks for a bus.
                rig_wait_for 10 stopped
                ;;
            countdown_strip)
                form1=$(rig_wait_window --name '^Timer - Morvane$' 30)
                rig_wait_for 10 rig_centred "$form1"
                rig_click_at "$form1" $STRIP_SECONDS_LIST
                rig_type 1
                rig_click_at "$form1" $STRIP_START
                rig_wait_for 10 eval '[[ $(xprop -id "$form1" _NET_WM_NAME) == *"Timer - Morvane ("* ]]'
                ;;
            clock)
                rig_wait_window "$pid" 30 >/dev/null
                ;;
        esac
        kill -TERM "$pid"
        rig_wait_for 10 eval '! rig_running "$pid"'
        left=$(marked_processes)
        for p in $left; do echo "left by $program: $p $(tr '\0' ' ' <"/proc/$p/cmdline")"; done
        [ -z "$left" ]
        [ ! -s "$log" ] || { cat "$log"; false; }
    done
}
