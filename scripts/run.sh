#!/bin/bash
# Sets up and builds GLYPHCUT, then converts the sample font sheet with
# glyphcut-convert.
#   scripts/run.sh                   convert tests/data/sample-sheet-8x16.bmp
#   scripts/run.sh convert ARGS...   run glyphcut-convert with ARGS
set -euo pipefail
source "$(dirname "$0")/setup.sh"

glyphcut_install
glyphcut_build

convert="$GLYPHCUT_BUILD/cli/glyphcut-convert"
if [ "${1:-}" = convert ]; then
    shift
    exec "$convert" "$@"
fi

sample="$GLYPHCUT_ROOT/tests/data/sample-sheet-8x16.bmp"
result="$GLYPHCUT_BUILD/sample-sheet-8x16.gly"
"$convert" -x 8 -y 16 -o "$result" "$sample"
echo "Converted $sample"
echo "Font data written to $result ($(sed -n 4p "$result" | tr -d '\r') glyphs of 8 x 16)"
