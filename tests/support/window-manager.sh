#!/usr/bin/env bash
# Runs a command with a window manager (openbox) on the X server that DISPLAY
# names, and stops the window manager when the command has ended, however it
# ended. Run it inside on-display.sh x11, which starts and stops the server.
#
#   window-manager.sh COMMAND [ARGUMENT...]
#
# Openbox frames the windows and carries out their clients' and other
# clients' configure requests within each window's size hints, as the
# desktops' window managers do. Exits with the command's status.
set -uo pipefail

fail() {
    echo "window-manager: $*" >&2
    exit 1
}

[ $# -ge 1 ] || fail "usage: window-manager.sh COMMAND [ARGUMENT...]"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run inside on-display.sh x11"
command -v openbox >/dev/null || fail "openbox is not installed (Debian package openbox)"

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaval-wm.XXXXXX") || fail "cannot make a temporary folder"
wm=""
# shellcheck disable=SC2317 # run by the EXIT trap
stop() {
    if [ -n "$wm" ] && kill -0 "$wm" 2>/dev/null; then
        kill "$wm" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 "$wm" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$wm" 2>/dev/null
    fi
    [ -n "$wm" ] && wait "$wm" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

# Openbox runs its start-up command once it manages the screen. Its own
# configuration is left aside (the user's, the system's autostart), so that
# every run sees the same window manager.
XDG_CONFIG_HOME=$work XDG_CONFIG_DIRS=$work openbox --sm-disable --startup "touch $work/ready" \
    >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
    [ -e "$work/ready" ] && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
done
[ -e "$work/ready" ] || fail "openbox did not start: $(tail -5 "$work/openbox.log")"

"$@"
status=$?
if ! kill -0 "$wm" 2>/dev/null; then
    echo "window-manager: openbox ended during the test: $(tail -5 "$work/openbox.log")" >&2
    [ "$status" -eq 0 ] && status=1
fi
exit "$status"
