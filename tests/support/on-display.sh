#!/usr/bin/env bash
# Runs a command on a display server of its own, and stops the server when the
# command has ended, however it ended.
#
#   on-display.sh x11|wayland|weston-x11 [--size WxH] [--xft-dpi DPI] [--monitors WxH,WxH...] [--server-stops]
#                 -- COMMAND [ARGUMENT...]
#
#   x11        a new Xvfb (1280x900, 24 bit, its own authority cookie, no
#              reset), no window manager
#   wayland    a new headless weston (1280x900) with its own XDG_RUNTIME_DIR
#   weston-x11 a new weston on its X11 backend, in a window of a new Xvfb
#              (both 1280x900), with no panel and a plain background: the
#              command gets WAYLAND_DISPLAY for the program and DISPLAY for
#              input to weston and pictures of what it shows
#
#   --size     another screen size for the server
#   --xft-dpi  (x11) sets the X resource Xft.dpi, from which the toolkit
#              takes its scale
#   --monitors (x11) monitors of these sizes side by side, from the left, at
#              96 dpi (RandR monitors on one screen that holds them all, in
#              place of --size); the toolkit numbers its screens in that order
#   --server-stops
#              the command stops the server itself, to test a lost display:
#              it finds the server's process id in DISPLAY_SERVER_PID, and
#              the server's end is no failure
#
# The command sees only the chosen server: the other display variables and the
# session bus are unset. Where the server cannot start, this fails and says why.
# Exits with the command's status.
set -uo pipefail

fail() {
    echo "on-display: $*" >&2
    exit 1
}

usage="usage: on-display.sh x11|wayland|weston-x11 [--size WxH] [--xft-dpi DPI] [--monitors WxH,WxH...] [--server-stops] -- COMMAND..."
kind=${1:-}
[ $# -ge 1 ] && shift
width=1280
height=900
xft_dpi=""
monitors=""
server_stops=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case "$1" in
    --size)
        [[ ${2:-} =~ ^([0-9]+)x([0-9]+)$ ]] || fail "$usage"
        width=${BASH_REMATCH[1]}
        height=${BASH_REMATCH[2]}
        shift 2
        ;;
    --xft-dpi)
        [[ ${2:-} =~ ^[0-9]+$ ]] || fail "$usage"
        xft_dpi=$2
        shift 2
        ;;
    --monitors)
        [[ ${2:-} =~ ^[0-9]+x[0-9]+(,[0-9]+x[0-9]+)*$ ]] || fail "$usage"
        monitors=$2
        width=0
        height=0
        for monitor in ${monitors//,/ }; do
            width=$((width + ${monitor%x*}))
            [ "${monitor#*x}" -gt "$height" ] && height=${monitor#*x}
        done
        shift 2
        ;;
    --server-stops)
        server_stops=1
        shift
        ;;
    *)
        fail "$usage"
        ;;
    esac
done
{ [ "${1:-}" = "--" ] && [ $# -ge 2 ]; } || fail "$usage"
shift

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaval-display.XXXXXX") || fail "cannot make a temporary folder"
server=""
# weston-x11's X server, which weston runs in; stopped after weston.
x_server=""
# A server that has ended stays a zombie until it is waited for.
# shellcheck disable=SC2317 # run by stop, which the EXIT trap runs
server_running() {
    local state
    read -r _ _ state _ 2>/dev/null <"/proc/$1/stat" || return 1
    [ "$state" != Z ]
}
# shellcheck disable=SC2317 # run by stop, which the EXIT trap runs
stop_server() {
    if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
        kill "$1" 2>/dev/null
        for _ in $(seq 50); do
            server_running "$1" || break
            sleep 0.1
        done
        kill -9 "$1" 2>/dev/null
        wait "$1" 2>/dev/null
    fi
}
# shellcheck disable=SC2317 # run by the EXIT trap, which shellcheck does not follow
stop() {
    stop_server "$server"
    stop_server "$x_server"
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM XDG_SESSION_TYPE XAUTHORITY DBUS_SESSION_BUS_ADDRESS

start_xvfb() {
    command -v Xvfb >/dev/null || fail "Xvfb is not installed (Debian package xvfb)"
    command -v xauth >/dev/null || fail "xauth is not installed (Debian package xauth)"
    # The server reads every cookie in its authority file; the client entry
    # for the display number it chose is added once that number is known.
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    export XAUTHORITY=$work/Xauthority
    : >"$XAUTHORITY"
    xauth -q -f "$XAUTHORITY" add :0 . "$cookie" || fail "xauth cannot write $XAUTHORITY"
    # No reset when the last client hangs up: a test program that brings
    # the toolkit up again would find the server refusing it for a moment.
    Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -noreset -screen 0 "${width}x${height}x24" \
        3>"$work/display" >"$work/server.log" 2>&1 &
    server=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    number=$(tr -dc 0-9 <"$work/display")
    [ -n "$number" ] || fail "Xvfb did not start: $(tail -5 "$work/server.log")"
    export DISPLAY=:$number
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || fail "xauth cannot write $XAUTHORITY"
}

case "$kind" in
x11)
    start_xvfb
    if [ -n "$xft_dpi" ]; then
        command -v xrdb >/dev/null || fail "xrdb is not installed (Debian package x11-xserver-utils)"
        echo "Xft.dpi: $xft_dpi" | xrdb -merge -nocpp || fail "xrdb cannot set Xft.dpi"
    fi
    if [ -n "$monitors" ]; then
        command -v xrandr >/dev/null || fail "xrandr is not installed (Debian package x11-xserver-utils)"
        left=0
        output=screen # the first monitor takes the screen's one output, the others none
        index=0
        for monitor in ${monitors//,/ }; do
            w=${monitor%x*}
            h=${monitor#*x}
            xrandr --setmonitor "monitor$index" "$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+$left+0" "$output" \
                >/dev/null ||
                fail "xrandr cannot set up monitor $index"
            left=$((left + w))
            output=none
            index=$((index + 1))
        done
    fi
    ;;
wayland | weston-x11)
    [ -z "$xft_dpi" ] || fail "--xft-dpi is for x11"
    [ -z "$monitors" ] || fail "--monitors is for x11"
    command -v weston >/dev/null || fail "weston is not installed (Debian package weston)"
    if [ "$kind" = weston-x11 ]; then
        start_xvfb
        x_server=$server
        # Weston's own window on the X server, which shows what a user sees
        # and takes input sent to that server; a plain background and no
        # panel, so that a picture tells a window from the desktop.
        printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff204060\n' \
            >"$work/weston.ini"
        backend=(--backend=x11-backend.so --use-pixman --config="$work/weston.ini")
    else
        # Qt's Wayland text input crashes when the compositor has no seat, as
        # the headless one has none; the compose input method needs no seat.
        export QT_IM_MODULE=compose
        backend=(--backend=headless-backend.so --no-config --idle-time=0)
    fi
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR" || fail "cannot make $XDG_RUNTIME_DIR"
    export WAYLAND_DISPLAY=tessaval-test
    weston "${backend[@]}" --width="$width" --height="$height" --socket="$WAYLAND_DISPLAY" \
        >"$work/weston.log" 2>&1 &
    server=$!
    # The socket appears before weston serves it; the shell has started when
    # it says so in the log.
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && grep -q "launching '.*weston-desktop-shell'" "$work/weston.log" &&
            break
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    { [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && kill -0 "$server" 2>/dev/null; } ||
        fail "weston did not start: $(tail -5 "$work/weston.log")"
    ;;
*)
    fail "unknown display kind '$kind': x11, wayland or weston-x11"
    ;;
esac

[ -n "$server_stops" ] && export DISPLAY_SERVER_PID=$server
"$@"
status=$?
if [ -n "$server" ] && [ -z "$server_stops" ] && ! kill -0 "$server" 2>/dev/null; then
    echo "on-display: the $kind server ended during the test: $(tail -5 "$work"/*.log)" >&2
    [ "$status" -eq 0 ] && status=1
fi
exit "$status"
