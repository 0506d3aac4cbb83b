#!/bin/bash
# Writes sample-sheet-8x16.gly: the text glyphcut-convert makes of
# sample-sheet-8x16.bmp with the default sizes, with header line 3 naming the
# sheet as "sample-sheet-8x16.bmp" instead of the full path it had (the tests
# check that line against the path they gave, then compare the rest as kept).
#   tests/data/make-sample-golden.sh [GLYPHCUT-CONVERT]   (default build/cli/)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
convert="${1:-$here/../../build/cli/glyphcut-convert}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here/sample-sheet-8x16.bmp" "$work/"
"$convert" -o "$work/out.gly" "$work/sample-sheet-8x16.bmp"
sed '3s|^# Converted from .*\r$|# Converted from sample-sheet-8x16.bmp\r|' "$work/out.gly" > "$here/sample-sheet-8x16.gly"
