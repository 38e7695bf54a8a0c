#!/usr/bin/env bash
# Runs a Windows program of the build under wine: the emulator through which
# CMake and ctest run every Windows program (CMAKE_CROSSCOMPILING_EMULATOR),
# and the test set-up that makes the wine prefix and stops its server.
#
#   wine-run.sh --prefix DIR [--dpi DPI] [--dll-path DIR:DIR...] [--display] -- PROGRAM [ARGUMENT...]
#   wine-run.sh --prefix DIR --fresh     makes the prefix afresh
#   wine-run.sh --prefix DIR --stop      stops the prefix's wine server
#
# The prefix is made where it is missing or half made (wineboot --init,
# which prompts for nothing with Mono and Gecko left out), with Liberation
# Sans standing in for Arial, the metrics of which it shares, and with --dpi
# at that resolution (LogPixels; 96 is scale 1, 144 scale 1.5). Two runs that
# find it missing make it once (flock). Its wine server is started ahead and
# stays a minute after its last program has ended, so that a run does not
# pay for starting wine's services anew (about 1.5 s; 0.05 s with the server
# warm).
#
# The program finds the DLLs of --dll-path through wine's PATH. It runs with
# no display unless --display is given: DISPLAY and WAYLAND_DISPLAY are unset,
# so that a test never reaches the user's display. With --display it runs on
# the X server that DISPLAY names (one that support/on-display.sh started).
#
# Wine does not hand the QT_* environment variables to Windows programs: it
# drops them, and gives the program QT_X where the environment holds
# WINEQT_X. The launcher passes each QT_* variable on that way, so that a
# test's QT_QPA_PLATFORM, say, arrives. Exits with the program's status.
set -euo pipefail

fail() {
    echo "wine-run: $*" >&2
    exit 1
}

prefix=""
dpi=""
dll_path=""
display=""
action=run
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case "$1" in
    --prefix)
        prefix=${2:-}
        shift 2 || fail "--prefix needs a folder"
        ;;
    --dpi)
        [[ ${2:-} =~ ^[0-9]+$ ]] || fail "--dpi needs a whole number"
        dpi=$2
        shift 2
        ;;
    --dll-path)
        dll_path=${2:-}
        shift 2 || fail "--dll-path needs folders"
        ;;
    --display)
        display=1
        shift
        ;;
    --fresh | --stop)
        action=${1#--}
        shift
        ;;
    *) fail "unknown option $1" ;;
    esac
done
[ -n "$prefix" ] || fail "usage: wine-run.sh --prefix DIR [--dll-path DIRS] [--display] -- PROGRAM [ARGUMENT...]"
[ "${1:-}" = "--" ] && shift
[ "$action" != run ] || [ $# -ge 1 ] || fail "no program to run"

# Debian puts the 64-bit loader and the server outside PATH.
wine=${TESSAVAL_WINE:-}
if [ -z "$wine" ]; then
    for candidate in /usr/lib/wine/wine64 /usr/bin/wine64 /usr/lib/wine/wine /usr/bin/wine; do
        if [ -x "$candidate" ]; then
            wine=$candidate
            break
        fi
    done
fi
[ -n "$wine" ] || fail "wine is not installed (tools/install-deps --windows)"
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || fail "no wineserver beside $wine"

export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono and no Gecko (neither is installed, and wineboot would offer to
# download them), and no menu entries on the user's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -z "$display" ]; then
    unset DISPLAY WAYLAND_DISPLAY
fi

ready="$prefix/.tessaval-ready"
# The display the prefix's running server was started for (empty: none).
served="$prefix/.tessaval-display"

# Wine's server and services outlive the command that starts them: they get
# no standard streams (a caller reading the command's output would wait for
# them to end) and not the lock.
make_prefix() {
    # A server of the old prefix (one that a build's test discovery left
    # lingering, say) ends first, with every program of it.
    if [ -d "$prefix" ]; then
        "$wineserver" -k </dev/null >/dev/null 2>&1 8>&- || true
        "$wineserver" -w </dev/null >/dev/null 2>&1 8>&- || true
    fi
    rm -rf "$prefix"
    mkdir -p "$prefix"
    "$wine" wineboot --init </dev/null >/dev/null 2>&1 8>&- || fail "wineboot --init failed in $prefix"
    "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d "Liberation Sans" /f \
        </dev/null >/dev/null 2>&1 8>&- || fail "could not set the font replacement in $prefix"
    if [ -n "$dpi" ]; then
        "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
            </dev/null >/dev/null 2>&1 8>&- || fail "could not set the resolution in $prefix"
    fi
    "$wineserver" -w 8>&-
    touch "$ready"
}

# Runs the command with the prefix's lock held.
with_lock() {
    mkdir -p "$(dirname "$prefix")"
    exec 8>"$prefix.lock"
    flock 8
    "$@"
    exec 8>&-
}

# Makes the prefix where it is missing, and starts its server where none is
# running. The services that wine starts with the first program in a new
# server (services.exe, explorer.exe and others) live as long as the server
# and keep the standard streams that program had: a warm-up program with none
# starts them, so that no test's output stays open after the test.
# wineserver -p exits with 0 where it started a server, and with 2 where
# another one holds the prefix's lock (wineserver's own code says so).
#
# Wine's desktop process (explorer.exe), which that first program starts,
# chooses the display driver for every program of the server: started with
# no display, it gives them none, and started on an X server, its programs
# draw through X. So a server runs for one display only: where a program
# comes for another display (or for none after one), the server of the
# prefix is stopped first, with every program of it. Programs of one prefix
# on several displays therefore run one after the other (the tests give the
# window tests a prefix of their own, and lock it).
start_server() {
    [ -f "$ready" ] || make_prefix
    # An X server is told apart by its display and its authority file: a
    # later X server may take the same display number.
    local wanted="${display:+${DISPLAY:-} ${XAUTHORITY:-}}"
    if [ -f "$served" ] && [ "$(cat "$served")" != "$wanted" ]; then
        "$wineserver" -k </dev/null >/dev/null 2>&1 8>&- || true
        "$wineserver" -w </dev/null >/dev/null 2>&1 8>&- || true
    fi
    if "$wineserver" -p60 </dev/null >/dev/null 2>&1 8>&-; then
        "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 8>&- || true
    fi
    printf '%s' "$wanted" >"$served"
}

case "$action" in
fresh)
    with_lock make_prefix
    exit 0
    ;;
stop)
    if [ -d "$prefix" ]; then
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w 2>/dev/null || true
    fi
    exit 0
    ;;
esac

# The server stays for a minute after its last program has ended.
with_lock start_server

# DLL folders as wine's PATH: Z: is the root of the Linux file system.
winepath=""
IFS=: read -r -a dirs <<<"$dll_path"
for dir in "${dirs[@]}"; do
    [ -n "$dir" ] || continue
    winepath="${winepath:+$winepath;}Z:${dir//\//\\}"
done
export WINEPATH=$winepath

while IFS= read -r name; do
    export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)

exec "$wine" "$@"
