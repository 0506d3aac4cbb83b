#!/bin/bash
# glyphcut-export reading the whole-plane .gly (a 4096 x 4096 one-bit sheet
# of 16 x 16 cells: 65,536 glyphs, about 19 MB of text) and writing it as a C
# header with previews, against the floor: copying a file of the output's
# size, with cp and with a program that reads and writes it in 128 KiB
# pieces. Prints the medians, the ratios and the peak memory.
#   bench/run-export-bench.sh [RUNS]       (build folder: $BUILD, default build/)
set -euo pipefail

source "$(dirname "$0")/bench-common.sh"
bench_prepare glyphcut-convert glyphcut-export
export="$build/cli/glyphcut-export"

"$convert" -x 16 -y 16 -o "$work/plane.gly" "$sheet"
"$export" --first 0 -o "$work/reference.h" "$work/plane.gly"
input=$(stat -c %s "$work/plane.gly")
size=$(stat -c %s "$work/reference.h")

echo "Input: $input bytes of .gly text, 65536 glyphs of 16 x 16; output: C header with previews," \
     "$size bytes; $runs runs each"
measure export "glyphcut-export > FILE" --stdout "$work/out.h" -- "$export" --first 0 "$work/plane.gly"
measure cp "cp" "$work/copy.h" -- "$(command -v cp)" "$work/reference.h" "$work/copy.h"
measure floor "copy-floor (read + write)" "$work/copy.h" -- "$floor" "$work/reference.h" "$work/copy.h"
measure exportsync "glyphcut-export -o FILE (fsync)" "$work/out.h" -- "$export" --first 0 -o "$work/out.h" "$work/plane.gly"
measure floorsync "copy-floor --sync" "$work/copy.h" -- "$floor" "$work/reference.h" "$work/copy.h" --sync

cmp -s "$work/reference.h" "$work/out.h" || { echo "outputs differ" >&2; exit 1; }
print_ratios export exportsync
echo "Peak memory of glyphcut-export: $(awk -v k="${peak[export]}" 'BEGIN { printf "%.1f", k / 1024 }') MiB (goal: under 64)"
