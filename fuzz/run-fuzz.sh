#!/bin/sh
# Builds the fuzz targets if needed and runs one of them for a given time.
#   fuzz/run-fuzz.sh fuzz_bmpreader|fuzz_convert SECONDS [libFuzzer options...]
# The corpus, seeds and crash files live in GLYPHCUT_FUZZ_WORK (default: the
# build directory GLYPHCUT_FUZZ_BUILD, default build-fuzz), never in the tree.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 fuzz_bmpreader|fuzz_convert SECONDS [libFuzzer options...]" >&2
    exit 2
fi
target=$1
seconds=$2
shift 2
case $target in
    fuzz_bmpreader|fuzz_convert) ;;
    *) echo "$0: unknown target $target" >&2; exit 2 ;;
esac

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${GLYPHCUT_FUZZ_BUILD:-$root/build-fuzz}
work=${GLYPHCUT_FUZZ_WORK:-$build}
bmpsuite=${GLYPHCUT_BMPSUITE:-$root/../shared/bmpsuite}
cxx=${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14)}

# Both targets may be started at once: one build at a time.
mkdir -p "$build"
(
    flock 9
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx"
    fi
    nice -n 10 cmake --build "$build" --target "$target"
) 9>"$build/.run-fuzz.lock"

# Seeds: the test fixtures and the conformance corpus. The conversion target
# reads two bytes of settings before the file, so its seeds get a few of them.
seeds=$work/seeds/$target
corpus=$work/corpus/$target
artifacts=$work/artifacts/$target
mkdir -p "$seeds" "$corpus" "$artifacts"
for file in "$root"/tests/data/*.bmp "$bmpsuite"/*/*.bmp; do
    [ -f "$file" ] || continue
    name=$(basename "$(dirname "$file")")-$(basename "$file")
    if [ "$target" = fuzz_convert ]; then
        printf '\077\000' | cat - "$file" > "$seeds/8x8-$name"
        printf '\111\000' | cat - "$file" > "$seeds/2x2-events-before-every-pixel-$name"
        printf '\322\020' | cat - "$file" > "$seeds/3x3-cancel-$name"
    else
        cp "$file" "$seeds/$name"
    fi
done

exec nice -n 10 "$build/$target" \
    -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -malloc_limit_mb=64 -timeout=10 \
    -dict="$here/bmp.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "$@" "$corpus" "$seeds"
