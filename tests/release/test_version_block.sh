#!/usr/bin/env bash
# The Windows resource script's version block carries the project's version
# in its four places: FILEVERSION and PRODUCTVERSION as numbers, and the
# FileVersion and ProductVersion texts; its fixed flags mark a pre-release
# build of an application. With a resource compiler given, the script must
# also compile, and the compiled block must read back the same.
#
#   test_version_block.sh RC_FILE VERSION [WINDRES]
set -uo pipefail

rc=$1
version=$2
windres=${3:-}
numbers=${version//./,}
# The compiler writes the numbers back with a space after each comma.
numbers_re=${version//./,[[:space:]]*}
fail() { echo "FAIL: $*"; exit 1; }

[[ -f $rc ]] || fail "no resource script $rc"

check_block() {
    local text=$1 what=$2
    grep -Eq "^[[:space:]]*FILEVERSION[[:space:]]+${numbers_re}[[:space:]]*$" <<<"$text" ||
        fail "$what: FILEVERSION is not $numbers"
    grep -Eq "^[[:space:]]*PRODUCTVERSION[[:space:]]+${numbers_re}[[:space:]]*$" <<<"$text" ||
        fail "$what: PRODUCTVERSION is not $numbers"
    grep -Eq "VALUE \"FileVersion\", \"$version(\\\\0)?\"" <<<"$text" ||
        fail "$what: the FileVersion text is not \"$version\""
    grep -Eq "VALUE \"ProductVersion\", \"$version(\\\\0)?\"" <<<"$text" ||
        fail "$what: the ProductVersion text is not \"$version\""
}

# The fixed flags and the file's kind, by name in the script and as the
# compiler writes them back: exactly the pre-release flag, within the mask.
fixed_value() { sed -n "s/^[[:space:]]*$1[[:space:]]\{1,\}\([^[:space:]]*\)[[:space:]]*\$/\1/p" <<<"$2" | head -n1; }
check_fixed() {
    local text=$1 what=$2 mask=$3 flags=$4 type=$5
    [[ $(fixed_value FILEFLAGSMASK "$text") == "$mask" ]] || fail "$what: FILEFLAGSMASK is not $mask"
    [[ $(fixed_value FILEFLAGS "$text") == "$flags" ]] || fail "$what: FILEFLAGS is not $flags"
    [[ $(fixed_value FILETYPE "$text") == "$type" ]] || fail "$what: FILETYPE is not $type"
}

check_block "$(cat "$rc")" "the script"
check_fixed "$(cat "$rc")" "the script" VS_FFI_FILEFLAGSMASK VS_FF_PRERELEASE VFT_APP
echo "ok: the script's version block says $version, for a pre-release application"

if [[ -z $windres ]]; then
    echo "no resource compiler (x86_64-w64-mingw32-windres); the script was not compiled"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The Windows headers (winver.h) of the cross toolchain, where the compiler
# itself would find them.
headers=$(dirname "$(dirname "$windres")")/x86_64-w64-mingw32/include
"$windres" --include-dir="$headers" --preprocessor-arg=-D_WIN32 --preprocessor-arg=-D_WIN64 --input "$rc" --output-format=res --output "$work/tessaval.res" >"$work/log" 2>&1 ||
    fail "the resource compiler rejects the script: $(cat "$work/log")"
decompiled=$("$windres" --input "$work/tessaval.res" --input-format=res --output-format=rc 2>&1) ||
    fail "the compiled resources cannot be read back: $decompiled"
grep -q '"MAINICON" 14' <<<"$decompiled" || fail "the compiled resources have no MAINICON icon group"
check_block "$decompiled" "the compiled block"
check_fixed "$decompiled" "the compiled block" 0x3f 0x2 0x1
echo "ok: compiled with $(basename "$windres"); the compiled block says $version"
