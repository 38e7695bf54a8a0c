#!/usr/bin/env bash
# The program under address-space limits (ulimit -v), from the one below which
# it refuses to start up to 400 MiB, in steps of 50 MiB at most, on the
# display server this runs on (under on-display.sh x11 or wayland). At each
# limit it starts, runs both searches, takes a paste of 10 MB and closes
# (tests/limited_run drives it); at that limit, half way to 400 MiB and at
# 400 MiB it also takes a paste of 40 MB without the searches. Below the
# limit it needs, it must end at once with status 1 and the one line that
# says so; from that limit on, with status 0, every step done: the paste
# either inserted or refused by the program's own refusal with the memo
# unchanged. No run may end by a signal. The need that the program's
# refusal names must be NEED, the figure measured for this window system and
# written down in platform/address_space.cpp, so that a wrong figure there
# fails here, and the program must run at exactly that limit.
#
#   test_memory_limit.sh DRIVER NEED
set -uo pipefail

driver=$1
written_down=$2
# shellcheck source=tests/support/program_process.sh
source "$(dirname "$0")/../support/program_process.sh"
start_watch memory
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || { echo "no display: run under on-display.sh"; exit 1; }
private_runtime_dir

# Runs the driven program under a limit of $1 MiB, with the driver's options
# that follow; sets status, and leaves its output in $work/stdout and
# $work/stderr.
run_limited() {
    local limit=$1
    shift
    (ulimit -v $((limit * 1024)) && exec "$driver" "$@") >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    if ! wait_for_end 1200; then
        # A stuck program would be stuck at the next limit too.
        echo "under $limit MiB: the program did not end; where its threads wait, what it said:"
        for task in /proc/"$pid"/task/*; do
            echo "  thread $(cat "$task/comm" 2>/dev/null): $(cat "$task/wchan" 2>/dev/null), state $(cut -d' ' -f3 "$task/stat" 2>/dev/null)"
        done
        tail -5 "$work/stdout"
        tail -5 "$work/stderr"
        exit 1
    fi
    wait "$pid"
    status=$?
    pid=""
}

refusal_line() {
    echo "tessaval: not enough memory to start: the address-space limit (ulimit -v) is $1 MiB, and the program needs $2 MiB"
}

# Expects a refusal at $1 MiB, the program needing $2 MiB.
expect_refused() {
    run_limited "$1" || return 1
    local expected
    expected=$(refusal_line "$1" "$2")
    if [ "$status" -ne 1 ] || [ "$(cat "$work/stderr")" != "$expected" ]; then
        echo "under $1 MiB: status $status, not 1 with the one line \"$expected\"; standard error:"
        cat "$work/stderr"
        return 1
    fi
    echo "under $1 MiB: status 1: $expected"
}

# Expects a whole run at $1 MiB, with the driver's options that follow.
expect_run() {
    run_limited "$@" || return 1
    if [ "$status" -ne 0 ]; then
        echo "under $1 MiB ($*): status $status, not 0$([ "$status" -gt 128 ] && echo ", killed by signal $((status - 128))")"
        echo "standard output:"
        cat "$work/stdout"
        echo "standard error:"
        tail -5 "$work/stderr"
        return 1
    fi
    echo "under $1 MiB ($*): status 0: $(grep -E '^(odd-first|even-first|paste|error box)' "$work/stdout" | tr '\n' ';')"
}

# What the program needs here, from the line it refuses a small limit with
# (one that still lets it load its libraries).
run_limited 100 || exit 1
need=$(sed -n 's/^tessaval: not enough memory to start: .* the program needs \([0-9]*\) MiB$/\1/p' "$work/stderr")
if [ "$status" -ne 1 ] || [ -z "$need" ]; then
    echo "under 100 MiB: status $status, and no line that says what the program needs; standard error:"
    cat "$work/stderr"
    exit 1
fi
echo "the program needs $need MiB here"
if [ "$need" != "$written_down" ]; then
    echo "the program says it needs $need MiB here, and the need measured for this window system is $written_down MiB"
    exit 1
fi
[ "$need" -le 400 ] || { echo "it needs more than 400 MiB"; exit 1; }

failed=0
expect_refused $((need - 1)) "$need" || failed=1
expect_refused $((need * 3 / 4)) "$need" || failed=1
limits=$(seq "$need" 50 400)
[ "$(echo "$limits" | tail -1)" = 400 ] || limits="$limits 400"
for limit in $limits; do
    expect_run "$limit" || failed=1
done
for limit in $(printf '%s\n' "$need" $(((need + 400) / 2)) 400 | sort -nu); do
    expect_run "$limit" --paste 40 --no-search || failed=1
done
exit $failed
