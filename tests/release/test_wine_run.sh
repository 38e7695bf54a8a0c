#!/usr/bin/env bash
# What tests/support/wine-run.sh gives the Windows programs it runs: the
# test's QT_* variables, which wine alone drops; no display unless asked for;
# the program's exit status; and output that no process holds open after the
# launcher returns, also when the program is the one that starts the
# prefix's wine server (whose services live on after it).
#
#   test_wine_run.sh PROBE.EXE WINE-RUN-COMMAND...
#
# WINE-RUN-COMMAND is wine-run.sh with its --prefix and --dll-path, without
# the "--" that ends its options.
set -uo pipefail

probe=${1:?usage: test_wine_run.sh PROBE.EXE WINE-RUN-COMMAND...}
shift
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_line() {
    grep -qxF -- "$2" <<<"$1" || fail "expected the line '$2' in: $1"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The server stopped first: this run starts it, and its services with it.
"$@" --stop
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1.5 DISPLAY=:4242 WAYLAND_DISPLAY=wayland-42 TESSAVAL_PROBE_STATUS=3 \
    "$@" -- "$probe" QT_QPA_PLATFORM QT_SCALE_FACTOR DISPLAY WAYLAND_DISPLAY >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 3 ] || fail "the program's status 3 came back as $status"
out=$(tr -d '\r' <"$work/out")
expect_line "$out" "QT_QPA_PLATFORM=offscreen"
expect_line "$out" "QT_SCALE_FACTOR=1.5"
expect_line "$out" "DISPLAY unset"
expect_line "$out" "WAYLAND_DISPLAY unset"
# Once the launcher has returned, no process has its output open: a reader
# of it (ctest) would otherwise wait until wine's services end.
for stream in out err; do
    holders=$(for fd in /proc/[0-9]*/fd/*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "$work/$stream" ] && echo "${fd%/fd/*}"
    done | sort -u | tr '\n' ' ')
    [ -z "$holders" ] || fail "processes kept the program's standard $stream open: $holders"
done

out=$(DISPLAY=:4242 "$@" --display -- "$probe" DISPLAY | tr -d '\r')
expect_line "$out" "DISPLAY=:4242"

if [ $failures -ne 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "wine-run: the launcher's checks passed"
