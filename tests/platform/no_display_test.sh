#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# no_display_test.sh PROGRAM: started with no display, or with one that refuses the connection,
# PROGRAM prints one line saying it needs an X11 display and exits with status 1, quickly.
set -euo pipefail
program=$1
name=$(basename "$program")
# Well under a second on an idle machine (about 50 ms, sanitized); room for a loaded one.
max_ms=1000
out=$(mktemp)
trap 'rm -f "$out"' EXIT
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# Nothing listens on display 99 of this host's loopback: the connection is refused.
for display in "" localhost:99; do
    start=$(now_ms)
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${display:+DISPLAY=$display} \
        "$program" </dev/null >"$out" 2>&1 && rc=0 || rc=$?
    ms=$(($(now_ms) - start))
    echo "DISPLAY='$display': status $rc in $ms ms: $(cat "$out")"
    ((rc == 1)) || { echo "wanted status 1"; exit 1; }
    [[ $(wc -l <"$out") -eq 1 && $(cat "$out") == "$name: needs an X11 display"* ]] ||
        { echo "wanted one line saying it needs an X11 display"; exit 1; }
    ((ms < max_ms)) || { echo "took more than $max_ms ms"; exit 1; }
done
