#!/usr/bin/env bash
# Where the main window is closed as a window manager closes it
# (WM_DELETE_WINDOW), or another X client destroys it (XDestroyWindow from a
# second connection), the program ends as after its close box: idle, or
# during a search, which ends at its next report; within a second, with
# status 0 and nothing on standard error about X. Runs under on-display.sh x11.
#
#   test_window_destroyed.sh PROGRAM CLOSER HOLDER idle|search [destroy|close]
#
# CLOSER is the x11_close_window helper, HOLDER hold_in_search.
set -uo pipefail

program=$1
closer=$2
holder=$3
when=$4
how=${5:-destroy}
# shellcheck source=tests/support/program_process.sh
source "$(dirname "$0")/../support/program_process.sh"
start_watch destroyed

command -v xdotool >/dev/null || { echo "xdotool is not installed (Debian package xdotool)"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under on-display.sh x11"; exit 1; }
case "$when" in
idle | search) ;;
*) echo "idle or search, not $when"; exit 2 ;;
esac
case "$how" in
destroy) closer_options=(--destroy) ;;
close) closer_options=() ;;
*) echo "destroy or close, not $how"; exit 2 ;;
esac

"$program" 2>"$work/stderr" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tessaval$' | head -n 1)
[ -n "$window" ] || { echo "the window did not show"; exit 1; }

# The closer returns once the window is off the screen.
if [ "$when" = search ]; then
    # The closer's request reaches the server while the program is held in
    # its search, which meets it at its next report.
    search_runs
    "$closer" "${closer_options[@]}" Tessaval >"$work/closer" &
    closing=$!
    for _ in $(seq 100); do
        grep -qx sent "$work/closer" && break
        kill -0 "$closing" 2>/dev/null || break
        sleep 0.1
    done
    search_resume
    grep -qx sent "$work/closer" || { echo "the closer sent nothing within ten seconds"; exit 1; }
    wait "$closing" || exit 1
else
    "$closer" "${closer_options[@]}" Tessaval || exit 1
fi
ended_within 10 "the program did not end within a second of the window's $how"
failed=0
[ "$status" -eq 0 ] || { echo "exit status $status, not 0"; failed=1; }
if grep -qi "x11\|xcb\|x error" "$work/stderr"; then
    echo "standard error speaks of X: $(head -5 "$work/stderr")"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "window ${how%e}ed ($when): the program ended with status 0, ${took} ms after"
exit $failed
