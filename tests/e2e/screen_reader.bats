#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The programs as a screen-reader user meets them, on a rig with the accessibility bus and Orca
# (rig start --screen-reader), driven by keys or the command line: what Orca says at the lists,
# at the 0:15 reminder and at STOP (and nothing on the ticks between), with the focus in the
# timer or in another program; the displays' text read as drawn. A listener records every
# accessibility event beside Orca.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
    EVENTS=$BATS_TEST_TMPDIR/events.jsonl
    rig_a11y_listen "$EVENTS"
}

teardown() {
    rig_cleanup
}

now() { echo "$EPOCHREALTIME"; }

# events APP: the recorded events of APP, a line each, tab-separated: seconds, type, role, name,
# detail1.
events() {
    /usr/bin/python3 -c '
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e["app"] == sys.argv[2]:
        print("\t".join(str(e[k]) for k in ("t", "type", "role", "name", "detail1")))
' "$EVENTS" "$1"
}

# cue_shown APP NAME: the time of the first showing of APP's notification NAME.
cue_shown() {
    events "$1" | awk -F'\t' -v n="$2" '$2 == "object:state-changed:showing" && $3 == "notification" &&
        $4 == n && $5 == 1 { print $1; exit }'
}

# between A B LO HI: B - A lies within [LO, HI] seconds.
between() {
    awk -v a="$1" -v b="$2" -v lo="$3" -v hi="$4" 'BEGIN { d = b - a; exit !(d >= lo && d <= hi) }' ||
        { echo "$2 - $1 is not within [$3, $4] s" >&2; return 1; }
}

# quiet_between APP A B: APP sent no event between the times A and B but the hiding of the cue
# shown at A (the display's ticks tell assistive technology nothing).
quiet_between() {
    local noise
    noise=$(events "$1" | awk -F'\t' -v a="$2" -v b="$3" '$1 > a + 0.05 && $1 < b - 0.05 &&
        !($2 == "object:state-changed:showing" && $3 == "notification" && $5 == 0)')
    [ -z "$noise" ] || { echo "events between the cues: $noise" >&2; return 1; }
}

# focus_before_cue APP CUE: no focus change or window activation of APP came within 2 s after it
# showed the notification CUE (in the order the bridge sent them), where its speech would cut
# the cue's off; prints the events around it.
focus_before_cue() {
    local after
    after=$(events "$1" | awk -F'\t' -v n="$2" '
        $2 == "object:state-changed:showing" && $3 == "notification" && $4 == n && $5 == 1 &&
            !shown { shown = $1; next }
        shown && $1 < shown + 2 && ($2 == "focus:" || $2 == "window:activate" ||
            ($2 == "object:state-changed:focused" && $5 == 1)) { print }')
    [ -z "$after" ] || { echo "after the cue $2: $after" >&2; return 1; }
}

# said_last SINCE CUE: CUE is the last thing said from SINCE on, and stays so for 1.5 s.
said_last() {
    sleep 1.5
    local last
    last=$(rig_speech_since "$1" | tail -n 1 | cut -d' ' -f2-)
    [[ $last == "$2" ]] || { echo "said last: '$last'; from $1: $(rig_speech_since "$1")" >&2; return 1; }
}

# readable_as_drawn APP NAME WID [HEIGHT]: the display's text through the Text interface is what
# OCR reads in the top HEIGHT px of the window (all of it by default).
readable_as_drawn() {
    local app=$1 name=$2 wid=$3 crop_h=${4:-} text drawn x y w h
    text=$(rig_a11y_text "$app" "$name")
    read -r x y w h <<<"$(rig_client_geometry "$wid")"
    drawn=$(rig_ocr "$x" "$y" "$w" "${crop_h:-$h}" | tr -d '[:space:]')
    [ "$text" = "$drawn" ] || { echo "text '$text', drawn '$drawn'" >&2; return 1; }
}

# From the launch focus on Start, Tab to the seconds list, hear it, and type the seconds.
choose_seconds() {
    local since
    since=$(now)
    rig_key Tab Tab Tab
    rig_wait_speech "$since" 10 '^Seconds\.$'
    rig_wait_speech "$since" 10 '^List with 60 items\.$'
    rig_wait_speech "$since" 10 '^0 selected\.$'
    rig_type "$1"
    rig_wait_speech "$since" 10 "^$1\.\$"
}

said_no_time() {
    if rig_speech_since "$1" | grep -E ' [0-9]+:[0-9]{2}:[0-9]{2}'; then
        echo "a time was said" >&2
        return 1
    fi
}

no_bridge_warnings() {
    ! grep 'qt.accessibility.atspi' "$1" || { echo "bridge warnings in $1" >&2; return 1; }
}

@test "countdown: Orca says the selected values, the 15 s reminder and STOP after the focus moves, nothing on the ticks" {
    local launched
    launched=$(now)
    rig_start_app "$COUNTDOWN" >/dev/null
    local log=$RIG_LAST_LOG wid
    wid=$(rig_wait_window "$RIG_LAST_PID" 30)
    rig_wait_speech "$launched" 20 '^Start push button\.$'
    # The panel less the controls below it.
    RIG_OCR_SCALE=40 readable_as_drawn countdown "Time remaining" "$wid" 182

    choose_seconds 17
    local started shown_15 shown_stop
    started=$(now)
    rig_key Return
    rig_wait_speech "$started" 10 '^notification 15 seconds left\.$'
    rig_wait_speech "$started" 30 '^notification STOP\.$'
    said_last "$started" "notification STOP."

    shown_15=$(cue_shown countdown "15 seconds left")
    shown_stop=$(cue_shown countdown STOP)
    # The reminder at the first tick under 0:16, STOP at the first at 0:00.
    between "$started" "$shown_15" 1.0 6
    between "$shown_15" "$shown_stop" 14.5 17
    quiet_between countdown "$shown_15" "$shown_stop"
    focus_before_cue countdown STOP
    # Nothing of the ticks reached Orca either: no time was said during the run.
    said_no_time "$started"
    RIG_OCR_SCALE=40 readable_as_drawn countdown "Time remaining" "$wid" 182
    no_bridge_warnings "$log"
}

@test "countdown_strip: a run from the command line; the strip is named, and Orca says its cues with the focus in another program" {
    local started shown_15 shown_stop
    started=$(now)
    rig_start_app "$STRIP_TIMER" 17s >/dev/null
    local log=$RIG_LAST_LOG
    # The strip, active from the start, is heard by its name.
    rig_wait_speech "$started" 30 '^Time remaining\.?$'
    rig_other_window Elsewhere >/dev/null
    local other
    other=$(rig_wait_window --name '^Elsewhere$' 20)
    rig_click_at "$other" 100 100
    rig_wait_for 10 rig_is_active "$other"

    rig_wait_speech "$started" 10 '^notification 15 seconds left\.$'
    rig_wait_speech "$started" 30 '^notification STOP\.$'
    # The main window comes back active; whatever its activation says, the cue comes last.
    said_last "$started" "notification STOP."

    shown_15=$(cue_shown countdown_strip "15 seconds left")
    shown_stop=$(cue_shown countdown_strip STOP)
    # From before the launch: the program's start-up comes first.
    between "$started" "$shown_15" 1.0 10
    between "$shown_15" "$shown_stop" 14.5 17
    quiet_between countdown_strip "$shown_15" "$shown_stop"
    focus_before_cue countdown_strip STOP
    said_no_time "$started"
    RIG_OCR_SCALE=40 readable_as_drawn countdown_strip "Time remaining" \
        "$(rig_wait_window --name '^Timer - Morvane \(' 5)"
    no_bridge_warnings "$log"
}

@test "clock: the time is read on request as drawn, and no tick is sent" {
    rig_start_app "$CLOCK" >/dev/null
    local log=$RIG_LAST_LOG wid first
    wid=$(rig_wait_window "$RIG_LAST_PID" 30)
    # The window's own activation may come late on a busy machine; it is not a tick.
    rig_wait_for 10 rig_is_active "$wid"
    first=$(now)
    # Read and drawn within the same second mostly; a turn of the second between them is
    # tried again.
    RIG_OCR_SCALE=25 rig_wait_for 10 readable_as_drawn clock Time "$wid"
    sleep 2
    local sent
    sent=$(events clock | awk -F'\t' -v t="$first" '$1 > t && $3 != "filler"')
    [ -z "$sent" ] || { echo "events while ticking: $sent" >&2; false; }
    no_bridge_warnings "$log"
}
