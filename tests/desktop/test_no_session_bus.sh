#!/usr/bin/env bash
# Run where no session bus address is set, on an X display (where the D-Bus
# library could launch a bus of its own) and with a fresh HOME, the program
# starts no bus and writes nothing in HOME; closed by its close box, it ends
# with status 0. Runs under on-display.sh x11.
#
#   test_no_session_bus.sh PROGRAM CLOSER
set -uo pipefail

program=$1
closer=$2
home=$(mktemp -d "${TMPDIR:-/tmp}/tessaval-home.XXXXXX")
pid=""
# Processes that run with this HOME were started from this test.
started_here() {
    for environ in /proc/[0-9]*/environ; do
        if tr "\0" "\n" 2>/dev/null <"$environ" | grep -qxF "HOME=$home"; then
            p=${environ#/proc/}
            echo "${p%/environ} $(tr '\0' ' ' </proc/"${p%/environ}"/cmdline 2>/dev/null)"
        fi
    done
}
# shellcheck disable=SC2317 # run by the EXIT trap, which shellcheck does not follow
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    started_here | while read -r p _; do kill "$p" 2>/dev/null; done
    rm -rf "$home"
}
trap cleanup EXIT

command -v dbus-launch >/dev/null || { echo "dbus-launch is not installed (Debian package dbus-x11)"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under on-display.sh x11"; exit 1; }

env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR HOME="$home" "$program" &
pid=$!
"$closer" Tessaval || exit 1
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end after its close box"
    exit 1
fi
wait "$pid"
status=$?
pid=""
failed=0
[ "$status" -eq 0 ] || { echo "exit status $status, not 0"; failed=1; }
left=$(cd "$home" && find . -mindepth 1)
[ -z "$left" ] || { echo "written in HOME: $left"; failed=1; }
stray=$(started_here)
[ -z "$stray" ] || { echo "still running: $stray"; failed=1; }
[ "$failed" -eq 0 ] && echo "status 0, HOME empty, nothing left running"
exit $failed
