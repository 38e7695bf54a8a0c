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
# shellcheck source=tests/program_process.sh
source "$(dirname "$0")/program_process.sh"
start_watch destroyed

command -v xdotool >/dev/null || { echo "xdotool is not installed (Debian package xdotool)"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under on-display.sh x11"; exit 1; }

"$program" 2>"$work/stderr" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tessaval$' | head -n 1)
[ -n "$window" ] || { echo "the window did not show"; exit 1; }

[ "$when" = search ] && search_runs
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
