#!/bin/bash
# Builds GLYPHCUT with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan (the "asan" CMake preset) and runs every test there. Any
# sanitizer report fails the test that shows it.
#   GLYPHCUT_SKIP_ASAN=1 skips this stage.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

if [ "${GLYPHCUT_SKIP_ASAN:-0}" = 1 ]; then
    echo "Sanitizer stage skipped (GLYPHCUT_SKIP_ASAN=1)"
    exit 0
fi

glyphcut_install
cd "$GLYPHCUT_ROOT"
cmake --preset asan
cmake --build --preset asan -j"$(nproc)"
# The preset sets ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS for the run.
# LeakSanitizer needs to stop the process with ptrace; where a container
# forbids that, the run goes on without the leak check and says so.
probe="$GLYPHCUT_ROOT/build-asan/cli/glyphcut-convert"
if ASAN_OPTIONS=detect_leaks=1 "$probe" --version >/dev/null 2>&1; then
    ctest --preset asan -j"$(nproc)"
else
    echo "LeakSanitizer cannot run here: sanitizer tests without the leak check" >&2
    ctest --preset asan-noleaks -j"$(nproc)"
fi
