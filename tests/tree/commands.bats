#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# The commands of the top folder, run in a copy of it with stand-ins for the package tools, CMake
# and the programs: what ./run checks first, what it passes on, and which packages each command
# asks for.

setup() {
    top=$BATS_TEST_TMPDIR/top
    stubs=$BATS_TEST_TMPDIR/stubs
    calls=$BATS_TEST_TMPDIR/calls
    local src=$BATS_TEST_DIRNAME/../..
    mkdir -p "$top/cmake" "$stubs"
    cp "$src"/{run,test,benchmark,package,test-long,packages.txt} "$top/"
    cp "$src/cmake/packages.sh" "$top/cmake/"
    : >"$calls"
    # Every stand-in logs its call; dpkg-query finds no package installed.
    local tool
    for tool in dpkg-query apt-get cmake ctest cpack lintian; do
        printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$calls" >"$stubs/$tool"
    done
    echo 'exit 1' >>"$stubs/dpkg-query"
    printf '#!/bin/sh\nexec "$@"\n' >"$stubs/sudo"
    chmod +x "$stubs"/*
    export PATH=$stubs:$PATH
}

# The packages the command's apt-get install asked for, one a line.
asked_for() {
    sed -n 's/^apt-get .*install -y -qq --no-install-recommends //p' "$calls" | tr ' ' '\n'
}

@test "./run without a display says so in one line and exits 1 before installing or building" {
    run env -u DISPLAY -u WAYLAND_DISPLAY "$top/run" clock
    [ "$status" -eq 1 ]
    [ "${#lines[@]}" -eq 1 ]
    [[ ${lines[0]} == *"clock needs a display"* ]]
    [ ! -s "$calls" ]
    # An empty variable is no display either.
    run env DISPLAY= WAYLAND_DISPLAY= "$top/run" countdown
    [ "$status" -eq 1 ]
    [ ! -s "$calls" ]
}

@test "./run goes on to install with either display" {
    local display
    for display in DISPLAY=:99 WAYLAND_DISPLAY=wayland-0; do
        : >"$calls"
        env -u DISPLAY -u WAYLAND_DISPLAY "$display" "$top/run" clock >/dev/null 2>&1 || true
        grep -q '^apt-get .*install' "$calls" || { echo "$display: nothing installed"; return 1; }
    done
}

@test "./run with an unknown name prints its usage and does nothing" {
    run env DISPLAY=:99 "$top/run" clocks
    [ "$status" -eq 2 ]
    [[ $output == usage:* ]]
    [ ! -s "$calls" ]
}

@test "./run passes the further arguments to the program, in the caller's folder" {
    # dpkg-query's format asks for the status alone.
    printf '#!/bin/sh\necho "install ok installed"\n' >"$stubs/dpkg-query"
    mkdir -p "$top/build/release/apps/countdown" "$BATS_TEST_TMPDIR/here"
    printf '#!/bin/sh\npwd\nfor a in "$@"; do echo "[$a]"; done\n' \
        >"$top/build/release/apps/countdown/countdown"
    chmod +x "$top/build/release/apps/countdown/countdown"
    cd "$BATS_TEST_TMPDIR/here"
    run env DISPLAY=:99 "$top/run" countdown 20m --title 'two words' ''
    [ "$status" -eq 0 ]
    [ "${lines[0]}" = "$BATS_TEST_TMPDIR/here" ]
    [ "${lines[*]:1}" = "[20m] [--title] [two words] []" ]
    grep -q '^cmake --build --preset release --target countdown$' "$calls"
}

@test "each command asks for its own packages" {
    # command line | some of the packages it asks for | some it does not
    local cases=(
        "run clock|cmake qt6-base-dev librsvg2-bin qt6-qpa-plugins fonts-liberation|libgtest-dev clang-format lintian appstream xvfb locales-all x11-apps"
        "test|cmake qt6-qpa-plugins libgtest-dev clang-format lintian xvfb openbox locales-all|x11-apps valgrind"
        "benchmark|cmake qt6-qpa-plugins xvfb icewm x11-apps libxcb-damage0-dev|libgtest-dev lintian openbox"
        "package|cmake qt6-base-dev dpkg-dev lintian|xvfb libgtest-dev x11-apps"
        "test-long|libgtest-dev xvfb valgrind|x11-apps"
    )
    local c command want unwanted p asked argv
    for c in "${cases[@]}"; do
        IFS='|' read -r command want unwanted <<<"$c"
        read -ra argv <<<"$command"
        : >"$calls"
        env DISPLAY=:99 "$top/${argv[0]}" "${argv[@]:1}" >/dev/null 2>&1 || true
        asked=$(asked_for)
        for p in $want; do
            grep -qx "$p" <<<"$asked" || { echo "./$command does not install $p"; return 1; }
        done
        for p in $unwanted; do
            ! grep -qx "$p" <<<"$asked" || { echo "./$command installs $p"; return 1; }
        done
    done
}

@test "a package without a known purpose stops the command before it installs" {
    printf 'cmake build\nxvfb tset\nbats\n' >"$top/packages.txt"
    run env DISPLAY=:99 "$top/run" clock
    [ "$status" -ne 0 ]
    [[ $output == *'packages.txt:2: xvfb: no purpose "tset"'* ]]
    [[ $output == *"packages.txt:3: bats has no purpose"* ]]
    ! grep -q '^apt-get' "$calls"
}
