#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# A one-hour countdown run at sixty times speed (libfaketime with a rate; it fakes the run
# clock, CLOCK_BOOTTIME, and Qt's timers too): the reminders sound at their marks and STOP
# comes at 60 s. Sound timings are read from the rig's recording.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
}

teardown() {
    rig_cleanup
}

readonly HOURS_LIST="53 222" SOUND_BOX="340 200" START="416 260"
readonly RATE=60

@test "a one-hour run at x60: each reminder at its mark, STOP at 60 s +- 0.3 s" {
    rig_start_app env LD_PRELOAD="$RIG_FAKETIME_LIB${LD_PRELOAD:+:$LD_PRELOAD}" \
        FAKETIME="+0 x$RATE" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$COUNTDOWN" \
        >/dev/null
    wid=$(rig_wait_window "$RIG_LAST_PID" 30)
    rig_click_at "$wid" $HOURS_LIST
    rig_type 1
    rig_click_at "$wid" $SOUND_BOX
    mark=$(rig_record_mark)
    rig_click_at "$wid" $START

    stop_beep_recorded() { rig_tones "$mark" | awk '$2 > 300 {found = 1} END {exit !found}'; }
    rig_wait_for 90 stop_beep_recorded
    tones=$(rig_tones "$mark")
    echo "tones since Start (recording at $mark s):"$'\n'"$tones"
    sed 's/^/# /' <<<"$tones" >&3

    # Marks in real seconds after Start: 5, 3 and 1 minutes and 15 s left, then the stop. At
    # this rate a 100 ms beep lasts 6 s of the run's time, so each reminder is one beep.
    local want
    for want in 55 57 59 59.75; do
        awk -v m="$mark" -v want="$want" '$2 >= 85 && $2 <= 115 && $3 >= 830 && $3 <= 850 {
                t = $1 - m; if (t >= want - 0.3 && t <= want + 0.3) { found = 1
                printf "# reminder for %.2f s at %.3f s\n", want, t > "/dev/fd/3" } }
            END { exit !found }' <<<"$tones" || { echo "no reminder at ${want} s"; false; }
    done
    awk -v m="$mark" '$2 >= 480 && $2 <= 520 {
            t = $1 - m; printf "# stop beep at %.3f s\n", t > "/dev/fd/3"
            found = (t >= 59.7 && t <= 60.3) }
        END { exit !found }' <<<"$tones" || { echo "stop beep not at 60 s"; false; }
}
