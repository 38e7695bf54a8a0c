#!/bin/bash
# Every text that the sources mark for translation has a finished translation
# in every .ts file, and no .ts file keeps a text that the sources no longer
# have: lupdate brings a copy of each file up to date with the sources, and
# the copy must hold no unfinished, vanished or obsolete entry. A failure
# names the texts; `make translations` updates the files for translators.
#
#   test_translations_complete.sh LUPDATE TS_FOLDER SOURCE_FOLDER...
set -eu
lupdate=$1
ts_folder=$2
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
files=0
for ts in "$ts_folder"/*.ts; do
    [ -e "$ts" ] || continue
    files=$((files + 1))
    copy="$work/$(basename "$ts")"
    cp "$ts" "$copy"
    "$lupdate" -silent -extensions cpp,h "$@" -ts "$copy"
    # One record per message; the first line of its source names it.
    missing=$(awk 'BEGIN { RS = "</message>" }
        /<translation[^>]*type="(unfinished|vanished|obsolete)"/ {
            text = $0
            sub(/.*<source>/, "", text)
            sub(/<\/source>.*/, "", text)
            split(text, lines, "\n")
            kind = $0
            sub(/.*<translation[^>]*type="/, "", kind)
            sub(/".*/, "", kind)
            print "  " kind ": " lines[1]
        }' "$copy")
    if [ -n "$missing" ]; then
        echo "$(basename "$ts") is not complete:"
        echo "$missing"
        status=1
    fi
done
if [ "$files" -eq 0 ]; then
    echo "no .ts file in $ts_folder"
    exit 1
fi
exit "$status"
