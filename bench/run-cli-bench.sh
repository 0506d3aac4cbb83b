#!/bin/bash
# glyphcut-convert on a 4096 x 4096 one-bit sheet of 16 x 16 cells (65,536
# glyphs, about 19 MB of text) against the floor: copying a file of the
# output's size, with cp (which lets the kernel copy) and with a program that
# reads and writes it in 128 KiB pieces. Prints the medians, the ratios and
# the peak memory. Wall times suffer on a busy machine; the processor times
# (user + system) less so.
#   bench/run-cli-bench.sh [RUNS]          (build folder: $BUILD, default build/)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"
runs="${1:-21}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    (cd "$root" && cmake --preset release -B "$build" >/dev/null)
fi
cmake --build "$build" --target glyphcut-convert make-glyph-sheet copy-floor time-runs >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sheet="$work/plane-4096x4096-16x16.bmp"
"$build/bench/make-glyph-sheet" "$sheet" 4096 4096 16

convert="$build/cli/glyphcut-convert"
timer="$build/bench/time-runs"
floor="$build/bench/copy-floor"

# The floor copies a file of exactly the output's size.
"$convert" -x 16 -y 16 -o "$work/reference.gly" "$sheet"
size=$(stat -c %s "$work/reference.gly")
glyphs=$(sed -n 4p "$work/reference.gly" | tr -d '\r')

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

echo "Sheet: 4096 x 4096, 1 bit, 16 x 16 cells; output $size bytes, $glyphs glyphs; $runs runs each"
measure cli "glyphcut-convert > FILE" --stdout "$work/out.gly" -- "$convert" -x 16 -y 16 "$sheet"
measure cp "cp" "$work/copy.gly" -- "$(command -v cp)" "$work/reference.gly" "$work/copy.gly"
measure floor "copy-floor (read + write)" "$work/copy.gly" -- "$floor" "$work/reference.gly" "$work/copy.gly"
measure clisync "glyphcut-convert -o FILE (fsync)" "$work/out.gly" -- "$convert" -x 16 -y 16 -o "$work/out.gly" "$sheet"
measure floorsync "copy-floor --sync" "$work/copy.gly" -- "$floor" "$work/reference.gly" "$work/copy.gly" --sync

cmp -s "$work/reference.gly" "$work/out.gly" || { echo "outputs differ" >&2; exit 1; }
echo "Ratio to cp, wall (goal: at most 3): $(ratio "${wall[cli]}" "${wall[cp]}")," \
     "cpu: $(ratio "${cpu[cli]}" "${cpu[cp]}")"
echo "Ratio to copy-floor, wall: $(ratio "${wall[cli]}" "${wall[floor]}")," \
     "cpu: $(ratio "${cpu[cli]}" "${cpu[floor]}")"
echo "Ratio with fsync, wall: $(ratio "${wall[clisync]}" "${wall[floorsync]}")," \
     "cpu: $(ratio "${cpu[clisync]}" "${cpu[floorsync]}")"
echo "Peak memory of glyphcut-convert: $(awk -v k="${peak[cli]}" 'BEGIN { printf "%.1f", k / 1024 }') MiB (goal: under 16)"
