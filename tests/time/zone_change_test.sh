#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The wall clock follows a change of the system time zone: a private zone file is bound over
# /etc/localtime in a mount namespace of this test's own (never the machine's zone), and the
# probe's next reading is in the new zone. Needs root, for unshare and mount.
set -euo pipefail
probe=$1
if [[ -z ${ZONE_TEST_IN_NAMESPACE:-} ]]; then
    # --propagation private: nothing bound here is seen outside.
    ZONE_TEST_IN_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi
unset TZ
work=$(mktemp -d)
# The copies stay busy while bound.
trap 'while umount /etc/localtime 2>/dev/null; do :; done; rm -rf "$work"' EXIT
bind_zone() {
    local copy=$work/${1//\//_}
    cp "/usr/share/zoneinfo/$1" "$copy"
    mount --bind "$copy" /etc/localtime
}
bind_zone Asia/Kolkata
coproc PROBE { exec env ASAN_OPTIONS=detect_leaks=0 "$probe"; }
read_wall() { echo >&"${PROBE[1]}"; read -r wall _ <&"${PROBE[0]}"; }

# check NAME EXPECTED_STEP_S: the wall clock moved by the zones' difference, within 2 s.
check() {
    local prev=$wall
    read_wall
    awk -v w0="$prev" -v w1="$wall" -v step="$2" -v name="$1" 'BEGIN {
        d = (w1 - w0) * 86400
        printf "%s: wall clock moved %.3f s (zone difference %d s)\n", name, d, step
        if (d < step - 2 || d > step + 2) { print name ": the zone change was not followed"; exit 1 }
    }'
}

read_wall
bind_zone Asia/Tokyo
check "Kolkata to Tokyo" 12600
bind_zone America/Sao_Paulo
check "Tokyo to Sao Paulo" -43200
kill "$PROBE_PID" 2>/dev/null || true
