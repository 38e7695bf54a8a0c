#!/usr/bin/env bash
# Makes the Debian package from the build tree into a temporary folder and
# checks its name, its control fields and that it holds exactly the installed
# files under /usr, with the program executable and everything owned by root;
# and that lintian finds no error and no warning in it.
#
#   test_package.sh BUILD_DIR VERSION FILE_LIST
set -euo pipefail

build=$1
version=$2
file_list=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; echo "FAIL: cpack -G DEB" >&2; exit 1; }

arch=$(dpkg --print-architecture)
deb=$work/out/tessaval_${version}_${arch}.deb
if [[ ! -f $deb ]]; then
    echo "FAIL: no tessaval_${version}_${arch}.deb; cpack made:" >&2
    ls "$work/out" >&2
    exit 1
fi
others=$(find "$work/out" -maxdepth 1 -name '*.deb' ! -name "$(basename "$deb")")
[[ -z $others ]] || fail "cpack made other packages too: $others"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tessaval ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', not $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture is '$(field Architecture)', not $arch"
[[ $(field Section) == games ]] || fail "Section is '$(field Section)', not games"
name_address='^[^<>]+ <[^<>@]+@[^<>@]+>$'
[[ $(field Maintainer) =~ $name_address ]] ||
    fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[[ -n $(field Description) ]] || fail "no Description"

# Depends is read off the program by dpkg-shlibdeps, so it names the Qt 6
# libraries the program links and the C library, with versions; the platform
# plugins and the fonts the layout is made for are named by hand.
depends=$(field Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6 qt6-qpa-plugins fonts-liberation; do
    listed="(^|, )${package//+/\\+}( \\([^)]*\\))?(,|$)"
    [[ $depends =~ $listed ]] || fail "Depends does not name $package: $depends"
done
versioned='(^|, )libqt6widgets6 \(>= 6\.'
[[ $depends =~ $versioned ]] || fail "Depends has no versioned libqt6widgets6: $depends"
recommends=$(field Recommends)
recommended='(^|, )qt6-wayland(,|$)'
[[ $recommends =~ $recommended ]] || fail "Recommends does not name qt6-wayland: $recommends"

# The contents: exactly the installed files under /usr, root-owned, the
# program executable by all and the data files readable by all.
dpkg-deb -c "$deb" >"$work/contents"
awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' "$work/contents" | LC_ALL=C sort >"$work/actual"
grep -v '^\s*$' "$file_list" | LC_ALL=C sort >"$work/expected"
diff -u "$work/expected" "$work/actual" || fail "package files differ from $file_list"
awk '$6 !~ /^\.\/usr\// { print }' "$work/contents" | grep . >/dev/null && fail "package has files outside /usr"
awk '$2 != "root/root" { print }' "$work/contents" | grep . >/dev/null && fail "package has files not owned by root"
grep -Eq '^-rwxr-xr-x .* \./usr/games/tessaval$' "$work/contents" || fail "/usr/games/tessaval is not mode 755"
awk '$1 ~ /^-/ && $6 != "./usr/games/tessaval" && $1 != "-rw-r--r--" { print }' "$work/contents" | grep . >/dev/null &&
    fail "data files are not mode 644"

# Debian's own checks: any error or warning fails, and is shown. Lintian
# refuses to run as root unless told it may.
if ! lintian --allow-root --no-cfg --fail-on none "$deb" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log" >&2
    fail "lintian did not run"
fi
if grep -E '^[EW]: ' "$work/lintian.log" >"$work/lintian.issues"; then
    cat "$work/lintian.issues" >&2
    fail "lintian reports $(wc -l <"$work/lintian.issues") error(s) and warning(s)"
fi

if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "package $(basename "$deb") is complete"
