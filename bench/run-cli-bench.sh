#!/bin/bash
# glyphcut-convert on a 4096 x 4096 one-bit sheet of 16 x 16 cells (65,536
# glyphs, about 19 MB of text) against the floor: copying a file of the
# output's size, with cp (which lets the kernel copy) and with a program that
# reads and writes it in 128 KiB pieces. Prints the medians, the ratios and
# the peak memory. Wall times suffer on a busy machine; the processor times
# (user + system) less so.
#   bench/run-cli-bench.sh [RUNS]          (build folder: $BUILD, default build/)
set -euo pipefail

source "$(dirname "$0")/bench-common.sh"
bench_prepare glyphcut-convert

# The floor copies a file of exactly the output's size.
"$convert" -x 16 -y 16 -o "$work/reference.gly" "$sheet"
size=$(stat -c %s "$work/reference.gly")
glyphs=$(sed -n 4p "$work/reference.gly" | tr -d '\r')

echo "Sheet: 4096 x 4096, 1 bit, 16 x 16 cells; output $size bytes, $glyphs glyphs; $runs runs each"
measure cli "glyphcut-convert > FILE" --stdout "$work/out.gly" -- "$convert" -x 16 -y 16 "$sheet"
measure cp "cp" "$work/copy.gly" -- "$(command -v cp)" "$work/reference.gly" "$work/copy.gly"
measure floor "copy-floor (read + write)" "$work/copy.gly" -- "$floor" "$work/reference.gly" "$work/copy.gly"
measure clisync "glyphcut-convert -o FILE (fsync)" "$work/out.gly" -- "$convert" -x 16 -y 16 -o "$work/out.gly" "$sheet"
measure floorsync "copy-floor --sync" "$work/copy.gly" -- "$floor" "$work/reference.gly" "$work/copy.gly" --sync

cmp -s "$work/reference.gly" "$work/out.gly" || { echo "outputs differ" >&2; exit 1; }
print_ratios cli clisync
echo "Peak memory of glyphcut-convert: $(awk -v k="${peak[cli]}" 'BEGIN { printf "%.1f", k / 1024 }') MiB (goal: under 16)"
