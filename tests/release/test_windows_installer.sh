#!/usr/bin/env bash
# The Windows installer and the portable zip, under wine, in a wine prefix of
# their own made afresh: the installer installs silently (/S) exactly the
# files of FILE_LIST into Program Files\Tessaval, an entry in the Start menu
# that shows the program's icon, and the Uninstall key that "Apps & features"
# lists, with the version and the publisher; the zip holds the same files,
# byte for byte, in one folder. The installed program starts with only what
# was installed (no DLL folder on wine's PATH), its window appears, it opens
# Qt's German translation from the installed folder when the user's language
# is German, and it ends with status 0 when its window is asked to close. The
# QuietUninstallString, run as "Apps & features" would, removes the folder,
# the entry and the key.
#
#   test_windows_installer.sh SETUP.EXE ZIP VERSION PUBLISHER FILE_LIST WINE-RUN PREFIX
#
# WINE-RUN is tests/support/wine-run.sh; PREFIX the wine prefix to make
# (removed first where it is there; its wine server stops at the end). Run
# inside on-display.sh x11 --window-manager: the window appears on that
# server.
set -uo pipefail

if [ $# -ne 7 ]; then
    echo "usage: test_windows_installer.sh SETUP.EXE ZIP VERSION PUBLISHER FILE_LIST WINE-RUN PREFIX" >&2
    exit 2
fi
setup=$1
zip=$2
version=$3
publisher=$4
file_list=$5
wine_run=$6
prefix=$7
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run inside on-display.sh x11 --window-manager" >&2; exit 2; }
command -v inotifywait >/dev/null || { echo "inotifywait is missing (Debian's inotify-tools)" >&2; exit 2; }

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
stop() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaval-installer.XXXXXX") || stop "cannot make a temporary folder"
program_pid=""
watch_pid=""
# shellcheck disable=SC2317 # run by the EXIT trap
clean_up() {
    [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null
    [ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null
    "$wine_run" --prefix "$prefix" --stop
    rm -rf "$work"
}
trap clean_up EXIT

# No variable of the test's reaches the program's Qt (the launcher would
# pass QT_* on).
while IFS= read -r name; do
    unset "$name"
done < <(compgen -e | grep '^QT_' || true)

# Every wine command of the test runs with the test's display: the first
# one starts the prefix's server and wine's services, whose desktop process
# the program's window needs, and which with no display would give it none.
# None waits for ever: one still running after two minutes is ended, and
# ends with status 124.
in_prefix() { timeout -k 5 120 "$wine_run" --prefix "$prefix" --display -- "$@"; }

folder_name='C:\Program Files\Tessaval'
folder="$prefix/drive_c/Program Files/Tessaval"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tessaval.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaval'

# The key's values as "name=value" lines; fails where there is no key.
key_values() {
    in_prefix reg query "$key" 2>/dev/null | tr -d '\r' |
        sed -n 's/^    \([^ ].*[^ ]\)    REG_[A-Z_]*    \(.*\)$/\1=\2/p; s/^    \([^ ].*[^ ]\)    REG_[A-Z_]*$/\1=/p'
    [ "${PIPESTATUS[0]}" -eq 0 ]
}

timeout -k 5 120 "$wine_run" --prefix "$prefix" --display --fresh || stop "could not make the wine prefix $prefix"
[ ! -e "$folder" ] || stop "the fresh prefix already has $folder"

# The installer, silently.
in_prefix "$setup" /S >"$work/setup.log" 2>&1
status=$?
[ "$status" -eq 0 ] || stop "the installer ended with status $status: $(tail -5 "$work/setup.log")"
[ -d "$folder" ] || stop "the installer made no $folder_name"

# Exactly the expected files, nothing missing and nothing extra.
(cd "$folder" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
grep -v '^\s*$' "$file_list" | LC_ALL=C sort >"$work/expected"
diff -u "$work/expected" "$work/installed" || fail "the installed files differ from $file_list"

# The zip: one folder, which holds what the installer installed but its
# uninstaller, the same bytes.
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip") || fail "cmake -E tar cannot unpack $zip"
tops=$(cd "$work/zip" && ls -A)
if [ "$tops" = Tessaval ]; then
    diff -r --exclude=uninstall.exe "$work/zip/Tessaval" "$folder" || fail "the zip's Tessaval folder differs from the installed one"
    (cd "$work/zip/Tessaval" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$work/zipped"
    grep -vx uninstall.exe "$work/expected" | diff -u - "$work/zipped" || fail "the zip's files differ from $file_list"
else
    fail "the zip holds '$tops', not the one folder Tessaval"
fi

# The Start-menu entry starts the program and shows its icon: the shortcut
# holds the program's path as its target's, in the local code page, and as
# its icon's, the only one of its texts in UTF-16 that names the program.
if [ -f "$shortcut" ]; then
    strings -a -n 8 "$shortcut" | grep -qxF "$folder_name\\tessaval.exe" ||
        fail "the Start-menu entry does not start $folder_name\\tessaval.exe: $(strings -a -n 8 "$shortcut" | tr '\n' ' ')"
    strings -el "$shortcut" | grep -qF "$folder_name\\tessaval.exe" ||
        fail "the Start-menu entry does not name $folder_name\\tessaval.exe as its icon: $(strings -el "$shortcut" | tr '\n' ' ')"
else
    fail "no Start-menu entry $shortcut"
fi

# The Uninstall key. EstimatedSize is the folder's size in kibibytes.
values=$(key_values) || stop "no key $key"
size_kib=$(find "$folder" -type f -printf '%s\n' | awk '{ sum += $1 } END { print int(sum / 1024) }')
expect_value() {
    local line
    line=$(grep -m1 "^$1=" <<<"$values")
    [ "$line" = "$1=$2" ] || fail "the Uninstall key's $1 is '${line#*=}', not '$2'"
}
expect_value DisplayName Tessaval
expect_value DisplayVersion "$version"
expect_value Publisher "$publisher"
expect_value DisplayIcon "\"$folder_name\\tessaval.exe\",0"
expect_value UninstallString "\"$folder_name\\uninstall.exe\""
expect_value QuietUninstallString "\"$folder_name\\uninstall.exe\" /S"
expect_value InstallLocation "$folder_name"
reported=$(($(grep -m1 '^EstimatedSize=' <<<"$values" | cut -d= -f2)))
if [ "$reported" -lt "$size_kib" ] || [ "$reported" -gt $((size_kib + 1)) ]; then
    fail "the Uninstall key's EstimatedSize is $reported KiB; the folder holds $size_kib KiB"
fi
# Wine's own list of installed programs, its "Apps & features", reads the key.
in_prefix uninstaller --list 2>/dev/null | tr -d '\r' | grep -qx 'Tessaval|||Tessaval' ||
    fail "wine's list of installed programs has no Tessaval"

# The installed program, in German, with only the installed DLLs: Qt's
# German translation is opened from the installed folder (inotify sees every
# process's opens, wine's server's included), its window appears, and it ends
# with status 0 when asked to close (taskkill without /F posts WM_CLOSE to its
# windows, the message a close box leads to).
inotifywait -m -e open --format '%f' "$folder/translations" >"$work/opened" 2>"$work/watch.log" &
watch_pid=$!
for _ in $(seq 100); do
    grep -q 'Watches established' "$work/watch.log" && break
    kill -0 "$watch_pid" 2>/dev/null || break
    sleep 0.1
done
grep -q 'Watches established' "$work/watch.log" || stop "inotifywait did not start: $(cat "$work/watch.log")"

LANGUAGE="" LC_ALL=de_DE.UTF-8 LC_MESSAGES=de_DE.UTF-8 LANG=de_DE.UTF-8 \
    "$wine_run" --prefix "$prefix" --display -- "$folder_name\\tessaval.exe" >"$work/program.log" 2>&1 &
program_pid=$!
window=""
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^Tessaval$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    fail "the installed program showed no window: $(tail -5 "$work/program.log")"
else
    in_prefix taskkill /IM tessaval.exe >"$work/taskkill.log" 2>&1 || fail "taskkill failed: $(cat "$work/taskkill.log")"
fi
for _ in $(seq 300); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
    fail "the installed program did not end within 30 s of being asked to close"
    kill -9 "$program_pid" 2>/dev/null
fi
wait "$program_pid"
status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the installed program ended with status $status: $(tail -5 "$work/program.log")"
kill "$watch_pid" 2>/dev/null
wait "$watch_pid" 2>/dev/null
watch_pid=""
grep -qx qtbase_de.qm "$work/opened" ||
    fail "the program did not open translations\\qtbase_de.qm (opened: $(tr '\n' ' ' <"$work/opened"))"

# The quiet uninstall, as "Apps & features" runs it: the quoted program and
# its arguments. The uninstaller copies itself out of the folder and goes on
# from there, so its first process ends at once: the test waits for the
# folder, the entry and the key to go.
quiet=$(grep -m1 '^QuietUninstallString=' <<<"$values" | cut -d= -f2-)
if [[ $quiet =~ ^\"([^\"]+)\"\ *(.*)$ ]]; then
    read -r -a arguments <<<"${BASH_REMATCH[2]}"
    in_prefix "${BASH_REMATCH[1]}" "${arguments[@]}" >"$work/uninstall.log" 2>&1 ||
        fail "the uninstaller ended with status $?: $(tail -5 "$work/uninstall.log")"
    for _ in $(seq 300); do
        [ ! -e "$folder" ] && [ ! -e "$shortcut" ] && ! key_values >/dev/null && break
        sleep 0.1
    done
    if [ -e "$folder" ]; then
        fail "the uninstaller left $folder_name: $(cd "$folder" && find . | tr '\n' ' ')"
    fi
    [ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu entry"
    ! key_values >/dev/null || fail "the uninstaller left the key $key"
else
    fail "the QuietUninstallString '$quiet' does not start with a quoted program"
fi

if [ $failures -ne 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "installer: installed, started, closed and uninstalled"
