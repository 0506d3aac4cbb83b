#!/bin/bash
# glyphcut-export reading the whole-plane .gly (a 4096 x 4096 one-bit sheet
# of 16 x 16 cells: 65,536 glyphs, about 19 MB of text) and writing it as a C
# header with previews, against the floor: copying a file of the output's
# size, with cp and with a program that reads and writes it in 128 KiB
# pieces. Prints the medians, the ratios and the peak memory.
#   bench/run-export-bench.sh [RUNS]       (build folder: $BUILD, default build/)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"
runs="${1:-21}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    (cd "$root" && cmake --preset release -B "$build" >/dev/null)
fi
cmake --build "$build" --target glyphcut-convert glyphcut-export make-glyph-sheet copy-floor time-runs >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sheet="$work/plane-4096x4096-16x16.bmp"
"$build/bench/make-glyph-sheet" "$sheet" 4096 4096 16

convert="$build/cli/glyphcut-convert"
export="$build/cli/glyphcut-export"
timer="$build/bench/time-runs"
floor="$build/bench/copy-floor"

"$convert" -x 16 -y 16 -o "$work/plane.gly" "$sheet"
"$export" --first 0 -o "$work/reference.h" "$work/plane.gly"
input=$(stat -c %s "$work/plane.gly")
size=$(stat -c %s "$work/reference.h")

declare -A wall cpu peak
measure() { # name, label, then time-runs arguments
    local name="$1" label="$2"
    shift 2
    local median fastest kib processor
    read -r median fastest kib processor < <("$timer" "$runs" "$@")
    wall[$name]=$median
    cpu[$name]=$processor
    peak[$name]=$kib
    awk -v l="$label" -v m="$median" -v f="$fastest" -v c="$processor" -v k="$kib" 'BEGIN {
        printf "%-40s wall median %8.2f ms (fastest %7.2f)  cpu %8.2f ms  peak %6.1f MiB\n", l, m, f, c, k / 1024 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "Input: $input bytes of .gly text, 65536 glyphs of 16 x 16; output: C header with previews," \
     "$size bytes; $runs runs each"
measure export "glyphcut-export > FILE" --stdout "$work/out.h" -- "$export" --first 0 "$work/plane.gly"
measure cp "cp" "$work/copy.h" -- "$(command -v cp)" "$work/reference.h" "$work/copy.h"
measure floor "copy-floor (read + write)" "$work/copy.h" -- "$floor" "$work/reference.h" "$work/copy.h"
measure exportsync "glyphcut-export -o FILE (fsync)" "$work/out.h" -- "$export" --first 0 -o "$work/out.h" "$work/plane.gly"
measure floorsync "copy-floor --sync" "$work/copy.h" -- "$floor" "$work/reference.h" "$work/copy.h" --sync

cmp -s "$work/reference.h" "$work/out.h" || { echo "outputs differ" >&2; exit 1; }
echo "Ratio to cp, wall (goal: at most 3): $(ratio "${wall[export]}" "${wall[cp]}")," \
     "cpu: $(ratio "${cpu[export]}" "${cpu[cp]}")"
echo "Ratio to copy-floor, wall: $(ratio "${wall[export]}" "${wall[floor]}")," \
     "cpu: $(ratio "${cpu[export]}" "${cpu[floor]}")"
echo "Ratio with fsync, wall: $(ratio "${wall[exportsync]}" "${wall[floorsync]}")," \
     "cpu: $(ratio "${cpu[exportsync]}" "${cpu[floorsync]}")"
echo "Peak memory of glyphcut-export: $(awk -v k="${peak[export]}" 'BEGIN { printf "%.1f", k / 1024 }') MiB (goal: under 64)"
