#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# no_screensaver_test.sh COUNTDOWN: on an X server without the screensaver extension (one of the
# test's own, no window manager) and with no session bus, a run's Start says once, in one line,
# that the screen may blank; a second run says nothing more, and nothing else is said.
set -euo pipefail
program=$1

dir=$(mktemp -d)
xvfb_pid='' app_pid=''
finish() {
    local pid
    for pid in $app_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$dir"
    return 0
}
trap finish EXIT
trap "exit 1" INT TERM

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
# wait_for SECONDS CMD...: CMD polled until it succeeds.
wait_for() {
    local deadline=$(($(now_ms) + $1 * 1000))
    shift
    until "$@"; do
        (($(now_ms) < deadline)) || { echo "timed out waiting for: $*"; return 1; }
        sleep 0.05
    done
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -extension MIT-SCREEN-SAVER \
    3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 20 test -s "$dir/display" || { cat "$dir/xvfb.log"; exit 1; }
export DISPLAY=:$(cat "$dir/display")
if xdpyinfo -queryExtensions | grep -q MIT-SCREEN-SAVER; then
    echo "the X server has the screensaver extension"
    exit 1
fi

env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$dir" LC_TIME=C.UTF-8 "$program" </dev/null \
    >"$dir/app.out" 2>&1 &
app_pid=$!
window() { xdotool search --pid "$app_pid" --name '^Timer - Morvane' 2>/dev/null | head -n 1; }
wait_for 30 eval '[[ -n $(window) ]]'
wid=$(window)
wait_for 10 eval 'xwininfo -id "$wid" | grep -q IsViewable'
# click DX DY: a click at that point of the window (design coordinates).
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
said() { [[ -s $dir/app.out ]]; }

click 141 222 # the minutes list
xdotool type 5
click 416 260 # Start
wait_for 10 said
click 416 228 # Terminate
click 416 260 # Start
# Nothing more within two seconds of the second Start, which takes milliseconds to handle.
sleep 2
kill -0 "$app_pid"
echo "the program said:"
cat "$dir/app.out"
[[ $(wc -l <"$dir/app.out") -eq 1 ]] || { echo "wanted one line"; exit 1; }
grep -q "^countdown: the screen may blank during a run" "$dir/app.out" ||
    { echo "wanted the line about the screen"; exit 1; }
