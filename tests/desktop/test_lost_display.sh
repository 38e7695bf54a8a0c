#!/usr/bin/env bash
# Where the display server goes away under the program, idle or during a
# search, the program ends at once with one line on standard error that says
# the connection to the display was lost, and status 1: no signal ends it and
# it leaves no core file. Runs under on-display.sh x11|wayland --server-stops,
# and kills that server.
#
#   test_lost_display.sh PROGRAM HOLDER idle|search
#
# HOLDER is the hold_in_search helper.
set -uo pipefail

program=$1
holder=$2
when=$3
# shellcheck source=tests/support/program_process.sh
source "$(dirname "$0")/../support/program_process.sh"
start_watch lost
case "$when" in
idle | search) ;;
*) echo "idle or search, not $when"; exit 2 ;;
esac

[ -n "${DISPLAY_SERVER_PID:-}" ] || { echo "run under on-display.sh --server-stops"; exit 1; }
if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    kind=Wayland
    [ "$when" = idle ] || { echo "a search is started only on X11, where input can come from outside"; exit 1; }
else
    kind=X11
    command -v xdotool >/dev/null || { echo "xdotool is not installed (Debian package xdotool)"; exit 1; }
    private_runtime_dir
fi

# A core file would land in the working folder.
cd "$work" || exit 1
ulimit -c unlimited 2>/dev/null
"$program" 2>"$work/stderr" &
pid=$!

if [ "$kind" = X11 ]; then
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tessaval$' | head -n 1)
    [ -n "$window" ] || { echo "the window did not show"; exit 1; }
else
    # Shown once the program sits in its loop: its main thread has been asleep
    # for half a second, with Wayland's reader thread beside it.
    quiet=0
    for _ in $(seq 200); do
        state=$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)
        if [ "$state" = S ] && grep -qx WaylandEventThr /proc/"$pid"/task/*/comm 2>/dev/null; then
            quiet=$((quiet + 1))
        else
            quiet=0
        fi
        [ "$quiet" -ge 5 ] && break
        sleep 0.1
    done
    [ "$quiet" -ge 5 ] || { echo "the program did not come to rest on Wayland"; exit 1; }
fi
[ "$when" = search ] && search_runs
running || { echo "the program ended before its display was stopped: $(cat "$work/stderr")"; exit 1; }

kill -9 "$DISPLAY_SERVER_PID"
[ "$when" = search ] && search_resume
wait_for_end 100 || { echo "the program did not end within ten seconds of losing its display"; exit 1; }
wait "$pid"
status=$?
pid=""
failed=0
expected="tessaval: the connection to the display was lost"
if [ "$status" -gt 128 ]; then
    echo "signal $((status - 128)) ended the program"
    failed=1
elif [ "$status" -ne 1 ]; then
    echo "exit status $status, not 1"
    failed=1
fi
if [ "$(cat "$work/stderr")" != "$expected" ]; then
    echo "standard error is not the one line \"$expected\":"
    cat "$work/stderr"
    failed=1
fi
cores=$(find "$work" -maxdepth 1 -name 'core*')
[ -z "$cores" ] || { echo "core files left: $cores"; failed=1; }
[ "$failed" -eq 0 ] && echo "$kind display lost ($when): status 1, one line: $expected"
exit $failed
