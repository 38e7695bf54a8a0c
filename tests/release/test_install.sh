#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks what a desktop
# needs from it: exactly the expected files, a desktop entry and AppStream
# metadata that Debian's validators accept and that name each other, the
# installed program and the icons consistently, and icons of the sizes their
# folders promise; a manual page and a Debian changelog for this release.
#
#   test_install.sh BUILD_DIR VERSION RELEASE_DATE FILE_LIST
set -euo pipefail

build=$1
version=$2
release_date=$3
file_list=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
prefix=$root/usr

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The validators report the component id's top-level domain as unknown, which
# it is: the project's address is under .example. Any other issue fails.
only_known_issues() {
    local report=$1
    if grep -E '^\s*[EWIP]: ' "$report" | grep -v 'cid-maybe-not-rdns' >/dev/null; then
        return 1
    fi
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

# Exactly the expected files, nothing missing and nothing extra.
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$work/actual"
grep -v '^\s*$' "$file_list" | LC_ALL=C sort >"$work/expected"
diff -u "$work/expected" "$work/actual" || fail "installed files differ from $file_list"

# The program, a game: in games/, where the package's section wants it.
program=$prefix/games/tessaval
[[ -x $program ]] || fail "games/tessaval is not executable"
file -b "$program" | grep -q '^ELF .* executable' ||
    fail "games/tessaval is not an ELF executable: $(file -b "$program")"

# The manual page, in section 6 for a game: of this release, with the
# sections a user looks for. The package test has lintian check how it is
# compressed and formatted.
manual=$prefix/share/man/man6/tessaval.6.gz
if [[ -f $manual ]]; then
    page=$(gzip -dc "$manual")
    th=$(grep -m1 '^\.TH' <<<"$page")
    [[ $th == ".TH TESSAVAL 6 $release_date \"Tessaval $version\" \"Games\"" ]] ||
        fail "the manual page's .TH is not section 6 of $version on $release_date: $th"
    for section in NAME SYNOPSIS DESCRIPTION ENVIRONMENT '"EXIT STATUS"'; do
        grep -qx "\.SH $section" <<<"$page" || fail "the manual page has no $section section"
    done
else
    fail "no manual page share/man/man6/tessaval.6.gz"
fi

# The Debian changelog: its latest entry is this release, on its date.
changelog=$prefix/share/doc/tessaval/changelog.gz
if [[ -f $changelog ]]; then
    gzip -dc "$changelog" >"$work/changelog"
    entry() { dpkg-parsechangelog -l "$work/changelog" -S "$1"; }
    [[ $(entry Source) == tessaval ]] || fail "the changelog's package is '$(entry Source)'"
    [[ $(entry Version) == "$version" ]] || fail "the changelog's latest version is '$(entry Version)', not $version"
    [[ $(date -u -d "$(entry Date)" +%F) == "$release_date" ]] ||
        fail "the changelog's latest entry is dated '$(entry Date)', not $release_date"
else
    fail "no Debian changelog share/doc/tessaval/changelog.gz"
fi

# The desktop entry.
desktops=("$prefix"/share/applications/*.desktop)
if [[ ${#desktops[@]} -ne 1 || ! -f ${desktops[0]} ]]; then
    fail "expected one desktop entry in share/applications"
    exit 1
fi
desktop=${desktops[0]}
desktop_id=$(basename "$desktop" .desktop)
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop_id.desktop"

entry_value() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
[[ $(entry_value Type) == Application ]] || fail "Type is not Application"
exec_command=$(entry_value Exec | awk '{print $1}')
[[ -n $exec_command && -x $prefix/games/$exec_command ]] ||
    fail "Exec '$exec_command' is not a program installed in games/"
[[ $(entry_value Icon) == "$desktop_id" ]] ||
    fail "Icon '$(entry_value Icon)' is not the desktop id '$desktop_id'"
[[ ";$(entry_value Categories)" == *";Game;"* ]] || fail "Categories do not include Game"
for key in Name GenericName Comment Keywords; do
    [[ -n $(entry_value "$key\\[de\\]") ]] || fail "the desktop entry has no German $key"
done
# A window program: the desktop starts it without a terminal.
[[ $(entry_value Terminal) == false ]] || fail "Terminal is '$(entry_value Terminal)', not false"

# The AppStream metadata, alone and together with the tree it describes.
metainfo=$prefix/share/metainfo/$desktop_id.metainfo.xml
if [[ -f $metainfo ]]; then
    if ! { appstreamcli validate --no-net --pedantic "$metainfo" >"$work/validate.log" 2>&1 &&
        only_known_issues "$work/validate.log"; }; then
        cat "$work/validate.log" >&2
        fail "appstreamcli validate reports issues"
    fi
    if ! { appstreamcli validate-tree --no-net --pedantic "$root" >"$work/validate-tree.log" 2>&1 &&
        only_known_issues "$work/validate-tree.log"; }; then
        cat "$work/validate-tree.log" >&2
        fail "appstreamcli validate-tree reports issues"
    fi

    xml_text() { sed -n "s|.*<$1[^>]*>\([^<]*\)</$1>.*|\1|p" "$metainfo" | head -n1; }
    [[ $(xml_text id) == "$desktop_id" ]] ||
        fail "metainfo id '$(xml_text id)' is not the desktop id '$desktop_id'"
    [[ $(xml_text launchable) == "$desktop_id.desktop" ]] ||
        fail "metainfo launchable '$(xml_text launchable)' is not $desktop_id.desktop"
    grep -Eq "<release version=\"$version\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"" "$metainfo" ||
        fail "metainfo has no dated release $version"
    grep -q '<content_rating type="oars-1\.[01]"' "$metainfo" || fail "metainfo has no OARS content rating"
        # German beside the English texts.
    for element in name summary p caption; do
        grep -q "<$element xml:lang=\"de\">" "$metainfo" || fail "metainfo has no German $element"
    done
    # Each binary that the metadata says the package provides is installed.
    binaries=$(sed -n 's|.*<binary>\([^<]*\)</binary>.*|\1|p' "$metainfo")
    [[ -n $binaries ]] || fail "metainfo provides no binary"
    for binary in $binaries; do
        [[ -x $prefix/games/$binary ]] || fail "metainfo provides binary '$binary', which is not installed in games/"
    done
    grep -Eq '<image[^>]*>https://tessaval\.example/[^<]+</image>' "$metainfo" ||
        fail "metainfo screenshot is not under the project's address"
else
    fail "no metainfo named after the desktop id: share/metainfo/$desktop_id.metainfo.xml"
fi

# The icons: each PNG's header gives the size its folder names, and the
# scalable one is a square SVG drawing.
png_size() {
    # Bytes 0-7 are the PNG signature; IHDR's width and height follow at 16-23.
    local sig dims
    sig=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
    [[ $sig == 89504e470d0a1a0a ]] || { echo "not-png"; return; }
    dims=$(od -An -tu1 -j16 -N8 "$1")
    awk '{ printf "%dx%d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }' <<<"$dims"
}
icons=0
for png in "$prefix"/share/icons/hicolor/*/apps/"$desktop_id".png; do
    [[ -f $png ]] || continue
    icons=$((icons + 1))
    folder=$(basename "$(dirname "$(dirname "$png")")")
    [[ $(png_size "$png") == "$folder" ]] || fail "$folder icon is $(png_size "$png")"
done
[[ -f $prefix/share/icons/hicolor/32x32/apps/$desktop_id.png ]] || fail "no 32x32 icon named $desktop_id.png"
[[ $icons -ge 2 ]] || fail "expected PNG icons in several sizes, found $icons"

svg=$prefix/share/icons/hicolor/scalable/apps/$desktop_id.svg
if [[ -f $svg ]]; then
    [[ $(file -b --mime-type "$svg") == image/svg+xml ]] || fail "scalable icon is $(file -b --mime-type "$svg")"
    grep -Eq '<svg[^>]* viewBox="0 0 ([0-9.]+) \1"' "$svg" || fail "scalable icon has no square viewBox"
else
    fail "no scalable icon named $desktop_id.svg"
fi

if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "installed tree is complete and valid"
