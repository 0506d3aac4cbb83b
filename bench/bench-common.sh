# Sourced by the bench/run-*.sh scripts, with their arguments ([RUNS]): the
# build folder, the sheet every benchmark starts from, and the measuring and
# printing of the figures.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-$root/build}"
runs="${1:-21}"

# Builds the tools and the given targets, makes a scratch folder ($work,
# removed at exit) and the 4096 x 4096 one-bit sheet of 16 x 16 cells ($sheet).
bench_prepare() {
    if [ ! -f "$build/CMakeCache.txt" ]; then
        (cd "$root" && cmake --preset release -B "$build" >/dev/null)
    fi
    cmake --build "$build" --target "$@" make-glyph-sheet copy-floor time-runs >/dev/null

    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    sheet="$work/plane-4096x4096-16x16.bmp"
    "$build/bench/make-glyph-sheet" "$sheet" 4096 4096 16

    convert="$build/cli/glyphcut-convert"
    timer="$build/bench/time-runs"
    floor="$build/bench/copy-floor"
}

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

# The program's figures (name) against cp and copy-floor, and with fsync
# (syncName against floorsync).
print_ratios() { # name, syncName
    echo "Ratio to cp, wall (goal: at most 3): $(ratio "${wall[$1]}" "${wall[cp]}")," \
         "cpu: $(ratio "${cpu[$1]}" "${cpu[cp]}")"
    echo "Ratio to copy-floor, wall: $(ratio "${wall[$1]}" "${wall[floor]}")," \
         "cpu: $(ratio "${cpu[$1]}" "${cpu[floor]}")"
    echo "Ratio with fsync, wall: $(ratio "${wall[$2]}" "${wall[floorsync]}")," \
         "cpu: $(ratio "${cpu[$2]}" "${cpu[floorsync]}")"
}
