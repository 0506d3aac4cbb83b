#!/bin/bash
# Installs the build into a temporary prefix with `cmake --install` and runs
# the installed programs once: the install must hold every program, page and
# desktop file, and what it installed must work from there.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$GLYPHCUT_BUILD" --prefix "$prefix/usr" >/dev/null

fail() {
    echo "test-install: $*" >&2
    exit 1
}

for file in bin/glyphcut bin/glyphcut-convert \
    share/man/man1/glyphcut.1.gz share/man/man1/glyphcut-convert.1.gz share/man/man5/glyphcut.gly.5.gz \
    share/applications/org.glyphcut.glyphcut.desktop share/metainfo/org.glyphcut.glyphcut.metainfo.xml \
    share/mime/packages/glyphcut.xml \
    share/bash-completion/completions/glyphcut share/bash-completion/completions/glyphcut-convert \
    share/zsh/vendor-completions/_glyphcut \
    share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/glyphcut.png; do
    [ -f "$prefix/usr/$file" ] || fail "the install lacks $file"
done
# Every installed program has its page and its completion.
for program in "$prefix"/usr/bin/*; do
    name="$(basename "$program")"
    [ -f "$prefix/usr/share/man/man1/$name.1.gz" ] || fail "$name has no manual page"
    [ -f "$prefix/usr/share/bash-completion/completions/$name" ] || fail "$name has no completion"
done
# The metadata, the desktop entry and the icons together, as a software
# centre reads an installed tree.
appstreamcli validate-tree --no-net --pedantic "$prefix" >"$prefix/validate.log" 2>&1 \
    || fail "appstreamcli validate-tree: $(cat "$prefix/validate.log")"

version="$("$GLYPHCUT_BUILD/cli/glyphcut-convert" --version)"
[ "$("$prefix/usr/bin/glyphcut-convert" --version)" = "$version" ] || fail "installed glyphcut-convert --version differs"
sample="$GLYPHCUT_ROOT/tests/data/sample-sheet-8x16.bmp"
"$prefix/usr/bin/glyphcut-convert" -o "$prefix/installed.gly" "$sample"
"$GLYPHCUT_BUILD/cli/glyphcut-convert" -o "$prefix/built.gly" "$sample"
cmp "$prefix/installed.gly" "$prefix/built.gly" || fail "the installed glyphcut-convert writes other bytes"

[ "$("$prefix/usr/bin/glyphcut" --version)" = "glyphcut ${version#glyphcut-convert }" ] \
    || fail "installed glyphcut --version is wrong"
# The desktop program runs until it is stopped: still running after two
# seconds with the sample open is a start.
status=0
XDG_RUNTIME_DIR="$prefix" QT_QPA_PLATFORM=offscreen timeout 2 "$prefix/usr/bin/glyphcut" "$sample" \
    2>"$prefix/glyphcut.err" || status=$?
[ "$status" -eq 124 ] || fail "installed glyphcut ended with status $status: $(cat "$prefix/glyphcut.err")"
echo "test-install: the install into a temporary prefix holds everything and runs"
