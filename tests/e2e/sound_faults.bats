#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# Both timers under sound-server faults on the desktop rig: no server at start, the server
# stopped (SIGSTOP) across a reminder window and across the stop, the server killed and started
# again. The run keeps its time and display whatever the server does; beeps come back with it.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
}

teardown() {
    # A failed test must not leave the rig's server stopped for the next one.
    [[ -n ${PULSE_PID:-} ]] && kill -CONT "$PULSE_PID" 2>/dev/null
    [[ -n ${WATCHER:-} ]] && kill "$WATCHER" 2>/dev/null
    rig_cleanup
}

now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# sleep_until US: until that wall-clock time (microseconds).
sleep_until() {
    local left=$(($1 - $(now_us)))
    ((left <= 0)) || sleep "$(printf '%d.%06d' $((left / 1000000)) $((left % 1000000)))"
}

# timed_click WID DX DY: clicks that point of the window's client area and sets T0 and T1, the
# wall-clock times (us) just before and just after the click: the program takes it in between,
# or after T1 when it is slow to.
timed_click() {
    local x y
    read -r x y _ _ <<<"$(rig_client_geometry "$1")"
    T0=$(now_us)
    rig_click $((x + $2)) $((y + $3))
    T1=$(now_us)
}

# wait_seen TIMEOUT_S CMD...: runs CMD every 10 ms until it succeeds; sets SEEN_FROM and SEEN_BY
# (us), the start and the end of the run that succeeded. What it checks was so by SEEN_BY, and
# not long before SEEN_FROM: each run takes a while on a busy machine.
wait_seen() {
    local deadline=$(($(now_us) + $1 * 1000000))
    shift
    while :; do
        SEEN_FROM=$(now_us)
        "$@" && break
        (($(now_us) < deadline)) || { echo "timed out waiting for: $*" >&2; return 1; }
        sleep 0.01
    done
    SEEN_BY=$(now_us)
}

# on_time FROM_MS TO_MS: what wait_seen saw came no sooner than FROM_MS after the click and no
# later than TO_MS after it.
on_time() { (((SEEN_BY - T0) / 1000 >= $1 && (SEEN_FROM - T1) / 1000 <= $2)); }

# seen_ms: when what wait_seen saw came, as "earliest-latest" ms after the click.
seen_ms() { echo "$(((SEEN_FROM - T1) / 1000))-$(((SEEN_BY - T0) / 1000))"; }

# thread_watch PID: "wall_clock_us call" at each reading (every 5 ms) of the system call the
# program's main thread is in ("running" while on a CPU), until the program ends or the watch is
# killed; an idle event loop waits in poll (7). It forks nothing per reading, so that a busy
# machine slows it as little as can be; the readings' times show where it was held up.
thread_watch() {
    local file=/proc/$1/task/$1/syscall call nap fifo=$BATS_TEST_TMPDIR/nap
    # A read with a timeout on a pipe no one writes to is a sleep without a process.
    mkfifo "$fifo"
    exec {nap}<>"$fifo"
    while read -r call _ <"$file" 2>/dev/null; do
        echo "${EPOCHREALTIME/./} $call"
        read -rt 0.005 -u "$nap" _ || true
    done
}

# pid_writing LOG: the process rig_start_app started with its output to LOG.
pid_writing() { awk -v file="$1" '$3 == file { print $1 }' "$RIG_APPS_FILE"; }

# Readings of a watch further apart than this (us) saw nothing in between: a stretch the watch
# measures ends at the reading before such a gap and begins again after it.
readonly WATCH_GAP_US=100000

# longest_busy FILE FROM_US TO_US: "ms blind_ms": the longest time the main thread was seen out
# of poll, from the first reading that saw it out to the first that saw it back, and the longest
# gap in the readings.
longest_busy() {
    awk -v from="$2" -v to="$3" -v gap=$WATCH_GAP_US '
        function clip(b, e) { b = b < from ? from : b; e = e > to ? to : e; return e - b }
        function stretch(end) { if (busy && clip(begin, end) > max) max = clip(begin, end); busy = 0 }
        {
            if (NR > 1 && $1 - prev > gap) {
                stretch(prev)
                if (clip(prev, $1) > blind) blind = clip(prev, $1)
            }
            if ($2 != 7 && !busy) { busy = 1; begin = $1 } else if ($2 == 7) stretch($1)
            prev = $1
        }
        END { stretch(prev < to ? prev : to); print int(max / 1000), int(blind / 1000) }' "$1"
}

# longest_still FILE FROM_US TO_US: "ms at_us blind_ms": the longest time without a color change
# seen, when it began, and the longest gap in the watch's readings.
longest_still() {
    awk -v from="$2" -v to="$3" '
        function clip(b, e) { b = b > from ? b : from; e = e < to ? e : to; return e - b }
        function still(t, end) { if (clip(t, end) > max) { max = clip(t, end); at = t > from ? t : from } }
        NF == 5 { still(last, $5); if (clip($5, $1) > blind) blind = clip($5, $1) }
        NF == 4 { still(last, $1) }
        { last = $1 }
        END { still(last, to); print int(max / 1000), at, int(blind / 1000) }' "$1"
}

# The beeper's lines in a program's output, one per line.
beep_lines() { grep '^beep:' "$1" || true; }

# --- The full-window timer (client-area places at design size) -------------------------------

readonly SECONDS_LIST="229 222" SOUND_BOX="340 200" START="416 260"

# start_countdown [ENV...]: sets WID and LOG.
start_countdown() {
    rig_start_app env "$@" "$COUNTDOWN" >/dev/null
    LOG=$RIG_LAST_LOG
    PID=$RIG_LAST_PID
    WID=$(rig_wait_window "$RIG_LAST_PID" 30)
    rig_wait_for 10 rig_centred "$WID"
}

# countdown_run SECONDS: chooses a run of that many seconds with sound and presses Start
# (timed_click).
countdown_run() {
    rig_click_at "$WID" $SECONDS_LIST
    rig_type "$1"
    [[ ${SOUND_ON:-} ]] || { rig_click_at "$WID" $SOUND_BOX; SOUND_ON=1; }
    timed_click "$WID" $START
    rig_wait_for 5 rig_has_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
}

stopped_on_top() { rig_has_state "$WID" _NET_WM_STATE_ABOVE; }

@test "countdown: server stopped 5 s across a reminder window and across the stop; the display ticks on, STOP on time" {
    start_countdown
    PULSE_PID=$(rig_pulse_pid)
    # The panel's corner; the window is centred at the start and at the stop, so it stays put.
    # Both watches run until the end of the test, however long the steps before Start take on a
    # busy machine.
    read -r x y _ _ <<<"$(rig_client_geometry "$WID")"
    watching_since=$(now_us)
    watch=$(rig_watch_pixel $((x + 12)) $((y + 12)) 600)
    threads=$BATS_TEST_TMPDIR/threads
    thread_watch "$PID" >"$threads" 3>&- &
    WATCHER=$!

    countdown_run 17
    # Before the first beep (the 0:15 window is 1 to 2 s in) until well after it.
    sleep_until $((T0 + 500000))
    kill -STOP "$PULSE_PID"
    sleep_until $((T0 + 5500000))
    kill -CONT "$PULSE_PID"
    # Again from 3 s before the stop to 2 s after it.
    sleep_until $((T0 + 14000000))
    kill -STOP "$PULSE_PID"
    wait_seen 10 stopped_on_top
    sleep_until $((T0 + 19000000))
    kill -CONT "$PULSE_PID"
    sleep_until $((T0 + 20000000))
    # A watch that had ended would leave a time it did not see counted as still.
    rig_running "$(pid_writing "$watch")"
    rig_running "$WATCHER"

    # In the last 16 s the panel changes color at every tick (200 ms); a beep holds a tick for
    # at most its length + 50 ms. After the stop the thread is free again within the stop
    # beep's 500 ms + 50 ms. The watches see a busy machine's stalls of their own as gaps, not
    # as stillness or a busy thread.
    from=$((T0 + 1500000)) stop=$SEEN_BY
    read -r still still_at still_blind <<<"$(longest_still "$watch" "$from" $((stop - 300000)))"
    read -r busy busy_blind <<<"$(longest_busy "$threads" "$from" $((T0 + 20000000)))"
    first_stall=$(longest_busy "$threads" "$T0" $((T0 + 7000000)))
    second_stall=$(longest_busy "$threads" $((T0 + 13000000)) $((T0 + 20000000)))
    echo "watching from $(((T0 - watching_since) / 1000)) ms before Start; the click took" \
        "$(((T1 - T0) / 1000)) ms; STOP $(seen_ms) ms after Start; display still for at most" \
        "${still} ms (from $(((still_at - T0) / 1000)) ms); main thread out of its event loop for at most" \
        "${busy} ms (first stall ${first_stall% *} ms, second ${second_stall% *} ms); the watches" \
        "held up for at most ${still_blind} and ${busy_blind} ms" >&3
    beep_lines "$LOG" >&3
    ((still <= 450))
    ((busy <= 650))
    # A watch held up for long has not seen enough to tell.
    ((still_blind <= 2000 && busy_blind <= 2000))
    # The tick (200 ms) and the allowed 250 ms; never before the duration.
    on_time 17000 17450
    # Each stall said once and ended by the server's return: the two stalls, and any time the
    # resumed server was late again on a busy machine.
    beep_lines "$LOG" | awk '
        { if (!(NR % 2 ? /does not answer/ : $0 == "beep: sound server back")) bad = 1 }
        END { exit bad || NR < 4 || NR % 2 }'
}

@test "countdown: server killed and started again between runs; the next run's reminders sound" {
    start_countdown
    # A first run makes the connection, which the restart then breaks.
    countdown_run 1
    rig_wait_for 10 stopped_on_top
    stop_beep() { rig_tones "$1" | awk '$2 > 300 {found = 1} END {exit !found}'; }
    first=$(rig_record_mark)
    rig_wait_for 10 stop_beep "$(awk -v m="$first" 'BEGIN { print m - 1.5 }')"

    rig_restart_pulse 0.5
    mark=$(rig_record_mark)
    # 16 s: the 0:15 window is the run's first second.
    countdown_run 16
    rig_wait_for 30 stop_beep "$mark"
    tones=$(rig_tones "$mark")
    reminders=$(awk '$2 >= 85 && $2 <= 115' <<<"$tones" | wc -l)
    echo "after the restart: $reminders reminders; tones:"$'\n'"$tones" >&3
    beep_lines "$LOG" >&3
    ((reminders >= 4 && reminders <= 6))
    lines=$(beep_lines "$LOG")
    [ "$(wc -l <<<"$lines")" -eq 2 ]
    [[ $(sed -n 1p <<<"$lines") == *"lost the sound server"* ]]
    [ "$(sed -n 2p <<<"$lines")" = "beep: sound server back" ]
}

# --- The strip timer ----------------------------------------------------------------------------

readonly STRIP_SECONDS_LIST="213 54" STRIP_SOUND_BOX="24 128" STRIP_START="136 164"

# strip_run SECONDS [ENV...]: starts the program, a run of SECONDS with sound; sets FORM1, LOG and
# (timed_click) T0, T1.
strip_run() {
    local seconds=$1
    shift
    rig_start_app env "$@" "$STRIP_TIMER" >/dev/null
    LOG=$RIG_LAST_LOG
    FORM1=$(rig_wait_window --name '^Timer - Morvane$' 30)
    rig_wait_for 10 rig_centred "$FORM1"
    rig_click_at "$FORM1" $STRIP_SECONDS_LIST
    rig_type "$seconds"
    rig_click_at "$FORM1" $STRIP_SOUND_BOX
    timed_click "$FORM1" $STRIP_START
}

stop_window_shown() { rig_is_mapped "$FORM1"; }
chooser_gone() { rig_is_unmapped "$FORM1"; }

@test "strip: no sound server at start; STOP on time, one line saying why" {
    strip_run 3 PULSE_SERVER=unix:/nonexistent
    rig_wait_for 5 chooser_gone
    wait_seen 10 stop_window_shown
    echo "STOP window $(seen_ms) ms after Start" >&3
    beep_lines "$LOG" >&3
    on_time 3000 3450
    lines=$(beep_lines "$LOG")
    [ "$(wc -l <<<"$lines")" -eq 1 ]
    [[ $lines == *"no sound server"* ]]
}

@test "strip: server stopped across the stop; the STOP window no later than the stop beep's length" {
    PULSE_PID=$(rig_pulse_pid)
    strip_run 3
    rig_wait_for 5 chooser_gone
    sleep_until $((T0 + 1000000))
    kill -STOP "$PULSE_PID"
    wait_seen 10 stop_window_shown
    sleep_until $((T0 + 6000000))
    kill -CONT "$PULSE_PID"
    echo "STOP window $(seen_ms) ms after Start" >&3
    beep_lines "$LOG" >&3
    # The stop beep (500 ms) comes first by design.
    on_time 3000 3950
}
