#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# native_wayland_test.sh PROGRAM [SECONDS]: PROGRAM, asked for Wayland where only a Wayland
# display exists (a headless compositor of the test's own), stays alive for SECONDS (20) and
# sends no flood of requests; it says once that it runs without the window manager's features.
set -euo pipefail
program=$1 seconds=${2:-20}
# Requests in the whole run: start-up and a repaint a second take a few hundred; the loop this
# guards against sent tens of thousands a second.
max_requests=2000

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid='' app_pid=''
finish() {
    local pid
    for pid in $app_pid $weston_pid; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$runtime"
    return 0
}
trap finish EXIT
trap "exit 1" INT TERM

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-test \
    --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
deadline=$(($(now_ms) + 20000))
until [[ -S $runtime/wayland-test ]]; do
    (($(now_ms) < deadline)) || { cat "$runtime/weston.log"; echo "weston did not start"; exit 1; }
    kill -0 "$weston_pid" 2>/dev/null || { cat "$runtime/weston.log"; echo "weston ended"; exit 1; }
    sleep 0.05
done

env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland \
    WAYLAND_DEBUG=client ASAN_OPTIONS=detect_leaks=0 "$program" </dev/null \
    >"$runtime/app.out" 2>"$runtime/app.err" &
app_pid=$!
end=$(($(now_ms) + seconds * 1000))
while (($(now_ms) < end)); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        wait "$app_pid" && rc=0 || rc=$?
        app_pid=''
        grep -v '^\[' "$runtime/app.err" | tail -20
        echo "$(basename "$program") ended after less than ${seconds} s (status $rc)"
        exit 1
    fi
    sleep 0.2
done

requests=$(grep -c ' -> ' "$runtime/app.err" || true)
notices=$(grep -v '^\[' "$runtime/app.err" | grep -c 'running natively on Wayland' || true)
echo "$(basename "$program"): alive after ${seconds} s, ${requests} requests sent, notice printed ${notices} time(s)"
grep ' -> ' "$runtime/app.err" | sed -E 's/.* -> ([a-z_0-9]+)@[0-9]+\.([a-z_0-9]+).*/\1.\2/' |
    sort | uniq -c | sort -rn | head -5
((requests <= max_requests)) || { echo "more than $max_requests requests: a loop"; exit 1; }
((notices == 1)) || { echo "wanted the notice once"; exit 1; }
exit 0
