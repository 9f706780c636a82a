#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The full-window timer's tones as the rig's sound server plays them, on the PulseAudio rig and
# on the PipeWire rig: each reminder whole and as long as asked, one at each tick of its window,
# the stream known by the program's name; and after the server was killed and started again
# the stream back before the next reminders, all of which sound.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
}

teardown() {
    rig_cleanup
}

readonly SECONDS_LIST="229 222" SOUND_BOX="340 200" START="416 260"

# start_run SECONDS: the timer started with a run of that many seconds with sound; MARK is the
# recording's position just before Start.
start_run() {
    rig_start_app "$COUNTDOWN" >/dev/null
    LOG=$RIG_LAST_LOG
    WID=$(rig_wait_window "$RIG_LAST_PID" 30)
    rig_click_at "$WID" $SECONDS_LIST
    rig_type "$1"
    rig_click_at "$WID" $SOUND_BOX
    MARK=$(rig_record_mark)
    rig_click_at "$WID" $START
    rig_wait_for 5 rig_has_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
}

# after_mark S: the recording's position S seconds after MARK.
after_mark() { awk -v m="$MARK" -v s="$1" 'BEGIN { printf "%.6f\n", m + s }'; }

# window_tones FROM_S: the tones of the reminder window that opens FROM_S after Start, once the
# recording holds the whole window and a late tick: "start_s length_ms frequency_hz", the start
# counted from MARK.
window_tones() {
    local from to
    from=$(after_mark "$(awk -v s="$1" 'BEGIN { print s - 0.3 }')")
    to=$(after_mark "$(awk -v s="$1" 'BEGIN { print s + 1.4 }')")
    rig_wait_for 15 eval '[[ $(rig_record_mark) > $to ]]'
    rig_tones "$from" "$to" | awk -v m="$MARK" '{ printf "%.3f %s %s\n", $1 - m, $2, $3 }'
}

# whole_reminders TONES: one reminder at each tick of the window (200 ms apart, 4 to 6 of them
# as the ticks fall on its edges), each at 840 Hz and as long as the tone's own samples read
# (99.0 ms for 100 ms, see platform.ToneSamples): a tone that lost its start or was broken up
# is shorter.
whole_reminders() {
    awk '
        { n++; if ($2 < 98.5 || $2 > 101 || $3 < 830 || $3 > 850) bad = bad " " $2 "ms/" $3 "Hz" }
        n > 1 && ($1 - last < 0.15 || $1 - last > 0.25) { bad = bad " gap " ($1 - last) }
        { last = $1 }
        END { if (n < 4 || n > 6 || bad != "") { print "reminders:" n bad > "/dev/stderr"; exit 1 } }
    ' <<<"$1"
}

# our_stream: the rig's server lists the timer's stream with its name, id, icon and role.
our_stream() {
    pactl list sink-inputs | awk '
        /^Sink Input #/ { if (ok == 5) found = 1; ok = 0 }
        /application.name = "countdown"$/ { ok++ }
        /application.id = "org.horae.Countdown"$/ { ok++ }
        /application.icon_name = "org.horae.Countdown"$/ { ok++ }
        /media.role = "alarm"$/ { ok++ }
        /media.name = "Timer tones"$/ { ok++ }
        END { exit !(found || ok == 5) }'
}

@test "each reminder is a whole 100 ms tone at 840 Hz, one at each tick; the stream says whose it is" {
    # 17 s: the reminder window (0:15 left) is the run's second second.
    start_run 17
    tones=$(window_tones 1)
    echo "on $HORAE_RIG_SOUND, tones from Start:"$'\n'"$tones" >&3
    whole_reminders "$tones"
    our_stream || { pactl list sink-inputs >&2; false; }
}

@test "the sound server killed and started again mid-run: the stream is back before the next reminders, all of which sound" {
    # 22 s: the tones are prepared for (the stream opened) 1 s after Start, 5 s before the
    # reminder window, which is 6 to 7 s after Start.
    start_run 22
    rig_wait_for 5 our_stream
    rig_restart_pulse 0.5
    # The beeper connects again by itself: the first reminder does not have to.
    rig_wait_for 10 our_stream
    back=$(rig_record_mark)
    tones=$(window_tones 6)
    echo "on $HORAE_RIG_SOUND, stream back $(awk -v m="$MARK" -v b="$back" 'BEGIN { print b - m }') s" \
        "after Start; tones from Start:"$'\n'"$tones" >&3
    grep '^beep:' "$LOG" >&3 || true
    awk -v m="$MARK" -v b="$back" 'BEGIN { exit !(b - m < 5.9) }'
    whole_reminders "$tones"
}
