#!/bin/bash
# How long pastes into the memo keep the window from answering, on an X
# server of its own: run as
#   bash tests/support/on-display.sh x11 -- bash bench/paste_freeze.sh PROGRAM PING OWNER long BYTES
#   bash tests/support/on-display.sh x11 -- bash bench/paste_freeze.sh PROGRAM PING OWNER silent
# with PROGRAM the program (build/app/tessaval), PING build/bench/tessaval-bench-ping
# and OWNER build/tests/support/x11_silent_owner. "long" puts one line of BYTES
# letters on the clipboard (xclip) and pastes it with Ctrl+V; "silent" has a
# program take the clipboard and the selection that never answers, and
# pastes five times: Ctrl+V three times, Shift+Insert, a middle click. An
# error box that shows is closed with Escape. Prints the ping probe's line.
set -u
program=$1 ping=$2 owner=$3 mode=$4
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null; kill $(jobs -p) 2>/dev/null' EXIT
window=$(xdotool search --sync --onlyvisible --pid $pid | head -1)
xdotool windowfocus --sync "$window" mousemove --window "$window" 200 200 click 1 key ctrl+End
boxes() { xdotool search --onlyvisible --pid $pid 2>/dev/null | grep -vx "$window"; }
# Closes the box that the paste may show, waiting up to 12 s for it.
close_box() {
    for _ in $(seq 120); do
        box=$(boxes | head -1)
        if [ -n "$box" ]; then
            xdotool windowfocus --sync "$box" key Escape
            return
        fi
        sleep 0.1
    done
}
if [ "$mode" = long ]; then
    head -c "$5" /dev/zero | tr '\0' x | xclip -selection clipboard
    "$ping" "$window" 20 &
    probe=$!
    sleep 0.5
    xdotool key ctrl+v
    close_box
else
    "$owner" clipboard primary > /dev/null &
    sleep 0.5
    "$ping" "$window" 60 &
    probe=$!
    sleep 0.5
    for paste in "key ctrl+v" "key ctrl+v" "key ctrl+v" "key shift+Insert" "click 2"; do
        # Each paste is an xdotool command with its argument, split into two words.
        # shellcheck disable=SC2086
        xdotool windowfocus --sync "$window" mousemove --window "$window" 200 200 $paste
        close_box
    done
fi
wait $probe
