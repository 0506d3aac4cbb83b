#!/bin/bash
# Sets up and builds GLYPHCUT, then starts the desktop program.
#   scripts/run.sh                   start glyphcut (under xvfb-run when there
#                                    is no display)
#   scripts/run.sh sample            convert tests/data/sample-sheet-8x16.bmp
#                                    with glyphcut-convert
#   scripts/run.sh convert ARGS...   run glyphcut-convert with ARGS
set -euo pipefail
source "$(dirname "$0")/setup.sh"

glyphcut_install
glyphcut_build

convert="$GLYPHCUT_BUILD/cli/glyphcut-convert"
case "${1:-}" in
convert)
    shift
    exec "$convert" "$@"
    ;;
sample)
    sample="$GLYPHCUT_ROOT/tests/data/sample-sheet-8x16.bmp"
    result="$GLYPHCUT_BUILD/sample-sheet-8x16.gly"
    "$convert" -x 8 -y 16 -o "$result" "$sample"
    echo "Converted $sample"
    echo "Font data written to $result ($(sed -n 4p "$result" | tr -d '\r') glyphs of 8 x 16)"
    ;;
*)
    desktop="$GLYPHCUT_BUILD/app/glyphcut"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        exec "$desktop"
    fi
    echo "No display: starting glyphcut on a virtual one (xvfb-run); stop it with Ctrl+C"
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$desktop"
    ;;
esac
