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

# The value of key $2 in the main group of desktop entry $1 (its actions have keys of their own).
entry_value() {
    sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$ROOT/usr/share/applications/$1.desktop"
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

# The names and commands of the actions of desktop entry $1, one "NAME<tab>EXEC" a line.
entry_actions() {
    awk -F= '/^\[Desktop Action / {action = 1; next} /^\[/ {action = 0}
        action && $1 == "Name" {name = $2} action && $1 == "Exec" {print name "\t" $2}' \
        "$ROOT/usr/share/applications/$1.desktop"
}

@test "each timer's launcher actions start a run of the minutes they name" {
    local id name exec minutes wid x y w h text
    for id in org.horae.Countdown org.horae.CountdownStrip; do
        [ "$(entry_actions "$id" | wc -l)" -ge 3 ]
        while IFS=$'\t' read -r name exec; do
            minutes=${name%% minutes}
            read -r -a command <<<"$exec"
            rig_start_app "$ROOT/usr/bin/${command[0]}" "${command[@]:1}" >/dev/null
            if [ "$id" = org.horae.Countdown ]; then
                wid=$(rig_wait_window "$RIG_LAST_PID" 20)
                read -r x y w h <<<"$(rig_client_geometry "$wid")"
                h=$((h - 111)) && export RIG_OCR_SCALE=40
            else
                # The strip along the top of the work area.
                rig_wait_window --name '^$' 20 >/dev/null
                read -r x y w _ <<<"$(rig_workarea)"
                h=28 && export RIG_OCR_SCALE=300
            fi
            # A run of that many minutes has begun: a few seconds less are left.
            want=$(printf '0?0:%02d:00|0?0:%02d:5[0-9]' "$minutes" $((minutes - 1)))
            counting() {
                text=$(rig_ocr "$x" "$y" "$w" "$h" | tr -d '[:space:]')
                [[ $text =~ ^($want)$ ]]
            }
            rig_wait_for 10 counting || { echo "$id '$name' ($exec) reads '$text'"; false; }
            echo "$id '$name' ($exec): $text"
            rig_cleanup
        done < <(entry_actions "$id")
    done
}
