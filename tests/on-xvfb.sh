#!/bin/sh
# Runs a command on a virtual X server of its own and stops the server when
# the command ends, whatever the outcome; the exit status is the command's.
#
#   on-xvfb.sh [--xft-dpi DPI] WIDTHxHEIGHT command [argument...]
#
# --xft-dpi sets the Xft.dpi resource, from which the toolkit takes its scale.
set -eu

xft_dpi=""
if [ "${1:-}" = "--xft-dpi" ]; then
    xft_dpi=$2
    shift 2
fi
size=$1
shift

work=$(mktemp -d)
server=""
stop() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The server picks a free display and writes its number once it is ready; it
# keeps its resources when the last client goes (-noreset).
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/log" &
server=$!
tries=0
while [ ! -s "$work/display" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 100 ]; then
        echo "on-xvfb: the X server did not start" >&2
        cat "$work/log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY

if [ -n "$xft_dpi" ]; then
    echo "Xft.dpi: $xft_dpi" | xrdb -merge -nocpp
fi

status=0
"$@" || status=$?
exit "$status"
