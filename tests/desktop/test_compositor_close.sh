#!/usr/bin/env bash
# The program's window on a compositor that draws title bars itself (KDE's
# KWin, sway): it maps with the compositor's title bar above its content, and
# the compositor's own close ends the program with status 0 within five
# seconds, idle or during a search, with nothing on standard error. Runs
# under on-display.sh kwin-x11 (KWin nested in an X server, which takes the
# keys) or sway.
#
# The compositor tells where it put the window: KWin through a script of its
# own, which prints the window's frame and the program's surface into the
# compositor's log; sway through swaymsg's tree, the title bar as the
# node's decoration. The close is KWin's closeWindow() from such a script,
# and sway's kill command. During a search: Tab from the board, which
# has the focus at start, and space on the odd-first button start it, through
# the X server for KWin and with wtype on sway; the program is held in its
# search (hold_in_search) while the compositor's close reaches it, and goes on.
#
#   test_compositor_close.sh PROGRAM HOLD_IN_SEARCH idle|search
set -uo pipefail

program=$1
holder=$2
when=$3
# shellcheck source=tests/support/program_process.sh
source "$(dirname "$0")/../support/program_process.sh"
start_watch compositor-close

# The least height of a title bar.
title_bar_height=16

if [ -n "${SWAYSOCK:-}" ]; then
    compositor=sway
    command -v wtype >/dev/null || { echo "wtype is not installed (Debian package wtype)"; exit 1; }
elif [ -n "${DISPLAY_SERVER_BUS:-}" ] && [ -n "${DISPLAY_SERVER_LOG:-}" ]; then
    compositor=kwin
    command -v xdotool >/dev/null || { echo "xdotool is not installed (Debian package xdotool)"; exit 1; }
    [ -n "${DISPLAY:-}" ] || { echo "no X display to send keys through: run under on-display.sh kwin-x11"; exit 1; }
else
    echo "run under on-display.sh kwin-x11 or sway"
    exit 1
fi

# Runs a KWin script (its text on standard input) and prints what it printed,
# the lines that start with the script's own mark.
scripts=0
kwin_script() {
    scripts=$((scripts + 1))
    local name=tessaval-test-$scripts
    local file=$work/$name.js
    sed "s/@MARK@/$name/g" >"$file"
    local kwin=(dbus-send --bus="$DISPLAY_SERVER_BUS" --print-reply --dest=org.kde.KWin /Scripting)
    "${kwin[@]}" org.kde.kwin.Scripting.loadScript "string:$file" "string:$name" >/dev/null || return 1
    "${kwin[@]}" org.kde.kwin.Scripting.start >/dev/null || return 1
    # The script has run once its last line is in the log.
    for _ in $(seq 50); do
        grep -q "^js: $name end" "$DISPLAY_SERVER_LOG" && break
        sleep 0.05
    done
    "${kwin[@]}" org.kde.kwin.Scripting.unloadScript "string:$name" >/dev/null
    sed -n "s/^js: $name //p" "$DISPLAY_SERVER_LOG" | grep -v '^end$'
}

# Prints "FRAME_WIDTH FRAME_HEIGHT CONTENT_WIDTH CONTENT_HEIGHT" of the
# program's window, its frame with the compositor's title bar and the
# program's own surface, once the compositor has it.
window_geometry() {
    if [ "$compositor" = kwin ]; then
        kwin_script <<EOF
var windows = workspace.clientList();
for (var i = 0; i < windows.length; ++i) {
    var w = windows[i];
    if (w.pid == $pid && !w.noBorder) {
        print("@MARK@ " + w.frameGeometry.width + " " + w.frameGeometry.height + " " + w.bufferGeometry.width + " "
              + w.bufferGeometry.height);
    }
}
print("@MARK@ end");
EOF
    else
        # The window's node: its rect (content) and deco_rect (title bar).
        swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("pid") == int(sys.argv[1]) and node.get("border") == "normal":
        rect, deco = node["rect"], node["deco_rect"]
        print(rect["width"], rect["height"] + deco["height"], rect["width"], rect["height"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$pid"
    fi
}

# The compositor's own close of the program's window.
close_window() {
    if [ "$compositor" = kwin ]; then
        kwin_script <<EOF >/dev/null
var windows = workspace.clientList();
for (var i = 0; i < windows.length; ++i) {
    if (windows[i].pid == $pid) {
        windows[i].closeWindow();
    }
}
print("@MARK@ end");
EOF
    else
        swaymsg "[pid=$pid] kill" >/dev/null
    fi
}

# Keys to the focused window.
press() {
    if [ "$compositor" = kwin ]; then
        # KWin's window on the X server takes the keys with the pointer in it.
        xdotool mousemove 20 20 key "$@"
    else
        # wtype's keyboard is new to the compositor each time it runs, and
        # the window takes keys from it only after a pause; its last key is
        # released only with a pause after it.
        local keys=()
        for key in "$@"; do
            keys+=(-k "$key" -s 300)
        done
        wtype -s 300 "${keys[@]}"
    fi
}

# Moves the focus from the board to the odd-first button (Tab) and presses
# space while the program runs in slices, until it is stopped in the
# search's own code ($holder, the hold_in_search helper, does that), however
# fast the search is; presses space again where no search came (the focus
# stays on the button), up to three times in all. The program runs while
# the keys come: sway gives a new keyboard's keys to a client only once the
# client has taken the keyboard's arrival (seen: keys sent to a stopped
# program never reached it).
hold_in_search() {
    local keys=(Tab space) holding status
    for _ in 1 2 3; do
        "$holder" stop "$pid" || return 1
        "$holder" search "$pid" &
        holding=$!
        press "${keys[@]}"
        keys=(space)
        wait "$holding"
        status=$?
        case $status in
        0) return 0 ;;
        1) search_resume ;;
        *) return 1 ;;
        esac
    done
    kill -CONT "$pid" 2>/dev/null
    return 1
}

QT_QPA_PLATFORM=wayland "$program" 2>"$work/stderr" &
pid=$!
geometry=""
for _ in $(seq 100); do
    running || break
    geometry=$(window_geometry)
    [ -n "$geometry" ] && break
    sleep 0.1
done
[ -n "$geometry" ] || { echo "the window did not map with a title bar of $compositor's"; cat "$work/stderr"; exit 1; }
read -r frame_width frame_height width height <<<"$geometry"
echo "$compositor: the frame is ${frame_width}x${frame_height}, the program's window ${width}x${height}"
if [ "$frame_height" -lt $((height + title_bar_height)) ]; then
    echo "no title bar of $compositor's above the window"
    exit 1
fi

if [ "$when" = search ]; then
    hold_in_search || { echo "the space key started no search"; exit 1; }
    echo "a search runs, held in its own code"
    close_window || { echo "$compositor did not take the close"; exit 1; }
    # The compositor has sent the close; the program meets it at the
    # search's next report.
    sleep 0.3
    search_resume
else
    close_window || { echo "$compositor did not take the close"; exit 1; }
fi
ended_within 50 "the program was still running five seconds after $compositor's close"
failed=0
[ "$status" -eq 0 ] || { echo "exit status $status, not 0"; failed=1; }
if [ -s "$work/stderr" ]; then
    echo "standard error is not empty:"
    cat "$work/stderr"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "$compositor's close ($when) ended the program with status 0, ${took} ms after"
exit $failed
