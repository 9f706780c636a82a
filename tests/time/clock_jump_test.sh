#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The wall clock jumps under libfaketime (-1 h, then +10 min); the run clock must not.
set -euo pipefail
probe=$1
# The one for the compiler's architecture, as the probe is.
lib=/usr/lib/$(gcc -print-multiarch)/faketime/libfaketime.so.1
[ -e "$lib" ] || { echo "libfaketime missing: $lib"; exit 1; }
offset=$(mktemp)
trap 'rm -f "$offset"' EXIT
echo "+0" > "$offset"
# verify_asan_link_order=0: a sanitized probe accepts the preloaded library.
coproc PROBE { exec env ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=$lib FAKETIME_TIMESTAMP_FILE=$offset FAKETIME_NO_CACHE=1 \
    FAKETIME_DONT_FAKE_MONOTONIC=1 "$probe"; }
read_clocks() { echo >&"${PROBE[1]}"; read -r wall run <&"${PROBE[0]}"; }

# check NAME EXPECTED_WALL_STEP_S: wall moved by about the step, the run clock by under 2 s.
check() {
    local prev_wall=$wall prev_run=$run
    read_clocks
    awk -v w0="$prev_wall" -v w1="$wall" -v r0="$prev_run" -v r1="$run" -v step="$2" -v name="$1" '
        BEGIN {
            dw = (w1 - w0) * 86400; dr = (r1 - r0) * 86400
            printf "%s: wall moved %.3f s, run clock %.3f s\n", name, dw, dr
            if (dw < step - 2 || dw > step + 2) { print name ": wall clock did not jump as set"; exit 1 }
            if (dr < 0 || dr > 2) { print name ": run clock jumped with the wall clock"; exit 1 }
        }'
}

read_clocks
echo "-1h" > "$offset"; check "back one hour" -3600
echo "-50m" > "$offset"; check "forward ten minutes" 600
kill "$PROBE_PID" 2>/dev/null || true
