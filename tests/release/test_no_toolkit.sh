#!/usr/bin/env bash
# The programs given link no Qt library, directly or through another one.
#
#   test_no_toolkit.sh PROGRAM...
set -uo pipefail

status=0
for program in "$@"; do
    libraries=$(ldd "$program") || { echo "FAIL: ldd cannot read $program"; status=1; continue; }
    if qt=$(grep -i 'libQt' <<<"$libraries"); then
        echo "FAIL: $(basename "$program") links the toolkit:"
        echo "$qt"
        status=1
    else
        echo "ok: $(basename "$program") links no Qt library"
    fi
done
exit $status
