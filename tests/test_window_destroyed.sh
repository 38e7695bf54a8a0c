#!/usr/bin/env bash
# Where another X client destroys the main window (XDestroyWindow from a
# second connection), the program ends as a close would: at once when idle,
# once the search has returned during one; with status 0 and nothing on
# standard error about X. Runs under on-display.sh x11.
#
#   test_window_destroyed.sh PROGRAM CLOSER idle|search
set -uo pipefail

program=$1
closer=$2
when=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/tessaval-destroyed.XXXXXX")
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

command -v xdotool >/dev/null || { echo "xdotool is not installed (Debian package xdotool)"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under on-display.sh x11"; exit 1; }

# The processor time the process has used, in clock ticks.
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
    set -- ${stat##*) }
    echo $((${12} + ${13}))
}
running() { kill -0 "$pid" 2>/dev/null; }
# Waits up to $1 tenths of a second for the program to end.
wait_for_end() {
    for _ in $(seq "$1"); do
        running || return 0
        sleep 0.1
    done
    ! running
}

"$program" 2>"$work/stderr" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tessaval$' | head -n 1)
[ -n "$window" ] || { echo "the window did not show"; exit 1; }

if [ "$when" = search ]; then
    # The odd-first button, at its place in the window.
    xdotool mousemove --window "$window" 660 28 click 1
    before=$(cpu_ticks "$pid")
    sleep 0.5
    [ $(($(cpu_ticks "$pid") - before)) -gt 20 ] || { echo "no search is running"; exit 1; }
fi
"$closer" --destroy Tessaval || exit 1

if [ "$when" = search ]; then
    sleep 0.5
    running || { echo "the program ended before the search had returned"; exit 1; }
    wait_for_end 1200 || { echo "the program did not end within two minutes of the window's destruction"; exit 1; }
else
    wait_for_end 50 || { echo "the program did not end within five seconds of the window's destruction"; exit 1; }
fi
wait "$pid"
status=$?
pid=""
failed=0
[ "$status" -eq 0 ] || { echo "exit status $status, not 0"; failed=1; }
if grep -qi "x11\|xcb\|x error" "$work/stderr"; then
    echo "standard error speaks of X: $(head -5 "$work/stderr")"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "window destroyed ($when): the program ended with status 0"
exit $failed
