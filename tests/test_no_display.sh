#!/usr/bin/env bash
# Without any display to open, the program ends with a message and a failure
# status rather than being aborted by the toolkit.
#
#   test_no_display.sh PROGRAM
set -uo pipefail

output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1)
status=$?
if [ "$status" -ne 1 ]; then
    echo "expected exit status 1, got $status; output: $output"
    exit 1
fi
case "$output" in
    *"No display to open the window on"*) ;;
    *) echo "no message about the display: $output"; exit 1 ;;
esac
echo "ended with status 1: $output"
