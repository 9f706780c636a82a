#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# Closing ends the program: a close request to each window of each program, in each state in
# which closing that window ends it, sent through the window manager (its close command, as a
# taskbar sends it; Alt+F4) and straight to the window. Each case closes many instances
# started at once, one after the other: each must be gone within 1 s of its request, with
# status 0. A close request to the strip only hides it.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
    RESULTS=()
    FAULTS=0
}

teardown() {
    rig_cleanup
}

# Instances per case: a fault that leaves one process in two running passes 10 tries once in
# a thousand runs, 20 tries once in a million.
readonly REPEATS=10 MANY=20
readonly STRIP_CHOOSER='^Timer - Morvane' STRIP='^$' ENTRY='^countdown_strip$'
# The full-window timer's Terminate button, within its client area.
readonly TERMINATE="416 228"

# start_instances N CMD...: N instances started at once, their pids in PIDS.
start_instances() {
    local n=$1 i
    shift
    PIDS=()
    for ((i = 0; i < n; i++)); do
        rig_start_app "$@" >/dev/null
        PIDS+=("$RIG_LAST_PID")
    done
}

# The client windows, one line each: "pid id title" (an empty title for the strip).
client_table() {
    local w props pid name
    for w in $(xprop -root _NET_CLIENT_LIST | sed -n 's/^.*# //p' | tr -d ','); do
        props=$(xprop -id "$w" _NET_WM_PID _NET_WM_NAME 2>/dev/null) || continue
        [[ $props =~ _NET_WM_PID\(CARDINAL\)\ =\ ([0-9]+) ]] || continue
        pid=${BASH_REMATCH[1]}
        name=
        [[ $props =~ _NET_WM_NAME\(UTF8_STRING\)\ =\ \"([^$'\n']*)\" ]] && name=${BASH_REMATCH[1]}
        echo "$pid $w $name"
    done
}

# window_of PID REGEX: from TABLE, the window of PID whose title matches REGEX.
window_of() {
    local pid w name
    while read -r pid w name; do
        [[ $pid == "$1" && $name =~ $2 ]] && { echo "$w"; return 0; }
    done <<<"$TABLE"
    _rig_fail "no window of $1 titled like '$2'"
}

# all_up REGEX...: every instance in PIDS has a window titled like each REGEX; TABLE is then
# the client windows. The window manager's list is read whole only once it is long enough.
all_up() {
    local pid regex list
    list=($(_rig_client_list))
    ((${#list[@]} >= ${#PIDS[@]} * $#)) || return 1
    TABLE=$(client_table)
    for pid in "${PIDS[@]}"; do
        for regex in "$@"; do window_of "$pid" "$regex" >/dev/null 2>&1 || return 1; done
    done
}

wait_up() { rig_wait_for 60 all_up "$@"; }

# activate PID REGEX: makes that window of the instance the active one, whatever lies above it.
activate() {
    local w
    w=$(window_of "$1" "$2") || return 1
    xdotool windowactivate "$w" && rig_wait_for 5 rig_is_active "$w"
}

# start_run PID REGEX [HOURS]: Start on that form, with the focus on Start as at launch: a run of
# HOURS (typed into the hours list, the next control), or of no time at all, which stops at the
# first tick.
start_run() {
    activate "$1" "$2" || return 1
    [[ -n ${3:-} ]] && { rig_key Tab && rig_type "$3" || return 1; }
    # The list keeps the focus: Return reaches the default button.
    rig_key Return
}

# close_each REGEX METHOD...: sends each instance's window titled like REGEX a close request,
# one instance after the other, by the METHODs in turn (net: the window manager's close
# command, as a taskbar sends it; key: Alt+F4 at the window made active; direct:
# WM_DELETE_WINDOW straight to the window). Records in RESULTS how many were still running 1 s
# after their request and how many ended with a status other than 0.
close_each() {
    local regex=$1 i=0 pid w method deadline status running=0 failed=0
    shift
    for pid in "${PIDS[@]}"; do
        w=$(window_of "$pid" "$regex") || return 1
        method=${@:$((i++ % $# + 1)):1}
        [[ $method == key ]] && { activate "$pid" "$regex" || return 1; }
        deadline=$(($(_rig_now_us) + 1000000))
        case $method in
            net) wmctrl -i -c "$w" ;;
            key) xdotool key alt+F4 ;;
            direct) rig_wm_delete "$w" ;;
        esac || return 1
        while rig_running "$pid" && (($(_rig_now_us) < deadline)); do sleep 0.02; done
        if rig_running "$pid"; then
            ((++running))
            echo "instance $pid: running 1 s after a close request ($method) to $w" >&2
            continue
        fi
        status=0
        wait "$pid" || status=$?
        if ((status != 0)); then
            ((++failed))
            echo "instance $pid: ended with status $status after a close request ($method)" >&2
        fi
    done
    RESULTS+=("$CASE: $running of ${#PIDS[@]} still running, $failed ended with status not 0")
    FAULTS=$((FAULTS + running + failed))
}

# Every case's counts, and success when no instance failed.
report() {
    printf '%s\n' "${RESULTS[@]}" >&2
    ((FAULTS == 0))
}

# take_instances N: the first N pids of ALL into PIDS, and off ALL.
take_instances() {
    PIDS=("${ALL[@]:0:$1}")
    ALL=("${ALL[@]:$1}")
}

@test "the clock ends at a close request" {
    start_instances "$REPEATS" "$CLOCK"
    wait_up '^Clock '
    CASE="clock" close_each '^Clock ' net key direct
    report
}

@test "the full-window timer ends at a close request before Start, during a run, after Terminate and at STOP" {
    local title='^Timer - Morvane' pid
    start_instances $((4 * REPEATS)) "$COUNTDOWN"
    wait_up "$title"
    ALL=("${PIDS[@]}")

    take_instances "$REPEATS"
    CASE="countdown before Start" close_each "$title" net key direct

    # Keys and clicks reach the window made active, whatever lies above it: none of these
    # windows asks to be activated on reaching its state, so each is checked at the end.
    take_instances "$REPEATS"
    local running=("${PIDS[@]}")
    for pid in "${running[@]}"; do start_run "$pid" "$title" 1; done
    take_instances "$REPEATS"
    local terminated=("${PIDS[@]}")
    for pid in "${terminated[@]}"; do
        start_run "$pid" "$title" 1
        # Active, the window lies above the other ordinary ones: the click reaches its button.
        # The pointer leaves first: a move to where it already is waits for a motion that
        # never comes.
        xdotool mousemove 0 0
        rig_click_at "$(window_of "$pid" "$title")" $TERMINATE
    done
    # Last, as the STOP windows lie above the others.
    take_instances "$REPEATS"
    local stopped=("${PIDS[@]}")
    for pid in "${stopped[@]}"; do start_run "$pid" "$title"; done
    in_state() {
        local pid
        for pid in "${PIDS[@]}"; do rig_has_state "$(window_of "$pid" "$title")" "$1" || return 1; done
    }
    PIDS=("${running[@]}" "${terminated[@]}")
    rig_wait_for 10 in_state _NET_WM_STATE_SKIP_TASKBAR
    PIDS=("${stopped[@]}")
    rig_wait_for 10 in_state _NET_WM_STATE_ABOVE

    PIDS=("${running[@]}")
    CASE="countdown during a run" close_each "$title" net key direct
    PIDS=("${terminated[@]}")
    CASE="countdown after Terminate" close_each "$title" net key direct
    PIDS=("${stopped[@]}")
    CASE="countdown at STOP" close_each "$title" net key direct
    report
}

@test "the strip timer ends at a close request to the chooser before Start, every time" {
    start_instances "$MANY" "$STRIP_TIMER"
    wait_up "$STRIP_CHOOSER" "$STRIP" "$ENTRY"
    CASE="strip timer, chooser before Start" close_each "$STRIP_CHOOSER" net key direct
    report
}

@test "the strip timer ends at a close request to its entry in every state and to STOP" {
    local pid
    start_instances $((4 * REPEATS)) "$STRIP_TIMER"
    wait_up "$STRIP_CHOOSER" "$STRIP" "$ENTRY"
    ALL=("${PIDS[@]}")

    take_instances "$REPEATS"
    CASE="strip timer, entry before Start" close_each "$ENTRY" net direct

    # Each instance in its state before the next is touched: the strip and the STOP window ask
    # to be activated, and could take the focus from the next instance. The chooser is hidden
    # during the run; the STOP window, on top, takes its place at the stop.
    take_instances "$REPEATS"
    local running=("${PIDS[@]}")
    for pid in "${running[@]}"; do
        start_run "$pid" "$STRIP_CHOOSER" 1
        rig_wait_for 10 rig_is_unmapped "$(window_of "$pid" "$STRIP_CHOOSER")"
    done
    local stopped=("${ALL[@]}")
    stop_shown() { rig_is_mapped "$1" && rig_has_state "$1" _NET_WM_STATE_ABOVE; }
    for pid in "${stopped[@]}"; do
        start_run "$pid" "$STRIP_CHOOSER"
        rig_wait_for 10 stop_shown "$(window_of "$pid" "$STRIP_CHOOSER")"
    done

    PIDS=("${running[@]}")
    CASE="strip timer, entry during a run" close_each "$ENTRY" net direct
    ALL=("${stopped[@]}")
    take_instances "$REPEATS"
    CASE="strip timer, entry at STOP" close_each "$ENTRY" net direct
    take_instances "$REPEATS"
    CASE="strip timer, STOP window" close_each "$STRIP_CHOOSER" net key direct
    report
}

@test "a close request to the strip only hides it; closing the chooser then ends the program" {
    local pid w method i=0
    start_instances "$REPEATS" "$STRIP_TIMER"
    wait_up "$STRIP_CHOOSER" "$STRIP" "$ENTRY"
    for pid in "${PIDS[@]}"; do
        w=$(window_of "$pid" "$STRIP")
        case $((i++ % 3)) in
            0) wmctrl -i -c "$w" ;;
            1) activate "$pid" "$STRIP" && xdotool key alt+F4 ;;
            2) rig_wm_delete "$w" ;;
        esac
        rig_wait_for 5 rig_is_unmapped "$w"
    done
    for pid in "${PIDS[@]}"; do
        rig_running "$pid"
        rig_is_mapped "$(window_of "$pid" "$STRIP_CHOOSER")"
    done

    CASE="strip timer, chooser with the strip hidden" close_each "$STRIP_CHOOSER" net key direct
    report
}
