# shellcheck shell=bash
# Sourced by the test scripts that run the program as a process of its own
# and watch it: a temporary folder, the program's process id, and ways to
# watch the process. Needs bash.
#
#   start_watch NAME    makes $work, a temporary folder removed on exit, and
#                       kills the process in $pid on exit, if it still runs
#   private_runtime_dir gives the program an XDG_RUNTIME_DIR of its own in
#                       $work where none is set, so that Qt has nothing to
#                       say about it on standard error
#   running             whether the process in $pid still runs
#   wait_for_end N      waits up to N tenths of a second for it to end; fails
#                       at once, saying so, where it is stuck (see stuck)
#   stuck               whether the process in $pid is stuck: its main thread
#                       has waited in the kernel on a futex (a lock, a
#                       semaphore) for five seconds with no processor time
#                       used, as Qt waits for ever where a thread it needs
#                       did not start; an idle program waits in poll
#   cpu_ticks PID       the processor time a process has used, in clock ticks
#   search_runs         holds the process in $pid in the middle of a search of
#                       window $window, however fast the search is: stops the
#                       process, presses the odd-first button, and lets the
#                       process run in slices until it is stopped in the
#                       search's own code ($holder, the hold_in_search helper,
#                       does that), so that what the test does next meets it in
#                       the search; presses again, up to three times in all,
#                       where a press started no search
#   search_resume       lets the held process go on (SIGCONT)
#   ended_within N WHAT waits up to N tenths of a second for the process to
#                       end, and fails saying WHAT where it does not; sets
#                       took (the milliseconds it took) and status (its exit
#                       status)

start_watch() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/tessaval-$1.XXXXXX") || { echo "cannot make a temporary folder"; exit 1; }
    pid=""
    trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
}

private_runtime_dir() {
    if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
        export XDG_RUNTIME_DIR=$work/runtime
        mkdir -m 0700 "$XDG_RUNTIME_DIR"
    fi
}

running() { kill -0 "$pid" 2>/dev/null; }

wait_for_end() {
    stuck_for=0
    for _ in $(seq "$1"); do
        running || return 0
        if stuck; then
            echo "the program is stuck: its main thread has waited on a lock for five seconds"
            return 1
        fi
        sleep 0.1
    done
    ! running
}

# Called every tenth of a second; counts the tenths the process has been
# found waiting on a futex with the same processor time.
stuck_for=0
stuck_ticks=""
stuck() {
    local wchan ticks
    wchan=$(cat "/proc/$pid/wchan" 2>/dev/null)
    ticks=$(cpu_ticks "$pid")
    if [[ $wchan == *futex* ]] && [ "$ticks" = "$stuck_ticks" ]; then
        stuck_for=$((stuck_for + 1))
    else
        stuck_for=0
    fi
    stuck_ticks=$ticks
    [ "$stuck_for" -ge 50 ]
}

cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
    # shellcheck disable=SC2086
    set -- ${stat##*) }
    echo $((${12} + ${13}))
}

# shellcheck disable=SC2154 # holder and window are set by the script that sources this one
search_runs() {
    local press
    for press in 1 2 3; do
        "$holder" stop "$pid" || break
        # The odd-first button, at its place in the window.
        xdotool mousemove --window "$window" 660 28 click 1
        "$holder" search "$pid"
        case $? in
        0) return ;;
        1) kill -CONT "$pid"; echo "press $press of the odd-first button started no search" ;;
        *) break ;;
        esac
    done
    kill -CONT "$pid" 2>/dev/null
    echo "no search is running"
    exit 1
}

search_resume() { kill -CONT "$pid"; }

# shellcheck disable=SC2034 # took and status are for the script that sources this one
ended_within() {
    local started
    started=$(date +%s%N)
    wait_for_end "$1" || { echo "$2"; exit 1; }
    took=$((($(date +%s%N) - started) / 1000000))
    wait "$pid"
    status=$?
    pid=""
}
