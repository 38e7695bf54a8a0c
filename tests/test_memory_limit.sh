#!/usr/bin/env bash
# Under an address-space limit (ulimit -v) that its start-up cannot meet, the
# program ends at once with one line that says so, and status 1; under one
# that it can meet, it starts, shows its window and ends with status 0 when
# that is closed. Runs under on-display.sh x11.
#
#   test_memory_limit.sh PROGRAM CLOSER
set -uo pipefail

program=$1
closer=$2
# shellcheck source=tests/program_process.sh
source "$(dirname "$0")/program_process.sh"
start_watch memory
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under on-display.sh x11"; exit 1; }
private_runtime_dir

# Runs the program under a limit of $1 MiB; $2 closes its window when given.
run_limited() {
    (ulimit -v $(($1 * 1024)) && exec "$program") 2>"$work/stderr" &
    pid=$!
    [ -z "${2:-}" ] || "$closer" Tessaval >"$work/closer" 2>&1 || echo "the window did not show, or did not go: $(cat "$work/closer")"
    wait_for_end 100 || { echo "the program under $1 MiB did not end within ten seconds"; return 1; }
    wait "$pid"
    status=$?
    pid=""
}

failed=0
expected="tessaval: not enough memory to start: the address-space limit (ulimit -v) is 192 MiB, and the program needs 256 MiB"
if run_limited 192; then
    if [ "$status" -ne 1 ] || [ "$(cat "$work/stderr")" != "$expected" ]; then
        echo "under 192 MiB: status $status, not 1 with the one line \"$expected\"; standard error:"
        cat "$work/stderr"
        failed=1
    else
        echo "under 192 MiB: status 1: $expected"
    fi
else
    failed=1
fi
if run_limited 256 close; then
    if [ "$status" -ne 0 ]; then
        echo "under 256 MiB: status $status, not 0; standard error: $(cat "$work/stderr")"
        failed=1
    else
        echo "under 256 MiB: the window showed and closed, status 0"
    fi
else
    failed=1
fi
exit $failed
