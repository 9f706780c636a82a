#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# display_and_fonts_test.sh PROGRAM: on an X server of the test's own with an 8-bit, a 24-bit
# and a 16-bit screen, PROGRAM started on the 8-bit one, or with fontconfig finding no font,
# prints one line saying so and exits with status 1, quickly; on the 16-bit screen, and with one
# font that is not the design's, it starts and shows its window.
set -euo pipefail
program=$1
name=$(basename "$program")
# Well under a second on an idle machine; room for a loaded one.
max_ms=2000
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

Xvfb -displayfd 3 -nolisten tcp -screen 0 320x240x8 -screen 1 320x240x24 -screen 2 320x240x16 \
    3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
deadline=$(($(now_ms) + 20000))
until [[ -s $dir/display ]] && xdpyinfo -display ":$(cat "$dir/display")" >/dev/null 2>&1; do
    (($(now_ms) < deadline)) || { cat "$dir/xvfb.log"; echo "Xvfb did not start"; exit 1; }
    sleep 0.05
done
display=:$(cat "$dir/display")

# fontconfig configurations of the test's own: no font at all, and one font that is none of
# the design's families (Liberation Mono).
mkdir "$dir/one-font"
ln -s "$(fc-match -f '%{file}' 'Liberation Mono')" "$dir/one-font/"
for fonts in none one; do
    {
        echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
        [[ $fonts == one ]] && echo "<dir>$dir/one-font</dir>"
        echo "<cachedir>$dir/cache-$fonts</cachedir></fontconfig>"
    } >"$dir/$fonts.conf"
done

run() {
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" </dev/null >"$dir/out" 2>&1 &
    app_pid=$!
}

# refuses DESCRIPTION LINE_START VAR=VALUE...: one line starting with "NAME: LINE_START",
# status 1, within max_ms.
refuses() {
    local what=$1 line=$2 start ms rc
    shift 2
    start=$(now_ms)
    run "$@"
    while kill -0 "$app_pid" 2>/dev/null && (($(now_ms) - start < max_ms)); do sleep 0.02; done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "$what: still running after $max_ms ms: $(head -c 300 "$dir/out")"
        exit 1
    fi
    wait "$app_pid" && rc=0 || rc=$?
    app_pid=''
    ms=$(($(now_ms) - start))
    echo "$what: status $rc in $ms ms: $(cat "$dir/out")"
    ((rc == 1)) || { echo "wanted status 1"; exit 1; }
    [[ $(wc -l <"$dir/out") -eq 1 && $(cat "$dir/out") == "$name: $line"* ]] ||
        { echo "wanted one line starting with '$name: $line'"; exit 1; }
}

# starts DESCRIPTION VAR=VALUE...: a window of the program is mapped within 30 s, and nothing
# it printed speaks of the display or the fonts.
starts() {
    local what=$1
    shift
    run "$@"
    local deadline=$(($(now_ms) + 30000))
    until xdotool search --onlyvisible --pid "$app_pid" >/dev/null 2>&1; do
        kill -0 "$app_pid" 2>/dev/null || { cat "$dir/out"; echo "$what: ended"; exit 1; }
        (($(now_ms) < deadline)) || { cat "$dir/out"; echo "$what: no window"; exit 1; }
        sleep 0.05
    done
    kill "$app_pid" && wait "$app_pid" 2>/dev/null || true
    app_pid=''
    ! grep -E "cannot draw|no font|Painter not active" "$dir/out" ||
        { echo "$what: said the above"; exit 1; }
    echo "$what: window shown"
}

refuses "8-bit screen" "cannot draw on DISPLAY=$display.0: its screen offers at most 8-bit colour" \
    DISPLAY="$display.0"
refuses "no font" "no font to draw with: fontconfig finds none" \
    DISPLAY="$display.1" FONTCONFIG_FILE="$dir/none.conf"
DISPLAY=$display.2 starts "16-bit screen" DISPLAY="$display.2"
DISPLAY=$display.1 starts "one font, not the design's" \
    DISPLAY="$display.1" FONTCONFIG_FILE="$dir/one.conf"
