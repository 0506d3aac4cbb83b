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
# The preset sets ASAN_OPTIONS and UBSAN_OPTIONS for the run.
ctest --preset asan -j"$(nproc)"
