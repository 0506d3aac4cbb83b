#!/bin/bash
# Sets up and builds GLYPHCUT as CI does, then runs every test. Fails when one fails.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

glyphcut_install
# The ci preset: the release build in build/, with warnings as errors.
glyphcut_build ci

(cd "$GLYPHCUT_ROOT" && ctest --preset ci -j"$(nproc)")

# The install into a temporary prefix, then the Debian package installed,
# run and removed again.
"$GLYPHCUT_ROOT/scripts/test-install.sh"
"$GLYPHCUT_ROOT/scripts/test-package.sh"

# The same tests again under the sanitizers.
"$GLYPHCUT_ROOT/scripts/test-asan.sh"
