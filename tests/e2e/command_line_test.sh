#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# command_line_test.sh COUNTDOWN STRIP_TIMER CLOCK: with no display at all, and with one that
# refuses the connection, --help and --version print and exit 0, and a bad value or an unknown
# option prints one line naming it and pointing at --help and exits 2; no program gets as far
# as the display, which would end it with status 1.
set -euo pipefail
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0

# check WANT_STATUS WANT_OUT_REGEX WANT_ERR_REGEX PROGRAM ARGS...
check() {
    local status=$1 want_out=$2 want_err=$3 program=$4
    shift 4
    local display rc
    for display in "" localhost:99; do
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${display:+DISPLAY=$display} \
            "$program" "$@" </dev/null >"$out" 2>"$err" && rc=0 || rc=$?
        if ((rc != status)) || ! [[ $(cat "$out") =~ $want_out ]] ||
            ! [[ $(cat "$err") =~ $want_err ]]; then
            echo "FAILED: DISPLAY='$display' $(basename "$program") $*: status $rc (wanted $status)"
            echo "  stdout: $(head -c 300 "$out")"
            echo "  stderr: $(cat "$err")"
            failed=1
        fi
    done
}

for program in "$@"; do
    name=$(basename "$program")
    check 0 "^Usage: $name \[OPTION\.\.\.\]" '^$' "$program" --help
    check 0 "^Usage: $name " '^$' "$program" -h
    check 0 "^$name \(horae\) [0-9]+\.[0-9]+$" '^$' "$program" --version
    # Qt's own options are no error.
    check 0 "^Usage: $name " '^$' "$program" -platform xcb -style fusion --help
    check 2 '^$' "^$name: unknown option '--bogus' \(see '$name --help'\)$" "$program" --bogus
done
for program in "$1" "$2"; do
    name=$(basename "$program")
    check 2 '^$' "^$name: '20' has no unit: write 20m for minutes, 20s for seconds or 20:00 for minutes and seconds \(see '$name --help'\)$" "$program" 20
    check 2 '^$' "^$name: '25h' is longer than 24:00:00, the longest run \(see '$name --help'\)$" "$program" 25h
    check 2 '^$' "^$name: --until: '24:00' is not a time of day .* \(see '$name --help'\)$" "$program" --until 24:00
done
check 2 '^$' "^clock: takes no arguments, not '20m' \(see 'clock --help'\)$" "$3" 20m
((failed == 0)) && echo "all answered as wanted"
exit $failed
