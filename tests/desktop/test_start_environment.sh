#!/usr/bin/env bash
# The program started with values that misconfigured shells and scripts set,
# on the display server this runs on (under on-display.sh x11 or wayland).
# For each case, no run ends by a signal, and within the time allowed either
# the window shows (tests/limited_run waits for it to be exposed, then closes
# it, or with the stack cases runs both searches and a paste first) and the
# program ends with status 0, or it ends with status 1 and its one line.
#
# - scale variables that Qt cannot draw at, or that are no numbers;
# - locale names with no language in them (English, as for C);
# - stack-size limits below what Qt's start needs: raised where the hard
#   limit allows (ulimit -Ss), refused where it does not (ulimit -s sets
#   both), in English and German;
# - a thread Qt cannot start as it opens the display (a stack limit of 1 GB
#   for each new thread under an address-space limit of 400 MiB): the line in
#   German under a German locale.
#
#   test_start_environment.sh DRIVER
set -uo pipefail

driver=$1
# shellcheck source=tests/support/program_process.sh
source "$(dirname "$0")/../support/program_process.sh"
start_watch environment
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || { echo "no display: run under on-display.sh"; exit 1; }
private_runtime_dir
english=(LANGUAGE= LC_ALL= LC_MESSAGES=C LANG=C)
german=(LANGUAGE= LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8)

# Runs the driver with the shell commands $1 (limits) in front, the
# environment assignments that follow "--" and then the driver's options
# after a second "--"; sets status and leaves its output in $work/stdout and
# $work/stderr.
run() {
    local limits=$1
    shift
    local settings=()
    while [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    shift
    (eval "$limits" && exec env "${settings[@]}" "$driver" "$@") >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    if ! wait_for_end 300; then
        echo "[$limits ${settings[*]}] the program did not end"
        return 1
    fi
    wait "$pid"
    status=$?
    pid=""
}

failed=0
# Expects the window on the screen and status 0.
expect_window() {
    local name=$1
    shift
    run "$@" || { failed=1; return; }
    if [ "$status" -ne 0 ] || ! grep -q '^started' "$work/stdout" || grep -q 'did not show' "$work/stdout"; then
        echo "[$name] status $status, not 0 with the window shown$([ "$status" -gt 128 ] && echo ", killed by signal $((status - 128))")"
        cat "$work/stdout" "$work/stderr"
        failed=1
        return
    fi
    echo "[$name] the window showed, status 0: $(grep -E '^(odd-first|even-first|paste)' "$work/stdout" | tr '\n' ';')"
}
# Expects status 1 and standard error of the one line "tessaval: " $2.
expect_refused() {
    local name=$1 line="tessaval: $2"
    shift 2
    run "$@" || { failed=1; return; }
    if [ "$status" -ne 1 ] || [ "$(cat "$work/stderr")" != "$line" ]; then
        echo "[$name] status $status, not 1 with the one line \"$line\"$([ "$status" -gt 128 ] && echo ", killed by signal $((status - 128))"); standard error:"
        cat "$work/stderr"
        failed=1
        return
    fi
    echo "[$name] status 1: $line"
}

start=(--paste 0 --no-search)
scale_advice="at which the window cannot be drawn; unset"
for value in 0 -0 -1 nan inf -inf 1e308 1e10 0.0001 0.05 11 1,5 large; do
    expect_refused "QT_SCALE_FACTOR=$value" \
        "QT_SCALE_FACTOR asks for the scale factor '$value', $scale_advice QT_SCALE_FACTOR, or give it scale factors from 0.1 to 10" \
        : "${english[@]}" "QT_SCALE_FACTOR=$value" -- "${start[@]}"
done
for value in inf 0.0001 1e308 "1;0" "screen=nan"; do
    expect_refused "QT_SCREEN_SCALE_FACTORS=$value" \
        "QT_SCREEN_SCALE_FACTORS asks for the scale factor '${value##*[;=]}', $scale_advice QT_SCREEN_SCALE_FACTORS, or give it scale factors from 0.1 to 10" \
        : "${english[@]}" "QT_SCREEN_SCALE_FACTORS=$value" -- "${start[@]}"
done
for value in 0 -1 5 961 999999999 abc; do
    expect_refused "QT_FONT_DPI=$value" \
        "QT_FONT_DPI asks for the font resolution '$value', $scale_advice it, or set it to a whole number from 10 to 960" \
        : "${english[@]}" "QT_FONT_DPI=$value" -- "${start[@]}"
done
# German quotes the value with „ and “, which are text here and no shell quotes.
# shellcheck disable=SC1111
expect_refused "German, QT_SCALE_FACTOR=0" \
    "QT_SCALE_FACTOR verlangt den Skalierungsfaktor „0“, bei dem sich das Fenster nicht zeichnen lässt; entfernen Sie QT_SCALE_FACTOR oder setzen Sie darin Skalierungsfaktoren von 0.1 bis 10" \
    : "${german[@]}" QT_SCALE_FACTOR=0 -- "${start[@]}"
for setting in QT_SCALE_FACTOR=0.1 QT_SCALE_FACTOR=10 "QT_SCALE_FACTOR= 2" QT_SCALE_FACTOR= \
    "QT_SCREEN_SCALE_FACTORS=2;1" QT_FONT_DPI=192 QT_FONT_DPI=0x60; do
    expect_window "$setting" : "${english[@]}" "$setting" -- "${start[@]}"
done

# Locale names with no language: the program's own texts, as for C.
for setting in LANG=.UTF-8 LANG=@euro LC_MESSAGES=@x "LANGUAGE=.UTF-8:@euro"; do
    expect_window "$setting" : LANGUAGE= LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8 "$setting" -- "${start[@]}"
    expect_refused "$setting, QT_SCALE_FACTOR=nan" \
        "QT_SCALE_FACTOR asks for the scale factor 'nan', $scale_advice QT_SCALE_FACTOR, or give it scale factors from 0.1 to 10" \
        : LANGUAGE= LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8 "$setting" QT_SCALE_FACTOR=nan -- "${start[@]}"
done

# Stack-size limits: below 20 KiB the dynamic loader cannot load the
# program's libraries, before any of its code runs. At 20 KiB the refusal's
# line itself must take little stack: fprintf's 8 KiB buffer for standard
# error overflowed it in half the runs.
for kib in 20 32 64 96; do
    expect_window "ulimit -Ss $kib" "ulimit -Ss $kib" "${english[@]}" --
    expect_window "ulimit -Ss $kib, German" "ulimit -Ss $kib" "${german[@]}" --
done
for kib in 20 24 64 96 255; do
    expect_refused "ulimit -s $kib" \
        "not enough stack to start: the stack-size limit (ulimit -s) can be raised to $kib KiB at most (ulimit -Hs), and the program needs 256 KiB" \
        "ulimit -s $kib" "${english[@]}" -- "${start[@]}"
    expect_refused "ulimit -s $kib, German" \
        "zu wenig Stack zum Starten: Die Grenze der Stackgröße (ulimit -s) lässt sich höchstens auf $kib KiB anheben (ulimit -Hs), das Programm braucht 256 KiB" \
        "ulimit -s $kib" "${german[@]}" -- "${start[@]}"
done
expect_window "ulimit -s 256" "ulimit -s 256" "${english[@]}" -- "${start[@]}"

# A thread Qt cannot start as it opens the display.
for kib in 400000 1000000; do
    expect_refused "ulimit -s $kib -v 409600, German" \
        "Qt kann einen Thread, den es braucht, nicht starten (kein Speicher mehr oder die Höchstzahl an Prozessen erreicht), daher kann das Programm nicht weiterlaufen" \
        "ulimit -s $kib && ulimit -v 409600" "${german[@]}" -- "${start[@]}"
done
exit $failed
