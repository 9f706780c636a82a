#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The clock program on the desktop rig: the time it shows (read back by OCR) under four locales,
# across wall-clock jumps, a summer-time change and a change of the system time zone, its place
# on the screen, its fixed size, and the platform it chooses.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    rig_e2e_setup
}

teardown() {
    rig_cleanup
}

# The text of the clock window's display as OCR reads it, spaces squeezed. With $CROP
# ("left width" within the window) only that part of the display is read.
shown_text() {
    local geometry x y w h left width
    geometry=$(rig_client_geometry "$1") || return 1
    read -r x y w h <<<"$geometry"
    read -r left width <<<"${CROP:-0 $w}"
    RIG_OCR_SCALE=25 rig_ocr "$((x + left))" "$y" "$width" "$h" | tr -s '[:space:]' ' ' |
        sed -e 's/^ //' -e 's/ $//'
}

# The date(1) text of second $1 shifted by $OFFSET_S, in format $FORMAT and locale $LC_TIME (and
# zone $EXPECT_TZ when set), cut to $CHARS characters when set.
expected_text() {
    local text
    text=$(${EXPECT_TZ:+env TZ=$EXPECT_TZ} date -d "@$(($1 + OFFSET_S))" "+$FORMAT")
    echo "${text:0:${CHARS:-${#text}}}"
}

# Succeeds when the window shows the time of one of the seconds around now.
shows_current_time() {
    local wid=$1 before after text t
    before=$(date +%s)
    text=$(shown_text "$wid") || return 1
    after=$(date +%s)
    for ((t = before - 1; t <= after; t++)); do
        [ "$text" = "$(expected_text "$t")" ] && return 0
    done
    echo "shown: '$text' at $(expected_text "$after")" >&2
    return 1
}

@test "clock shows the whole time in a 12-hour locale, hours and marker included" {
    export LC_TIME=en_US.UTF-8 FORMAT='%I:%M:%S %p' OFFSET_S=0
    pid=$(rig_start_app "$CLOCK")
    wid=$(rig_wait_window "$pid" 20)
    rig_wait_for 30 shows_current_time "$wid"
}

# The Arabic marker is read in reading order, so OCR puts it on either side of the digits.
# tesseract reads the digits in English and the marker in Arabic, never both in one pass: read
# once each way, the digits with the hours and the marker both on the panel.
shows_current_arabic_time() {
    local wid=$1 before after digits_text marker_text t digits marker
    before=$(date +%s)
    digits_text=$(shown_text "$wid") || return 1
    marker_text=$(RIG_OCR_LANG=ara shown_text "$wid") || return 1
    after=$(date +%s)
    for ((t = before - 1; t <= after; t++)); do
        digits=$(LC_TIME=C date -d "@$t" +%I:%M:%S)
        marker=$(date -d "@$t" +%p)
        [[ " $digits_text " == *" $digits "* && $marker_text == *"$marker"* ]] && return 0
    done
    echo "shown: '$digits_text' / '$marker_text' at $digits $marker" >&2
    return 1
}

@test "clock shows the whole time with its marker under ar_EG" {
    export LC_TIME=ar_EG.UTF-8
    pid=$(rig_start_app "$CLOCK")
    wid=$(rig_wait_window "$pid" 20)
    rig_wait_for 30 shows_current_arabic_time "$wid"
}

@test "clock shows the current time in a locale with a dot separator" {
    export LC_TIME=fi_FI.UTF-8 FORMAT='%H.%M.%S' OFFSET_S=0
    pid=$(rig_start_app "$CLOCK")
    wid=$(rig_wait_window "$pid" 20)
    rig_wait_for 30 shows_current_time "$wid"
}

@test "clock follows the wall clock put back an hour, then forward ten minutes" {
    export LC_TIME=de_DE.UTF-8 FORMAT='%H:%M:%S' OFFSET_S=0
    offset_file="$BATS_TEST_TMPDIR/faketime"
    pid=$(rig_faketime_start "$offset_file" "$CLOCK")
    wid=$(rig_wait_window "$pid" 20)
    rig_wait_for 30 shows_current_time "$wid"

    rig_faketime_shift "$offset_file" -1h
    OFFSET_S=-3600
    rig_wait_for 20 shows_current_time "$wid"

    rig_faketime_shift "$offset_file" -50m
    OFFSET_S=-3000
    rig_wait_for 20 shows_current_time "$wid"
}

@test "clock follows a change to summer time" {
    # Berlin goes from 02:00 CET to 03:00 CEST at 01:00 UTC; the clock starts 8 s before.
    export LC_TIME=de_DE.UTF-8 FORMAT='%H:%M:%S' TZ=Europe/Berlin
    local change
    change=$(date -d '2027-03-28 01:00:00 UTC' +%s)
    OFFSET_S=$((change - 8 - $(date +%s)))
    offset_file="$BATS_TEST_TMPDIR/faketime"
    echo "+$OFFSET_S" >"$offset_file"
    pid=$(rig_faketime_start "$offset_file" "$CLOCK")
    wid=$(rig_wait_window "$pid" 20)
    rig_wait_for 30 shows_current_time "$wid"

    after_change() { (($(date +%s) + OFFSET_S > change)); }
    rig_wait_for 30 after_change
    rig_wait_for 20 shows_current_time "$wid"
    [[ $(shown_text "$wid") == 03:* ]] || { echo "shown: $(shown_text "$wid")" >&2; false; }
}

@test "clock follows a change of the system time zone at its next tick" {
    # A private zone file bound over /etc/localtime in a mount namespace of the clock's own,
    # then another bound over it from inside that namespace; the machine's zone is untouched.
    export LC_TIME=de_DE.UTF-8 FORMAT='%H:%M:%S' OFFSET_S=0
    unset TZ
    cp /usr/share/zoneinfo/Asia/Kolkata "$BATS_TEST_TMPDIR/kolkata"
    cp /usr/share/zoneinfo/Asia/Tokyo "$BATS_TEST_TMPDIR/tokyo"
    pid=$(rig_start_app unshare --mount --propagation private \
        sh -c 'mount --bind "$1" /etc/localtime && exec "$2"' sh "$BATS_TEST_TMPDIR/kolkata" "$CLOCK")
    wid=$(rig_wait_window "$pid" 20)
    EXPECT_TZ=Asia/Kolkata rig_wait_for 30 shows_current_time "$wid"

    nsenter --mount --target "$pid" mount --bind "$BATS_TEST_TMPDIR/tokyo" /etc/localtime
    EXPECT_TZ=Asia/Tokyo rig_wait_for 5 shows_current_time "$wid"
}

# Drags the bottom-right corner of window $1's frame 150 px right and 100 px down, at the pace
# of a hand (a window manager may take a press and release in one go for a click).
drag_corner() {
    local x y w h
    read -r x y w h <<<"$(rig_outer_geometry "$1")"
    local cx=$((x + w - 2)) cy=$((y + h - 2))
    xdotool mousemove --sync "$cx" "$cy" sleep 0.1 mousedown 1 sleep 0.1 \
        mousemove --sync $((cx + 50)) $((cy + 40)) sleep 0.1 \
        mousemove --sync $((cx + 150)) $((cy + 100)) sleep 0.1 mouseup 1
}

# Window $1 has its window manager's frame.
framed() {
    [ "$(rig_frame_extents "$1")" != "0 0 0 0" ]
}

# Window $1's outer size is larger than $2 x $3.
grown() {
    local w h
    read -r _ _ w h <<<"$(rig_outer_geometry "$1")"
    ((w > $2 && h > $3))
}

@test "clock window is centred by its outer size and cannot be resized" {
    pid=$(rig_start_app "$CLOCK")
    wid=$(rig_wait_window "$pid" 20)

    rig_wait_for 10 framed "$wid"
    rig_wait_for 10 rig_centred "$wid"
    read -r _ _ w h <<<"$(rig_client_geometry "$wid")"
    [ "$w $h" = "672 322" ]
    # The clock never beeps, so it never maps the sound library; its built-in icon is read
    # without asking every image format plugin.
    ! grep -q '/libpulse\.so' "/proc/$pid/maps"
    ! grep -q '/imageformats/' "/proc/$pid/maps"

    hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
    grep -q 'minimum size: 672 by 322' <<<"$hints"
    grep -q 'maximum size: 672 by 322' <<<"$hints"

    # Dragging the frame's bottom-right corner resizes an ordinary window but not the clock.
    # The ordinary window is dragged second: once it has grown, the window manager has
    # handled the drag of the clock too.
    rig_start_app xmessage -geometry 200x100+20+20 control >/dev/null
    control=$(rig_wait_window --name '^xmessage$' 20)
    rig_wait_for 10 framed "$control"
    read -r _ _ control_w control_h <<<"$(rig_outer_geometry "$control")"
    drag_corner "$wid"
    drag_corner "$control"
    rig_wait_for 10 grown "$control" "$control_w" "$control_h"
    read -r _ _ w h <<<"$(rig_client_geometry "$wid")"
    [ "$w $h" = "672 322" ]
}

@test "asked for Wayland while an X display answers, the clock says so once and runs on X" {
    pid=$(QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-absent rig_start_app "$CLOCK")
    rig_wait_window "$pid" 20 >/dev/null
    log=$(rig_log_of "$pid")
    [ "$(grep -c 'running through XWayland' "$log")" = 1 ] || { cat "$log" >&2; false; }
}
