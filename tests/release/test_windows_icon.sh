#!/usr/bin/env bash
# The Windows build's icon: a single 32x32 image with 4 bits per pixel and a
# 16-colour palette, whose pixels are those of the program's XPM icon. Both
# files are decoded here independently of the script that makes the .ico.
#
#   test_windows_icon.sh ICO XPM
set -euo pipefail

ico=$1
xpm=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The .ico as one #RRGGBB (or None, where the mask is set) per pixel, top row first.
od -An -v -tu1 "$ico" | awk '
    { for (i = 1; i <= NF; i++) b[n++] = $i }
    function u16(o) { return b[o] + 256 * b[o + 1] }
    function u32(o) { return u16(o) + 65536 * u16(o + 2) }
    function bad(msg) { print "FAIL: " msg > "/dev/stderr"; failed = 1; exit 1 }
    END {
        if (failed) exit 1
        if (n < 22 || u16(0) != 0 || u16(2) != 1) bad("not an icon file")
        if (u16(4) != 1) bad("expected one image, found " u16(4))
        if (b[6] != 32 || b[7] != 32) bad("directory entry is " b[6] "x" b[7] ", not 32x32")
        if (b[8] != 16) bad("directory entry has " b[8] " colours, not 16")
        if (u16(12) != 4) bad("directory entry has " u16(12) " bits per pixel, not 4")
        size = u32(14); off = u32(18)
        if (off + size != n) bad("image at " off " of " size " bytes does not end the " n "-byte file")
        if (u32(off) != 40) bad("image header is not a 40-byte bitmap header")
        if (u32(off + 4) != 32 || u32(off + 8) != 64) bad("bitmap is not 32 wide and 2x32 high")
        if (u16(off + 14) != 4 || u32(off + 16) != 0) bad("bitmap is not uncompressed 4 bits per pixel")
        pal = off + 40; pix = pal + 64; mask = pix + 32 * 16
        if (mask + 32 * 4 != n) bad("bitmap data is not 32x32 at 4 bits plus its mask")
        for (y = 0; y < 32; y++) {
            line = ""
            row = 31 - y                      # bitmaps are stored bottom row first
            for (x = 0; x < 32; x++) {
                v = b[pix + row * 16 + int(x / 2)]
                idx = (x % 2 == 0) ? int(v / 16) : v % 16
                m = int(b[mask + row * 4 + int(x / 8)] / 2 ^ (7 - x % 8)) % 2
                p = pal + 4 * idx
                c = m ? "None" : sprintf("#%02X%02X%02X", b[p + 2], b[p + 1], b[p])
                line = line (x ? " " : "") c
            }
            print line
        }
    }' >"$work/ico.txt"

# The XPM the same way: its quoted strings are the header, the colours and the rows.
grep -o '"[^"]*"' "$xpm" | tr -d '"' | awk '
    NR == 1 { w = $1; h = $2; colours = $3; cpp = $4; next }
    NR <= 1 + colours {
        key = substr($0, 1, cpp); split(substr($0, cpp + 1), f, " ")
        for (i = 1; i in f; i++) if (f[i] == "c") c[key] = toupper(f[i + 1])
        if (c[key] == "NONE") c[key] = "None"
        next
    }
    NR <= 1 + colours + h {
        line = ""
        for (x = 0; x < w; x++) line = line (x ? " " : "") c[substr($0, x * cpp + 1, cpp)]
        print line
    }' >"$work/xpm.txt"

[[ $(wc -l <"$work/xpm.txt") -eq 32 ]] || { echo "FAIL: the XPM is not 32 rows high" >&2; exit 1; }
if ! diff "$work/xpm.txt" "$work/ico.txt" >"$work/diff"; then
    echo "FAIL: the icon's pixels differ from the XPM's:" >&2
    head -n 20 "$work/diff" >&2
    exit 1
fi
echo "the Windows icon matches the XPM"
