#!/usr/bin/env bash
# Where the toolkit could not open a window system, the program ends with one
# line on standard error that says why, and status 1, rather than being aborted
# by the toolkit. Run on an X display (on-display.sh x11), it also names
# screens that the server lacks.
#
#   test_no_display.sh PROGRAM
set -uo pipefail

program=$1
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"

# Each case: the environment, then a text the message must hold.
cases=(
    ""                                                   "no display to open the window on"
    "DISPLAY=:399"                                       "cannot open the X display ':399'"
    "QT_QPA_PLATFORM=nonsense"                           "the Qt platform 'nonsense', which is not installed"
    "QT_QPA_PLATFORM=nonsense"                           "offscreen, "
    "QT_QPA_PLATFORM=xcb"                                "cannot open an X display: DISPLAY is not set"
    "WAYLAND_DISPLAY=nobody-here XDG_RUNTIME_DIR=$runtime" "cannot connect to the Wayland display 'nobody-here'"
)
if [ -n "${DISPLAY:-}" ]; then
    cases+=(
        "DISPLAY=$DISPLAY.1" "cannot open the X display '$DISPLAY.1': its X server has no screen 1"
        "DISPLAY=$DISPLAY.7" "cannot open the X display '$DISPLAY.7': its X server has no screen 7"
    )
fi
failed=0
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    settings=${cases[i]}
    expected=${cases[i + 1]}
    # shellcheck disable=SC2086
    output=$(cd "$runtime" && env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
        -u XDG_SESSION_TYPE $settings "$program" 2>&1 </dev/null)
    status=$?
    if [ "$status" -ne 1 ]; then
        echo "[$settings] expected exit status 1, got $status; output: $output"
        failed=1
    elif [ "$(printf '%s\n' "$output" | wc -l)" -ne 1 ]; then
        echo "[$settings] expected one line, got: $output"
        failed=1
    elif [[ "$output" != "tessaval: "*"$expected"* ]]; then
        echo "[$settings] the message does not say \"$expected\": $output"
        failed=1
    else
        echo "[$settings] status 1: $output"
    fi
done
if [ -n "$(ls -A "$runtime")" ]; then
    echo "left behind in the working folder: $(ls -A "$runtime")"
    failed=1
fi
exit $failed
