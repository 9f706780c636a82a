#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The programs of the Debian package, unpacked (by the package.deb test): each one started from
# there shows its window on the rig with an icon and the window class its desktop entry names.

setup() {
    source "$HORAE_SOURCE_DIR/tests/rig/lib.bash"
    ROOT=$HORAE_BUILD_DIR/tests/package/deb/root
}

teardown() {
    rig_cleanup
}

# The value of key $2 in desktop entry $1.
entry_value() {
    sed -n "s/^$2=//p" "$ROOT/usr/share/applications/$1.desktop"
}

@test "each packaged program shows its window with an icon and its entry's window class" {
    local id program class wid
    for id in org.horae.Countdown org.horae.CountdownStrip org.horae.Clock; do
        program=$(entry_value "$id" Exec)
        class=$(entry_value "$id" StartupWMClass)
        [ "$(entry_value "$id" Icon)" = "$id" ]
        [ -x "$ROOT/usr/bin/$program" ]
        # As installed: the icon theme includes the package's icons.
        rig_start_app env XDG_DATA_DIRS="$ROOT/usr/share:/usr/share" "$ROOT/usr/bin/$program" >/dev/null
        wid=$(rig_wait_window "$RIG_LAST_PID" 20)
        run xprop -id "$wid" WM_CLASS
        echo "$id: $output"
        [ "$output" = "WM_CLASS(STRING) = \"$program\", \"$class\"" ]
        run xprop -id "$wid" _NET_WM_ICON
        echo "$id: $(grep -o 'Icon ([0-9 x]*)' <<<"$output" | tr '\n' ' ')"
        [[ $output == *"Icon (32 x 32)"* ]]
        rig_cleanup
    done
}
