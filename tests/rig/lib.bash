# SPDX-License-Identifier: MIT
# lib.bash: helpers for end-to-end tests on the desktop rig (see README.md). Source it in a shell
# that has the rig's environment (with-rig ENVFILE, or `rig shell`). Every helper returns non-zero
# with a message on standard error when it fails, so that a bats test fails there.
#
# Apps started by rig_start_app / rig_faketime_start / rig_dock_top are remembered in a file, so
# that starting them inside $(...) works too; rig_cleanup (bats teardown) ends them by pid.

: "${HORAE_RIG_DIR:?lib.bash needs the rig environment (with-rig ENVFILE ...)}"
: "${DISPLAY:?lib.bash needs DISPLAY}"

RIG_TOOLS_DIR=${RIG_TOOLS_DIR:-${HORAE_BUILD_DIR:-}/tests/rig}
RIG_APPS_FILE=${RIG_APPS_FILE:-$(mktemp "${BATS_TEST_TMPDIR:-${TMPDIR:-/tmp}}/rig-apps.XXXXXX")}
# The preloaded library must match the programs, so it is the one for the compiler's architecture.
RIG_FAKETIME_LIB=${RIG_FAKETIME_LIB:-/usr/lib/$(gcc -print-multiarch)/faketime/libfaketime.so.1}
RIG_RATE=48000
RIG_POLL_S=0.05
RIG_LAST_PID=
RIG_LAST_LOG=

_rig_fail() {
    echo "rig: $*" >&2
    return 1
}

_rig_now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# Seconds ("2", "0.25") to microseconds.
_rig_s_to_us() {
    local whole=${1%%.*} frac=000000
    [[ $1 == *.* ]] && frac=${1#*.}000000
    echo $((10#${whole:-0} * 1000000 + 10#${frac:0:6}))
}

_rig_tool() {
    local tool=$RIG_TOOLS_DIR/$1
    [[ -x $tool ]] || _rig_fail "$tool is not built (set HORAE_BUILD_DIR to the build directory)" ||
        return 1
    echo "$tool"
}

# The start time of a process (clock ticks since boot), which tells a reused pid apart.
_rig_start_time() {
    local stat fields
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    read -ra fields <<<"${stat##*) }"
    echo "${fields[19]}"
}

# rig_start_app CMD...: start CMD in the background with its output in a log file, remember it
# for rig_cleanup and print its pid. Called directly (not in $(...)) it also sets RIG_LAST_PID
# and RIG_LAST_LOG; rig_log_of PID finds the log either way.
rig_start_app() {
    [[ $# -gt 0 ]] || _rig_fail "rig_start_app: no command" || return 1
    local log start
    log=$(mktemp "${BATS_TEST_TMPDIR:-${TMPDIR:-/tmp}}/rig-app.XXXXXX") || return 1
    # fd 3 is closed: bats waits for every holder of it before it ends a test.
    "$@" </dev/null >"$log" 2>&1 3>&- &
    RIG_LAST_PID=$!
    RIG_LAST_LOG=$log
    start=$(_rig_start_time "$RIG_LAST_PID") || start=gone
    echo "$RIG_LAST_PID $start $log" >>"$RIG_APPS_FILE"
    echo "$RIG_LAST_PID"
}

# rig_log_of PID: the file with the output of a process rig_start_app started.
rig_log_of() {
    local pid start log
    while read -r pid start log; do
        [[ $pid == "$1" ]] && { echo "$log"; return 0; }
    done <"$RIG_APPS_FILE"
    _rig_fail "rig_log_of: $1 was not started by rig_start_app"
}

# rig_e2e_setup: what every end-to-end test starts from: the built programs (COUNTDOWN,
# STRIP_TIMER, CLOCK) and a known time format; only LC_TIME decides it, and a test that wants
# another locale sets LC_TIME itself.
rig_e2e_setup() {
    COUNTDOWN="$HORAE_BUILD_DIR/apps/countdown/countdown"
    STRIP_TIMER="$HORAE_BUILD_DIR/apps/countdown_strip/countdown_strip"
    CLOCK="$HORAE_BUILD_DIR/apps/clock/clock"
    unset LC_ALL LANG LANGUAGE
    export LC_TIME=C.UTF-8
}

# rig_cleanup: end (TERM, then KILL after 3 s) every process started by the helpers above.
rig_cleanup() {
    [[ -f $RIG_APPS_FILE ]] || return 0
    local pid start log pids=()
    while read -r pid start log; do
        [[ $(_rig_start_time "$pid") == "$start" ]] && pids+=("$pid")
    done <"$RIG_APPS_FILE"
    ((${#pids[@]} == 0)) || kill -TERM "${pids[@]}" 2>/dev/null || true
    local deadline=$(($(_rig_now_us) + 3000000)) left
    while :; do
        left=()
        for pid in "${pids[@]}"; do
            rig_running "$pid" && left+=("$pid")
        done
        ((${#left[@]})) || break
        if (($(_rig_now_us) > deadline)); then
            kill -KILL "${left[@]}" 2>/dev/null || true
            break
        fi
        sleep 0.02
    done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    : >"$RIG_APPS_FILE"
    return 0
}

# rig_running PID: the process runs (a zombie does not count).
rig_running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [[ ${stat:0:1} != Z ]]
}

# rig_wait_for TIMEOUT_S CMD...: run CMD every 50 ms until it succeeds.
rig_wait_for() {
    local timeout=$1
    shift
    local deadline=$(($(_rig_now_us) + $(_rig_s_to_us "$timeout")))
    until "$@"; do
        (($(_rig_now_us) < deadline)) || _rig_fail "timed out after ${timeout}s waiting for: $*" ||
            return 1
        sleep "$RIG_POLL_S"
    done
}

_rig_client_list() {
    local list
    list=$(xprop -root _NET_CLIENT_LIST 2>/dev/null) || return 0
    if [[ $list != *"window id #"* ]]; then
        _rig_managed_windows
        return 0
    fi
    list=${list#*# }
    echo "${list//,/}"
}

# The windows that carry WM_STATE (set by the window manager that manages them), bottom first:
# the client list of a window manager that keeps none (weston's).
_rig_managed_windows() {
    local w
    for w in $(xwininfo -root -tree 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
        [[ $(xprop -id "$w" WM_STATE 2>/dev/null) == *"window state"* ]] && echo "$w"
    done
    return 0
}

# The root's child that holds WID (its frame, or itself when unframed).
_rig_toplevel_of() {
    local w=$1 parent root
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    while parent=$(xwininfo -tree -id "$w" 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [[ -n $parent && $((parent)) != $((root)) && $((parent)) != 0 ]]; do
        w=$parent
    done
    echo "$w"
}

_rig_pid_of() {
    local v
    v=$(xprop -id "$1" _NET_WM_PID 2>/dev/null) || return 1
    [[ $v =~ =\ ([0-9]+) ]] && echo "${BASH_REMATCH[1]}"
}

# The title: _NET_WM_NAME, else WM_NAME.
_rig_name_of() {
    local prop v
    for prop in _NET_WM_NAME WM_NAME; do
        v=$(xprop -id "$1" "$prop" 2>/dev/null) || return 1
        [[ $v =~ ^[^=]*=\ \"(.*)\"$ ]] && { echo "${BASH_REMATCH[1]}"; return 0; }
    done
    return 1
}

# rig_is_mapped WID / rig_is_unmapped WID: the window is viewable (mapped, and its parents
# too) / it is not, or it is gone.
rig_is_mapped() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}
rig_is_unmapped() { ! rig_is_mapped "$1"; }

# rig_windows_of PID: every client window (from _NET_CLIENT_LIST) whose _NET_WM_PID is PID.
rig_windows_of() {
    local w
    for w in $(_rig_client_list); do
        [[ $(_rig_pid_of "$w") == "$1" ]] && echo "$w"
    done
    return 0
}

_rig_find_window() {
    local w
    for w in $(_rig_client_list); do
        if [[ $1 == --name ]]; then
            [[ $(_rig_name_of "$w") =~ $2 ]] || continue
        else
            [[ $(_rig_pid_of "$w") == "$1" ]] || continue
        fi
        rig_is_mapped "$w" && { echo "$w"; return 0; }
    done
    return 1
}

# rig_wait_window PID|--name REGEX [TIMEOUT_S]: the id of a mapped (viewable) client window of
# that process, or whose title matches REGEX.
rig_wait_window() {
    local -a key=("$1")
    shift
    if [[ ${key[0]} == --name ]]; then
        key+=("$1")
        shift
    fi
    local timeout=${1:-10}
    local deadline=$(($(_rig_now_us) + $(_rig_s_to_us "$timeout")))
    until _rig_find_window "${key[@]}"; do
        if [[ ${key[0]} != --name ]] && ! rig_running "${key[0]}"; then
            _rig_fail "process ${key[0]} ended before it showed a window"
            return 1
        fi
        (($(_rig_now_us) < deadline)) ||
            _rig_fail "no mapped window of ${key[*]} within ${timeout}s" || return 1
        sleep "$RIG_POLL_S"
    done
}

# rig_client_geometry WID: "x y w h" of the client window, in root coordinates.
rig_client_geometry() {
    local info x y w h
    info=$(xwininfo -id "$1") || _rig_fail "rig_client_geometry: no window $1" || return 1
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    echo "$x $y $w $h"
}

# rig_frame_extents WID: "left right top bottom" of the window manager's frame (0s if none, also
# while no window manager runs: one that has gone leaves the property behind, framing nothing).
rig_frame_extents() {
    local v
    v=$(xprop -id "$1" _NET_FRAME_EXTENTS) || _rig_fail "rig_frame_extents: no window $1" ||
        return 1
    if rig_wm_running && [[ $v =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]]; then
        echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
    else
        echo "0 0 0 0"
    fi
}

# rig_outer_geometry WID: "x y w h" of the window with its frame.
rig_outer_geometry() {
    local x y w h l r t b g e
    g=$(rig_client_geometry "$1") || return 1
    e=$(rig_frame_extents "$1") || return 1
    read -r x y w h <<<"$g"
    read -r l r t b <<<"$e"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# rig_wm_running: a window manager runs: the root's _NET_SUPPORTING_WM_CHECK names a window that
# exists and names itself.
rig_wm_running() {
    local check self
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
    [[ $check == *"window id # "* ]] || return 1
    check=${check##*# }
    self=$(xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
    [[ ${self##*# } == "$check" ]]
}

# The pid of the rig's window manager (the last one started), from the rig's pids file.
_rig_wm_pid() {
    local name pid start found=''
    while read -r name pid start; do
        [[ $name == "${HORAE_RIG_WM:-icewm}" && $(_rig_start_time "$pid") == "$start" ]] &&
            found=$pid
    done <"$HORAE_RIG_DIR/pids"
    [[ -n $found ]] && echo "$found"
}

# rig_wm_kill: ends the rig's window manager with SIGKILL, as a crash would, and waits until it
# has gone. Only the pid the rig recorded is signalled.
rig_wm_kill() {
    local pid
    pid=$(_rig_wm_pid) || _rig_fail "rig_wm_kill: the rig's window manager does not run" ||
        return 1
    kill -KILL "$pid" || return 1
    rig_wait_for 10 eval "! rig_running $pid"
}

# rig_wm_restart: starts the rig's window manager again and waits until it manages the screen.
rig_wm_restart() {
    "$HORAE_SOURCE_DIR/tests/rig/rig" wm-restart "$HORAE_RIG_DIR"
}

# rig_wm_state WID: the atoms of _NET_WM_STATE, space separated (empty when none).
rig_wm_state() {
    local v
    v=$(xprop -id "$1" _NET_WM_STATE) || _rig_fail "rig_wm_state: no window $1" || return 1
    [[ $v == *" = "* ]] || return 0
    v=${v#* = }
    echo "${v//,/}"
}

# rig_has_state WID STATE / rig_lacks_state WID STATE: _NET_WM_STATE holds the atom STATE
# (_NET_WM_STATE_ABOVE, ...) / it does not.
rig_has_state() { [[ " $(rig_wm_state "$1") " == *" $2 "* ]]; }
rig_lacks_state() { ! rig_has_state "$1" "$2"; }

# rig_is_active WID: WID is the window manager's active window (_NET_ACTIVE_WINDOW), the one
# with the keyboard focus. (_NET_WM_STATE_FOCUSED is not set by every window manager.)
rig_is_active() {
    local v
    v=$(xprop -root _NET_ACTIVE_WINDOW) || return 1
    [[ $v =~ \#\ (0x[0-9a-f]+) ]] && (($(( BASH_REMATCH[1] )) == $(( $1 ))))
}

# rig_stacked_above A B: window A is above window B in the window manager's stacking order.
rig_stacked_above() {
    local a b i=0 pos_a=-1 pos_b=-1 id
    a=$(($1)) b=$(($2))
    local -a order
    if [[ $(xprop -root _NET_CLIENT_LIST_STACKING) == *"#"* ]]; then
        read -ra order <<<"$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g')"
    else
        # No stacking list (weston's window manager): the X stacking of their frames, which
        # xwininfo lists top first.
        a=$(($(_rig_toplevel_of "$1"))) b=$(($(_rig_toplevel_of "$2")))
        read -ra order <<<"$(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }' | tac | tr '\n' ' ')"
    fi
    for id in "${order[@]}"; do
        (($(( id )) == a)) && pos_a=$i
        (($(( id )) == b)) && pos_b=$i
        i=$((i + 1))
    done
    ((pos_a >= 0 && pos_b >= 0 && pos_a > pos_b)) ||
        { echo "stacking: $1 at $pos_a, $2 at $pos_b (bottom first)" >&2; return 1; }
}

# rig_workarea: "x y w h" of the first desktop's work area.
rig_workarea() {
    local v
    v=$(xprop -root _NET_WORKAREA) || return 1
    [[ $v =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]] ||
        _rig_fail "no _NET_WORKAREA on the root window" || return 1
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
}

# rig_screen_size: "w h" of the whole screen.
rig_screen_size() {
    xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'
}

# rig_centred WID: the window's outer rectangle is centred on the whole screen, at
# max(0, (screen - outer) / 2) on each axis; says where it is when not.
rig_centred() {
    local x y w h sw sh want_x want_y
    read -r x y w h <<<"$(rig_outer_geometry "$1")"
    read -r sw sh <<<"$(rig_screen_size)"
    want_x=$(((sw - w) / 2)) want_y=$(((sh - h) / 2))
    ((want_x < 0)) && want_x=0
    ((want_y < 0)) && want_y=0
    [[ $x -eq $want_x && $y -eq $want_y ]] ||
        { echo "window $1: outer $x $y $w $h, wanted at $want_x $want_y" >&2; return 1; }
}

# rig_not_centred WID: the window is not where rig_centred wants it (quietly).
rig_not_centred() { ! rig_centred "$1" 2>/dev/null; }

# rig_screenshot FILE: the whole screen.
rig_screenshot() {
    import -window root "$1" || _rig_fail "rig_screenshot: import failed"
}

# rig_pixel X Y [FILE]: "r g b" (0..255) of a point of the screen, or of the image FILE.
rig_pixel() {
    local src=${3:-} tmp='' out
    if [[ -z $src ]]; then
        tmp=$(mktemp --suffix=.png) || return 1
        rig_screenshot "$tmp" || { rm -f "$tmp"; return 1; }
        src=$tmp
    fi
    out=$(convert "$src" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>&1)
    [[ -n $tmp ]] && rm -f "$tmp"
    [[ $out =~ \(([0-9]+),([0-9]+),([0-9]+) ]] || _rig_fail "rig_pixel: $out" || return 1
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]}"
}

# rig_pixel_at WID DX DY: "r g b" of a point of the window's client area.
rig_pixel_at() {
    local g x y
    g=$(rig_client_geometry "$1") || return 1
    read -r x y _ _ <<<"$g"
    rig_pixel $((x + $2)) $((y + $3))
}

# rig_watch_pixel X Y SECONDS: starts the pixel_watch tool on that point of the screen and prints
# the file it writes to: "wall_clock_us r g b" at each change of color, read every 5 ms, and
# "wall_clock_us r g b previous_reading_us" for a reading after a gap of more than 100 ms.
rig_watch_pixel() {
    local tool
    tool=$(_rig_tool pixel_watch) || return 1
    rig_start_app "$tool" "$@" >/dev/null
    rig_wait_for 5 test -s "$RIG_LAST_LOG" || return 1
    echo "$RIG_LAST_LOG"
}

# rig_wm_delete WID: WM_DELETE_WINDOW sent straight to the window (the wm_delete tool): the
# close request a window manager passes on from its close button, with none in between.
rig_wm_delete() {
    local tool
    tool=$(_rig_tool wm_delete) || return 1
    "$tool" "$1"
}

# rig_ocr X Y W H: the text tesseract reads in that rectangle of the screen (one block), in the
# languages of $RIG_OCR_LANG (tesseract's -l; eng unless set). The crop is scaled by
# $RIG_OCR_SCALE percent (300 unless set) first: tesseract reads glyphs about 30 to 60 px high
# best, and misreads the displays' digits of 100 px and more (a 5 as a 9), so those are scaled
# down (25 for the clock's, 40 for the timers').
rig_ocr() {
    local tmp
    tmp=$(mktemp --suffix=.png) || return 1
    import -window root -crop "${3}x${4}+$1+$2" +repage -resize "${RIG_OCR_SCALE:-300}%" -colorspace Gray "$tmp" ||
        { rm -f "$tmp"; _rig_fail "rig_ocr: import failed"; return 1; }
    tesseract "$tmp" stdout -l "${RIG_OCR_LANG:-eng}" --psm "${RIG_OCR_PSM:-6}" 2>/dev/null | sed '/^[[:space:]]*$/d'
    local rc=${PIPESTATUS[0]}
    rm -f "$tmp"
    ((rc == 0)) || _rig_fail "rig_ocr: tesseract failed"
}

rig_click() { xdotool mousemove --sync "$1" "$2" click 1; }
# rig_click_at WID DX DY: a click at a point of the window's client area.
rig_click_at() {
    local g x y
    g=$(rig_client_geometry "$1") || return 1
    read -r x y _ _ <<<"$g"
    rig_click $((x + $2)) $((y + $3))
}
rig_key() { xdotool key --delay 30 "$@"; }
rig_type() { xdotool type --delay 30 -- "$1"; }

# rig_record_mark: the recording's position now, in seconds. Computed from the wall clock and the
# recording's origin (measured at rig start), so that the recorder's buffering (10 ms blocks, more
# on a busy machine) does not make it lag. A sound a program starts at this moment is recorded
# within a few ms of the mark, either side (see README.md for measurements).
rig_record_mark() {
    local origin=${HORAE_RIG_RECORDING_ORIGIN_US:?no recording origin in the rig environment}
    local us=$((${EPOCHREALTIME//[!0-9]/} - origin))
    printf '%d.%06d\n' $((us / 1000000)) $((us % 1000000))
}

_rig_recorded_s() {
    local bytes
    bytes=$(stat -c %s "$HORAE_RIG_RECORDING") || return 1
    echo $((bytes * 1000000 / (2 * RIG_RATE)))
}

# rig_tones FROM_S [TO_S]: the tones that start from FROM_S (less 20 ms, the mark's uncertainty)
# up to TO_S, one line each: "start_s length_ms frequency_hz", start_s on the scale of
# rig_record_mark; each measured whole. Waits until the recording holds everything played up to
# now (or to TO_S).
rig_tones() {
    local tool until_us
    tool=$(_rig_tool tone_cut) || return 1
    if [[ -n ${2:-} ]]; then
        until_us=$(_rig_s_to_us "$2")
    else
        until_us=$(($(_rig_now_us) - HORAE_RIG_RECORDING_ORIGIN_US))
    fi
    # 30 ms more than wanted: the recorder delivers in 10 ms blocks.
    local want=$((until_us + 30000)) deadline=$(($(_rig_now_us) + 20000000)) have
    while have=$(_rig_recorded_s) && ((have < want)); do
        (($(_rig_now_us) < deadline)) ||
            _rig_fail "the recording stalls at ${have} us (wanted ${want}); is parec running?" ||
            return 1
        sleep 0.01
    done
    local from_us from
    from_us=$(_rig_s_to_us "$1")
    from_us=$((from_us > 20000 ? from_us - 20000 : 0))
    from=$(printf '%d.%06d' $((from_us / 1000000)) $((from_us % 1000000)))
    "$tool" "$HORAE_RIG_RECORDING" "$from" ${2:+"$2"}
}

# rig_dock_top HEIGHT: a dock window across the top with a strut of HEIGHT px; prints its pid.
rig_dock_top() {
    local tool pid
    tool=$(_rig_tool dock) || return 1
    rig_start_app "$tool" "$1" >/dev/null
    pid=$RIG_LAST_PID
    rig_wait_for 20 grep -q '^0x' "$RIG_LAST_LOG" || return 1
    echo "$pid"
}

# rig_desktop_stub [--screensaver] [--notifications] [--deaf]: start the stand-in for the
# desktop's services on the rig's session bus (tests/rig/desktop_stub.cpp) and print its pid
# once it owns its names. Its log (rig_log_of PID) has a line for each call it received.
rig_desktop_stub() {
    local tool pid
    tool=$(_rig_tool desktop_stub) || return 1
    rig_start_app "$tool" "$@" >/dev/null
    pid=$RIG_LAST_PID
    rig_wait_for 20 grep -qx ready "$RIG_LAST_LOG" || { cat "$RIG_LAST_LOG" >&2; return 1; }
    echo "$pid"
}

# rig_screensaver: "STATE IDLE_MS", the X server's screensaver (on, off, disabled or cycle)
# and the milliseconds since the last input.
rig_screensaver() {
    local tool
    tool=$(_rig_tool screensaver) || return 1
    "$tool"
}

# rig_faketime_start FILE CMD...: start CMD with its wall clock offset by the contents of FILE
# ("+0" at first; see rig_faketime_shift). Its monotonic clock is left alone, so timers run on.
rig_faketime_start() {
    local file=$1
    shift
    [[ -f $file ]] || echo "+0" >"$file"
    # A sanitized binary wants its runtime first among the preloaded libraries; libfaketime is.
    rig_start_app env LD_PRELOAD="$RIG_FAKETIME_LIB${LD_PRELOAD:+:$LD_PRELOAD}" \
        FAKETIME_TIMESTAMP_FILE="$file" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@"
}

# rig_faketime_shift FILE OFFSET: set the offset ("-1h", "+10m", "+30", ...) of programs started
# with that FILE. Replaced in one step, so that a program never reads a half-written file.
rig_faketime_shift() {
    echo "$2" >"$1.new" && mv -f "$1.new" "$1"
}

# rig_pulse_pid: the pid of the rig's sound server now (it changes with rig_restart_pulse): the
# process that serves the programs' connections (pipewire-pulse on the PipeWire rig).
rig_pulse_pid() {
    local pid name=pulseaudio
    [[ ${HORAE_RIG_SOUND:-} == pipewire ]] && name=pipewire-pulse
    pid=$(awk -v n="$name" '$1 == n { p = $2 } END { print p }' "$HORAE_RIG_DIR/pids") &&
        [[ -n $pid ]] && rig_running "$pid" && echo "$pid" ||
        _rig_fail "rig_pulse_pid: the rig's sound server does not run"
}

# rig_restart_pulse [DOWN_S]: kill the rig's sound server, wait DOWN_S seconds, start it again
# at the same address; returns once it answers and is recorded again, on the same scale.
rig_restart_pulse() {
    "$(dirname "${BASH_SOURCE[0]}")/rig" restart-pulse "$HORAE_RIG_DIR" "${1:-0}"
}

# rig_other_window TITLE: an ordinary window of another program (the dock tool's), to take the
# focus away from the one under test; prints its pid.
rig_other_window() {
    local dock
    dock=$(_rig_tool dock) || return 1
    rig_start_app "$dock" --window "$1"
}

# On a rig with a screen reader (rig start --screen-reader): what it says and what it is told.

# rig_a11y_listen FILE: starts recording every accessibility event to FILE (see a11y.py) and
# returns once the events reach it; rig_cleanup ends it.
rig_a11y_listen() {
    rig_start_app "$(dirname "${BASH_SOURCE[0]}")/a11y.py" listen "$1" >/dev/null
    local log=$RIG_LAST_LOG
    rig_wait_for 20 grep -q '^ready$' "$log" || _rig_fail "rig_a11y_listen: not ready: $(cat "$log")"
}

# rig_a11y_text APP NAME: the text of APP's object named NAME, read as a screen reader's review
# reads it (the Text interface).
rig_a11y_text() { "$(dirname "${BASH_SOURCE[0]}")/a11y.py" text "$1" "$2"; }

# rig_a11y_has APP ROLE NAME: APP has an object of that AT-SPI role ("frame", "list") and name.
rig_a11y_has() { "$(dirname "${BASH_SOURCE[0]}")/a11y.py" find "$1" "$2" "$3"; }

# rig_speech_since T: what the screen reader said from wall-clock second T on, a line each:
# seconds, text.
rig_speech_since() {
    [[ -n ${HORAE_RIG_SPEECH:-} ]] || _rig_fail "rig_speech_since: the rig has no screen reader" ||
        return 1
    awk -v t="$1" '$1 >= t' "$HORAE_RIG_SPEECH"
}

# rig_wait_speech T TIMEOUT_S REGEX: waits until the screen reader has said, from T on, a text
# that matches the extended REGEX; prints its line.
rig_wait_speech() {
    local t=$1 timeout=$2 regex=$3
    rig_wait_for "$timeout" eval 'rig_speech_since "$t" | cut -d" " -f2- | grep -Eq -- "$regex"' ||
        { _rig_fail "rig_wait_speech: no \"$regex\" said; said: $(rig_speech_since "$t")"; return 1; }
    rig_speech_since "$t" | awk -v r="$regex" '{ l = $0; sub(/^[^ ]* /, "", l) } l ~ r { print; exit }'
}
