#!/usr/bin/env bash
# Runs a command on a display server of its own, and stops the server when the
# command has ended, however it ended.
#
#   on-display.sh KIND [--size WxH] [--xft-dpi DPI] [--monitors WxH,WxH...] [--window-manager] [--server-stops]
#                 -- COMMAND [ARGUMENT...]
#
#   x11        a new Xvfb (1280x900, 24 bit, its own authority cookie, no
#              reset), no window manager
#   wayland    a new headless weston (1280x900) with its own XDG_RUNTIME_DIR
#   weston-x11 a new weston on its X11 backend, in a window of a new Xvfb
#              (both 1280x900), with no panel and a plain background: the
#              command gets WAYLAND_DISPLAY for the program and DISPLAY for
#              input to weston and pictures of what it shows
#   mutter     GNOME's compositor, headless, on a virtual monitor of 1280x900
#   mutter-x11 GNOME's compositor nested in a window of a new Xvfb (both
#              1280x900); DISPLAY as for weston-x11
#   kwin       KDE's compositor on its virtual backend (1280x900), which has
#              no input devices
#   kwin-x11   KDE's compositor nested in a window of a new Xvfb (both
#              1280x900), which takes the input sent to that server; DISPLAY
#              as for weston-x11
#   sway       sway, headless (1280x900), with no input devices
#
#   Every Wayland kind has an XDG_RUNTIME_DIR of its own. mutter and kwin
#   run with a session bus of their own, which the command does not see as
#   its session bus: DISPLAY_SERVER_BUS names it, for talking to the
#   compositor (dbus-send --bus="$DISPLAY_SERVER_BUS"); kwin's scripts print
#   into DISPLAY_SERVER_LOG. sway's command gets SWAYSOCK for swaymsg.
#
#   --size     another screen size for the server
#   --xft-dpi  (x11) sets the X resource Xft.dpi, from which the toolkit
#              takes its scale
#   --monitors (x11) monitors of these sizes side by side, from the left, at
#              96 dpi (RandR monitors on one screen that holds them all, in
#              place of --size); the toolkit numbers its screens in that order
#   --window-manager
#              (x11) a window manager (openbox) frames the windows, with a
#              title bar and borders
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

usage="usage: on-display.sh x11|wayland|weston-x11|mutter|mutter-x11|kwin|kwin-x11|sway [--size WxH] [--xft-dpi DPI] [--monitors WxH,WxH...] [--window-manager] [--server-stops] -- COMMAND..."
kind=${1:-}
[ $# -ge 1 ] && shift
width=1280
height=900
xft_dpi=""
monitors=""
window_manager=""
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
    --window-manager)
        window_manager=1
        shift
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
# The X server that a nested compositor runs in; stopped after it.
x_server=""
# What the server needs beside it (a window manager, a session bus); stopped
# after the server, before the X server.
helpers=()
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
    for helper in "${helpers[@]}"; do
        stop_server "$helper"
    done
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

# Waits up to ten seconds for the check "$1" to succeed while the server
# runs; fails with the server's log otherwise.
wait_until_ready() {
    for _ in $(seq 200); do
        eval "$1" >/dev/null 2>&1 && return
        server_running "$server" || break
        sleep 0.05
    done
    fail "$kind did not start: $(tail -5 "$work/server.log")"
}

start_runtime_dir() {
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR" || fail "cannot make $XDG_RUNTIME_DIR"
}

# A session bus for the compositor, outside the runtime folder so that the
# program does not take it for the user's bus.
start_session_bus() {
    command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed (Debian package dbus-daemon)"
    dbus-daemon --session --nofork --address="unix:path=$work/bus" --print-address=3 3>"$work/bus-address" \
        >"$work/bus.log" 2>&1 &
    helpers+=($!)
    for _ in $(seq 100); do
        [ -s "$work/bus-address" ] && break
        sleep 0.05
    done
    [ -s "$work/bus-address" ] || fail "the session bus did not start: $(tail -5 "$work/bus.log")"
    DISPLAY_SERVER_BUS=$(head -1 "$work/bus-address")
    export DISPLAY_SERVER_BUS
}

# Whether the compositor serves Wayland clients: it has answered a client's
# requests, the globals listed.
# shellcheck disable=SC2317 # run by wait_until_ready, from the command it is given
serves_wayland() {
    timeout 5 wayland-info 2>/dev/null | grep -q "interface: 'wl_compositor'"
}

if [ "$kind" != x11 ]; then
    [ -z "$xft_dpi" ] || fail "--xft-dpi is for x11"
    [ -z "$monitors" ] || fail "--monitors is for x11"
    [ -z "$window_manager" ] || fail "--window-manager is for x11"
fi
case "$kind" in
x11)
    start_xvfb
    if [ -n "$window_manager" ]; then
        command -v openbox >/dev/null || fail "openbox is not installed (Debian package openbox)"
        printf '<openbox_config><theme><name>Clearlooks</name></theme></openbox_config>\n' >"$work/openbox.xml"
        openbox --config-file "$work/openbox.xml" >"$work/wm.log" 2>&1 &
        helpers+=($!)
        # A window manager that runs names its window on the root window.
        for _ in $(seq 200); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.05
        done
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
            fail "openbox did not start: $(tail -5 "$work/wm.log")"
    fi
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
mutter | mutter-x11)
    command -v mutter >/dev/null || fail "mutter is not installed (Debian package mutter)"
    command -v wayland-info >/dev/null || fail "wayland-info is not installed (Debian package wayland-utils)"
    if [ "$kind" = mutter-x11 ]; then
        start_xvfb
        x_server=$server
        # Its window on the X server takes the size of its one monitor.
        export MUTTER_DEBUG_DUMMY_MODE_SPECS=${width}x${height}
        backend=(--nested)
    else
        backend=(--headless --virtual-monitor "${width}x${height}")
    fi
    start_runtime_dir
    start_session_bus
    export WAYLAND_DISPLAY=tessaval-test
    DBUS_SESSION_BUS_ADDRESS=$DISPLAY_SERVER_BUS mutter "${backend[@]}" --wayland --no-x11 \
        --wayland-display="$WAYLAND_DISPLAY" >"$work/server.log" 2>&1 &
    server=$!
    unset MUTTER_DEBUG_DUMMY_MODE_SPECS
    wait_until_ready serves_wayland
    ;;
kwin | kwin-x11)
    command -v kwin_wayland >/dev/null || fail "kwin_wayland is not installed (Debian package kwin-wayland)"
    command -v dbus-send >/dev/null || fail "dbus-send is not installed (Debian package dbus-bin)"
    # Debian's kwin_wayland carries a file capability (to raise its own
    # resource limits), which a container may refuse to execute; a copy has
    # none. It keeps the name, by which KWin finds its own Qt platform.
    mkdir "$work/kwin" || fail "cannot make $work/kwin"
    cp "$(command -v kwin_wayland)" "$work/kwin/kwin_wayland" || fail "cannot copy kwin_wayland"
    if [ "$kind" = kwin-x11 ]; then
        start_xvfb
        x_server=$server
        backend=(--x11-display "$DISPLAY")
    else
        backend=(--virtual)
    fi
    start_runtime_dir
    start_session_bus
    export WAYLAND_DISPLAY=tessaval-test
    export DISPLAY_SERVER_LOG=$work/server.log
    # Its screenshot interface open to the tests, which take pictures of it.
    DBUS_SESSION_BUS_ADDRESS=$DISPLAY_SERVER_BUS KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
        "$work/kwin/kwin_wayland" "${backend[@]}" --no-lockscreen --socket "$WAYLAND_DISPLAY" \
        --width "$width" --height "$height" >"$DISPLAY_SERVER_LOG" 2>&1 &
    server=$!
    # It answers on the bus once its workspace is up.
    wait_until_ready "dbus-send --bus='$DISPLAY_SERVER_BUS' --print-reply --dest=org.kde.KWin / org.freedesktop.DBus.Peer.Ping"
    wait_until_ready serves_wayland
    ;;
sway)
    command -v sway >/dev/null || fail "sway is not installed (Debian package sway)"
    command -v unshare >/dev/null || fail "unshare is not installed (Debian package util-linux)"
    start_runtime_dir
    printf 'xwayland disable\noutput HEADLESS-1 mode %sx%s\n' "$width" "$height" >"$work/sway.config"
    # sway refuses to run as root; in a user namespace of its own it is not
    # root, and what it makes still belongs to this user outside.
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        unshare --user --map-user=1000 --map-group=1000 sway -c "$work/sway.config" >"$work/server.log" 2>&1 &
    server=$!
    # It names its sockets itself.
    # The command is run by wait_until_ready, which expands it each time.
    # shellcheck disable=SC2016
    wait_until_ready 'ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock && ls "$XDG_RUNTIME_DIR"/wayland-[0-9]'
    SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)
    sockets=("$XDG_RUNTIME_DIR"/wayland-[0-9])
    WAYLAND_DISPLAY=$(basename "${sockets[0]}")
    export SWAYSOCK WAYLAND_DISPLAY
    wait_until_ready "swaymsg -t get_outputs | grep -q '\"name\": \"HEADLESS-1\"' && serves_wayland"
    ;;
*)
    fail "unknown display kind '$kind': x11, wayland, weston-x11, mutter, mutter-x11, kwin, kwin-x11 or sway"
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
