#!/usr/bin/env bash
# tools/build-qt-windows takes a cached Qt for Windows for built only with
# the record of a finished build for this version, compiler and options, and
# removes a half-built one before building again. Checked on copies of the
# real cache's record in caches of the test's own, with an apt-get that
# fails, so that no case starts a real build.
#
#   test_qt_windows_cache.sh BUILD_QT_WINDOWS
# The set-ups given to check_print are commands it runs, with the variables
# exported: single-quoted so that they expand there.
# shellcheck disable=SC2016
set -uo pipefail

script=${1:?usage: test_qt_windows_cache.sh tools/build-qt-windows}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

real_prefix=$("$script" --print) || {
    echo "FAIL: Qt for Windows is not built (tools/install-deps --windows builds it)" >&2
    exit 1
}
record=$(cat "$real_prefix/.tessaval-built")
folder=$(basename "$real_prefix")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "apt-get: not in this test" >&2\nexit 100\n' >"$work/bin/apt-get"
chmod +x "$work/bin/apt-get"

# Each case: a cache with the folder made as the case says, and whether
# --print takes it for built.
check_print() {
    local name=$1 expected=$2 make=$3
    local cache="$work/$name"
    mkdir -p "$cache"
    (cd "$cache" && eval "$make")
    local out status
    out=$(TESSAVAL_CACHE_DIR=$cache "$script" --print 2>/dev/null)
    status=$?
    if [ "$expected" = built ]; then
        if [ $status -ne 0 ] || [ "$out" != "$cache/$folder" ]; then
            fail "$name: not taken for built (status $status, '$out')"
        fi
    else
        if [ $status -eq 0 ] || [ -n "$out" ]; then
            fail "$name: taken for built (status $status, '$out')"
        fi
    fi
}
export record folder
check_print finished built 'mkdir "$folder" && printf "%s\n" "$record" >"$folder/.tessaval-built"'
check_print missing not-built ':'
check_print half-built not-built 'mkdir -p "$folder/lib" && touch "$folder/lib/Qt6Core.dll"'
check_print other-options not-built \
    'mkdir "$folder" && printf "%s\n" "$record" | sed "s/FEATURE_xml=OFF/FEATURE_xml=ON/" >"$folder/.tessaval-built"'
check_print other-version not-built \
    'mkdir "$folder" && printf "%s\n" "$record" | sed "1s/.*/qt6-base 0.0.0/" >"$folder/.tessaval-built"'
check_print unfinished-record not-built \
    'mkdir "$folder" && printf "%s\n" "$record" | head -n 3 >"$folder/.tessaval-built"'

# A half-built folder goes before the build starts again; where the build
# fails, nothing is printed and no record is left.
cache="$work/rebuild"
mkdir -p "$cache/$folder/lib"
touch "$cache/$folder/lib/Qt6Core.dll"
out=$(PATH="$work/bin:$PATH" TESSAVAL_CACHE_DIR=$cache "$script" 2>"$work/rebuild.err")
status=$?
[ $status -ne 0 ] || fail "rebuild: a failed build reported success"
[ -z "$out" ] || fail "rebuild: a failed build printed '$out'"
[ ! -e "$cache/$folder/lib/Qt6Core.dll" ] || fail "rebuild: the half-built folder was kept"
[ ! -e "$cache/$folder/.tessaval-built" ] || fail "rebuild: a failed build left a record"
grep -q "apt-get: not in this test" "$work/rebuild.err" || fail "rebuild: the build did not start again"

if [ $failures -ne 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "build-qt-windows: the cache checks passed"
