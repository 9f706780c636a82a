#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bench: the three programs side by side with a bare Qt program and xclock, on a private
# desktop rig, every figure taken from outside the program (X events and pixels, the recorded
# sound, /proc). Run through ./bench; see the README for what each column means.
#
#   BENCH_ROUNDS   launches of each program (default 7)
#   BENCH_CPU_S    seconds over which CPU and wake-ups are measured (default 60)
#   BENCH_STOPS    short runs for the STOP lateness, per timer (default 10)
#   BENCH_OUT      the CSV written (default bench/results.csv)
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-$top/build/bench}
rounds=${BENCH_ROUNDS:-7}
cpu_s=${BENCH_CPU_S:-60}
stops=${BENCH_STOPS:-10}
csv=${BENCH_OUT:-$top/bench/results.csv}
work=$(mktemp -d /tmp/horae-bench.XXXXXX)
rig=$work/rig

# Wall-clock microseconds.
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }
# A pause of 0 to 999 ms, evenly spread, so that runs start at random phases of the second.
random_pause() { sleep "$(printf '0.%03d' $((RANDOM % 1000)))"; }

progress() { printf '\r\033[K%s' "$*" >&2; }
say() { printf '\r\033[K%s\n' "$*" >&2; }

busy_pids=()
cleanup() {
    local pid
    for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [[ -f $rig/env ]] && "$top/tests/rig/rig" stop "$rig" >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

"$top/tests/rig/rig" start "$rig" >/dev/null
set -a
# shellcheck disable=SC1091
. "$rig/env"
set +a
HORAE_BUILD_DIR=$build HORAE_SOURCE_DIR=$top BATS_TEST_TMPDIR=$work
export HORAE_BUILD_DIR HORAE_SOURCE_DIR BATS_TEST_TMPDIR
# shellcheck source=../tests/rig/lib.bash
. "$top/tests/rig/lib.bash"
unset LC_ALL LANG LANGUAGE
export LC_TIME=C.UTF-8

probe=$build/bench/probe
declare -A command=(
    [qt_reference]="$build/bench/qt_reference"
    [countdown_idle]="$build/apps/countdown/countdown"
    [countdown]="$build/apps/countdown/countdown"
    [countdown_strip]="$build/apps/countdown_strip/countdown_strip"
    [clock]="$build/apps/clock/clock"
    [xclock]="xclock -digital -update 1"
)
order=(qt_reference countdown_idle countdown countdown_strip clock xclock)
# Where each window is put, so that none covers another (the rig's screen is 1280 x 800).
declare -A place=(
    [qt_reference]="700 420" [countdown_idle]="0 40" [countdown]="560 40"
    [countdown_strip]="0 420" [clock]="0 420" [xclock]="1040 380"
)

echo "program,round,load,metric,value" >"$csv"
record() { echo "$1,$2,$3,$4,$5" >>"$csv"; }

# The sum over all threads of CPU time (ns, schedstat) and of context switches.
cpu_ns() {
    local sum=0 t v
    for t in /proc/"$1"/task/*/schedstat; do
        read -r v _ <"$t" 2>/dev/null && sum=$((sum + v))
    done
    echo "$sum"
}
switches() {
    local sum=0 f v
    for f in /proc/"$1"/task/*/status; do
        while read -r k v; do
            [[ $k == voluntary_ctxt_switches: || $k == nonvoluntary_ctxt_switches: ]] &&
                sum=$((sum + v))
        done <"$f" 2>/dev/null
    done
    echo "$sum"
}
# RSS, PSS and USS in KiB from smaps_rollup.
memory() {
    awk '/^Rss:/ {r=$2} /^Pss:/ {p=$2} /^Private_(Clean|Dirty|Hugetlb):/ {u+=$2}
         END {print r, p, u}' "/proc/$1/smaps_rollup"
}

# The window a person works with: the strip program maps its strip first, xclock sets no pid.
window_of() {
    case $1 in
    xclock) rig_wait_window --name '^xclock$' 20 ;;
    countdown_strip) rig_wait_window --name '^Timer - Morvane$' 20 ;;
    *) rig_wait_window "$2" 20 ;;
    esac
}

# move_to WID X Y: moves the window there (its client area, or its frame for programs that ask
# for the frame's place), again if the program was still placing it.
move_to() {
    local n x outer
    for n in 1 2 3 4 5 6 7 8 9 10; do
        xdotool windowmove "$1" "$2" "$3"
        sleep 0.2
        read -r x _ <<<"$(rig_client_geometry "$1")"
        read -r outer _ <<<"$(rig_outer_geometry "$1")"
        ((x == $2 || outer == $2)) && return 0
    done
    say "window $1 does not stay at $2 $3"
    return 1
}

# click_in WID DX DY: a click at a point of the window's client area.
click_in() {
    local x y
    read -r x y _ _ <<<"$(rig_client_geometry "$1")"
    rig_click $(($x + $2)) $(($y + $3))
}

# probe_click WID DX DY: a click at a point of the client area; prints when the server took it (us).
probe_click() {
    local x y
    read -r x y _ _ <<<"$(rig_client_geometry "$1")"
    "$probe" click $(($x + $2)) $(($y + $3))
}

# Starts a run: the hours list at 1 and Start (design coordinates of each form), or SECONDS s.
start_run() { # NAME WID [SECONDS]
    local seconds=${3:-}
    case $1 in
    countdown)
        if [[ -n $seconds ]]; then click_in "$2" 229 222 && rig_type "$seconds"; else click_in "$2" 53 235; fi
        click_in "$2" 416 260 ;;
    countdown_strip)
        if [[ -n $seconds ]]; then click_in "$2" 213 54 && rig_type "$seconds"; else click_in "$2" 37 67; fi
        click_in "$2" 136 164 ;;
    esac
}

# launch NAME ROUND LOAD: starts the program, records start-up; prints "pid wid".
launch() {
    local name=$1 out=$work/launch.$1 cls=() pid wid
    rm -f "$out"
    [[ $name == xclock ]] && cls=(--class XClock)
    local prefix=()
    [[ $3 == loaded ]] && prefix=(taskset -c 0,1)
    # shellcheck disable=SC2086
    rig_start_app "${prefix[@]}" "$probe" launch "$out" "${cls[@]}" -- ${command[$name]} >/dev/null
    pid=$RIG_LAST_PID
    rig_wait_for 20 test -s "$out" || { say "$name: no window painted"; return 1; }
    local map paint
    read -r map paint <"$out"
    record "$name" "$2" "$3" startup_map_ms "$map"
    record "$name" "$2" "$3" startup_paint_ms "$paint"
    wid=$(window_of "$name" "$pid")
    move_to "$wid" ${place[$name]}
    case $name in countdown | countdown_strip) start_run "$name" "$wid" ;; esac
    echo "$pid $wid"
}

# One round: every program started in turn (start-up measured alone), then all measured together:
# memory 10 s after each start, CPU and wake-ups over cpu_s seconds, the clocks' second turns.
round() { # ROUND LOAD
    local name pids=() wids=() started=()
    for name in "${order[@]}"; do
        progress "round $1 ($2): starting $name"
        read -r pid wid <<<"$(launch "$name" "$1" "$2")"
        pids+=("$pid") wids+=("$wid") started+=("$(now_us)")
        sleep 0.5
    done
    local i
    for i in "${!order[@]}"; do
        local wait_us=$((started[i] + 10000000 - $(now_us)))
        ((wait_us > 0)) && sleep "$(printf '%d.%06d' $((wait_us / 1000000)) $((wait_us % 1000000)))"
        read -r rss pss uss <<<"$(memory "${pids[i]}")"
        record "${order[i]}" "$1" "$2" rss_kib "$rss"
        record "${order[i]}" "$1" "$2" pss_kib "$pss"
        record "${order[i]}" "$1" "$2" uss_kib "$uss"
    done
    local cpu0=() sw0=() t0 t1
    t0=$(now_us)
    for i in "${!order[@]}"; do cpu0+=("$(cpu_ns "${pids[i]}")") sw0+=("$(switches "${pids[i]}")"); done
    local turns=()
    for i in "${!order[@]}"; do
        case ${order[i]} in clock | xclock)
            "$probe" turns "${wids[i]}" $((cpu_s - 2)) >"$work/turns.${order[i]}" &
            turns+=($!) ;;
        esac
    done
    local left=$cpu_s
    while ((left > 0)); do
        progress "round $1 ($2): measuring, ${left}s left"
        sleep 1
        left=$((left - 1))
    done
    t1=$(now_us)
    for i in "${!order[@]}"; do
        local cpu sw
        cpu=$(($(cpu_ns "${pids[i]}") - cpu0[i]))
        sw=$(($(switches "${pids[i]}") - sw0[i]))
        record "${order[i]}" "$1" "$2" cpu_percent "$(awk -v c="$cpu" -v t=$((t1 - t0)) 'BEGIN {printf "%.4f", c / 10 / t}')"
        record "${order[i]}" "$1" "$2" wakeups_per_s "$(awk -v s="$sw" -v t=$((t1 - t0)) 'BEGIN {printf "%.2f", s * 1e6 / t}')"
    done
    for pid in "${turns[@]}"; do wait "$pid" || true; done
    for name in clock xclock; do
        while read -r late; do record "$name" "$1" "$2" second_late_ms "$late"; done <"$work/turns.$name"
    done
    rig_cleanup
    : >"$RIG_APPS_FILE"
}

# STOP lateness: short runs started at a random phase; STOP is painted when a point of the
# centred stop screen, which nothing covers before, turns red.
stop_runs() { # NAME LOAD
    local name=$1 n point pid wid
    # A point inside the stop screen's red panel above its text, on the rig's 1280 x 800 screen.
    case $name in countdown) point="640 280" ;; countdown_strip) point="640 305" ;; esac
    for ((n = 1; n <= stops; n++)); do
        progress "$name STOP lateness ($2): run $n of $stops"
        local prefix=()
        [[ $2 == loaded ]] && prefix=(taskset -c 0,1)
        rig_start_app "${prefix[@]}" "${command[$name]}" >/dev/null
        pid=$RIG_LAST_PID
        wid=$(window_of "$name" "$pid")
        # Out of the way of the point the stop screen is watched at.
        if [[ $name == countdown ]]; then move_to "$wid" 0 450; fi
        [[ $name == countdown ]] && { click_in "$wid" 229 222; rig_type 2; }
        [[ $name == countdown_strip ]] && { click_in "$wid" 213 54; rig_type 2; }
        random_pause
        # Red held longer than one tick: a flash is never that.
        "$probe" color $point 255 0 0 10000 300 >"$work/stop" &
        local watcher=$!
        sleep 0.2
        local clicked
        case $name in
        countdown) move_to "$wid" 0 450 && clicked=$(probe_click "$wid" 416 260) ;;
        countdown_strip) clicked=$(probe_click "$wid" 136 164) ;;
        esac
        if wait "$watcher"; then
            record "$name" "$n" "$2" stop_late_ms "$(awk -v r="$(cat "$work/stop")" -v c="$clicked" 'BEGIN {printf "%.1f", (r - c - 2000000) / 1000}')"
        else
            say "$name: no STOP seen in run $n"
        fi
        rig_cleanup
        : >"$RIG_APPS_FILE"
    done
}

# Reminder tones: a 17 s run with sound on; its 0:15 reminder is due 1 s after Start, and then
# sounds at every 200 ms tick of that second.
tone_runs() {
    local n pid wid
    for ((n = 1; n <= 3; n++)); do
        progress "countdown reminder tones: run $n of 3"
        rig_start_app "${command[countdown]}" >/dev/null
        pid=$RIG_LAST_PID
        wid=$(rig_wait_window "$pid" 20)
        click_in "$wid" 340 200
        click_in "$wid" 229 222 && rig_type 17
        random_pause
        local mark clicked
        mark=$(rig_record_mark)
        clicked=$(probe_click "$wid" 416 260)
        # On the recording's scale (seconds from its first sample).
        clicked=$(awk -v c="$clicked" -v o="$HORAE_RIG_RECORDING_ORIGIN_US" 'BEGIN {printf "%.6f", (c - o) / 1e6}')
        sleep 2.5
        local first='' k=0 start length freq
        while read -r start length freq; do
            [[ ${length%%.*} -lt 150 ]] || continue
            if [[ -z $first ]]; then
                first=$start
                record countdown "$n" idle tone_after_due_ms "$(awk -v s="$start" -v c="$clicked" 'BEGIN {printf "%.1f", (s - c - 1) * 1000}')"
            else
                record countdown "$n" idle tone_off_grid_ms "$(awk -v s="$start" -v f="$first" -v k="$k" 'BEGIN {printf "%.1f", (s - f - 0.2 * k) * 1000}')"
            fi
            k=$((k + 1))
        done < <(rig_tones "$mark" "$(awk -v c="$clicked" 'BEGIN {print c + 2.3}')")
        rig_cleanup
        : >"$RIG_APPS_FILE"
    done
}

say "bench: $(nproc) cores, $rounds rounds, CPU over ${cpu_s}s, $stops stop runs; CSV: $csv"
for ((r = 1; r <= rounds; r++)); do round "$r" idle; done
stop_runs countdown idle
stop_runs countdown_strip idle
tone_runs
# Three busy loops on the two cores the programs are pinned to.
for _ in 1 2 3; do
    taskset -c 0,1 bash -c 'while :; do :; done' &
    busy_pids+=($!)
done
round 1 loaded
stop_runs countdown loaded
stop_runs countdown_strip loaded
for pid in "${busy_pids[@]}"; do kill "$pid"; done
busy_pids=()
say "bench: done"
"$top/bench/table.sh" "$csv"
