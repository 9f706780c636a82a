#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# Each program for 30 s under valgrind's memcheck on the rig (the timers through a run with
# sound to its STOP), then closed: no memory error and no definite leak. The suppressions are
# for the toolkit's and fontconfig's own (valgrind.supp). Needs a build without sanitizers.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
    LOG=$BATS_TEST_TMPDIR/valgrind.log
}

teardown() {
    rig_cleanup
}

readonly RUN_S=30

now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# memcheck PROGRAM: starts it under valgrind; sets PID and START_US.
memcheck() {
    PROGRAM=$1
    rig_start_app valgrind --leak-check=full --show-leak-kinds=definite \
        --errors-for-leak-kinds=definite --error-exitcode=99 --num-callers=30 \
        --suppressions="$HORAE_SOURCE_DIR/tests/long/valgrind.supp" --log-file="$LOG" \
        "$HORAE_BUILD_DIR/apps/$1/$1" >/dev/null
    PID=$RIG_LAST_PID
    START_US=$(now_us)
}

# close_and_check WID: waits until RUN_S have passed, closes the window, waits for the end of
# the program and its leak check, and reads valgrind's verdict.
close_and_check() {
    local left_us=$((START_US + RUN_S * 1000000 - $(now_us)))
    ((left_us > 0)) && sleep "$((left_us / 1000000)).$(printf %06d $((left_us % 1000000)))"
    wmctrl -i -c "$1"
    local rc=0
    ended() { ! rig_running "$PID"; }
    rig_wait_for 120 ended
    wait "$PID" || rc=$?
    # On fd 3, bats shows it for a passing test too.
    sed -n -E 's/^==[0-9]+== +//; /ERROR SUMMARY|definitely lost|indirectly lost|possibly lost/p' \
        "$LOG" | sed "s/^/# $PROGRAM: /" >&3
    ((rc != 99)) || { cat "$LOG"; false; }
    ((rc == 0)) || { echo "status $rc"; tail -30 "$LOG"; false; }
}

@test "countdown under memcheck: a run with sound to STOP, then closed" {
    memcheck countdown
    wid=$(rig_wait_window "$PID" 120)
    rig_wait_for 60 rig_centred "$wid"
    rig_click_at "$wid" 229 222
    rig_type 17
    rig_click_at "$wid" 340 200
    rig_click_at "$wid" 416 260
    close_and_check "$wid"
}

@test "countdown_strip under memcheck: a run with sound to STOP, then closed" {
    memcheck countdown_strip
    wid=$(rig_wait_window --name '^Timer - Morvane$' 120)
    rig_wait_for 60 rig_centred "$wid"
    rig_click_at "$wid" 213 54
    rig_type 17
    rig_click_at "$wid" 24 128
    rig_click_at "$wid" 136 164
    stopped() { rig_wait_window --name '^Timer - Morvane \(' 0 >/dev/null 2>&1; }
    rig_wait_for 60 stopped
    close_and_check "$(rig_wait_window --name '^Timer - Morvane \(' 5)"
}

@test "clock under memcheck: 30 s of ticks, then closed" {
    memcheck clock
    wid=$(rig_wait_window "$PID" 120)
    close_and_check "$wid"
}
