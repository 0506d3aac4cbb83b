#!/bin/bash
# Builds the Debian package, installs it on this machine with apt-get, runs
# what it installed (the programs, the manual, the file type, the menu
# entry's type, the completion, the window under a virtual display), then
# removes it again and checks that nothing of it is left. Needs root.
#   GLYPHCUT_SKIP_PACKAGE=1 skips this stage.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

if [ "${GLYPHCUT_SKIP_PACKAGE:-0}" = 1 ]; then
    echo "Package stage skipped (GLYPHCUT_SKIP_PACKAGE=1)"
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "test-package: installing the package needs root" >&2
    exit 1
fi

fail() {
    echo "test-package: $*" >&2
    exit 1
}

apt=(apt-get -q -y -o DPkg::Lock::Timeout=300)
export DEBIAN_FRONTEND=noninteractive
work="$(mktemp -d)"
cleanup() {
    if dpkg-query -W -f='${Status}' glyphcut 2>/dev/null | grep -q 'ok installed'; then
        "${apt[@]}" purge glyphcut >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

if dpkg-query -W -f='${Status}' glyphcut 2>/dev/null | grep -q 'ok installed'; then
    fail "a glyphcut package is installed already; remove it first (apt-get purge glyphcut)"
fi

rm -f "$GLYPHCUT_BUILD"/glyphcut_*.deb
cmake --build "$GLYPHCUT_BUILD" --target package >/dev/null
debs=("$GLYPHCUT_BUILD"/glyphcut_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "the package was not built"
deb="${debs[0]}"
version="$("$GLYPHCUT_BUILD/cli/glyphcut-convert" --version)"
version="${version#glyphcut-convert }"
[ "$(dpkg-deb -f "$deb" Package)" = glyphcut ] || fail "the package is not named glyphcut"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "the dependencies were not worked out"

# What the package holds, and which of those paths the machine has already
# (folders it shares with other packages): after the removal, exactly these.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^/\?$' >"$work/contents"
while IFS= read -r path; do
    if [ -e "$path" ]; then echo "$path"; fi
done <"$work/contents" >"$work/before"

"${apt[@]}" install --no-install-recommends "$deb" >/dev/null

# The programs, each with its page and its completion.
for program in $(grep '^/usr/bin/' "$work/contents"); do
    name="$(basename "$program")"
    grep -qx "/usr/share/man/man1/$name.1.gz" "$work/contents" || fail "$name has no manual page"
    grep -qx "/usr/share/bash-completion/completions/$name" "$work/contents" || fail "$name has no completion"
done
[ "$(/usr/bin/glyphcut-convert --version)" = "glyphcut-convert $version" ] || fail "glyphcut-convert --version"
[ "$(/usr/bin/glyphcut --version)" = "glyphcut $version" ] || fail "glyphcut --version"
sample="$GLYPHCUT_ROOT/tests/data/sample-sheet-8x16.bmp"
/usr/bin/glyphcut-convert -o "$work/installed.gly" "$sample"
"$GLYPHCUT_BUILD/cli/glyphcut-convert" -o "$work/built.gly" "$sample"
cmp "$work/installed.gly" "$work/built.gly" || fail "the installed glyphcut-convert writes other bytes"

# The manual as man finds it; minimal images tell dpkg to leave manual
# pages out, and there is nothing to find then.
if [ ! -e /usr/share/man/man1/glyphcut.1.gz ] \
    && grep -qs '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
    echo "test-package: manual pages not checked: dpkg leaves /usr/share/man out on this machine"
else
    for page in "1 glyphcut" "1 glyphcut-convert" "5 glyphcut.gly"; do
        set -- $page
        [ "$(man -w "$1" "$2")" = "/usr/share/man/man$1/$2.$1.gz" ] || fail "man does not find $2($1)"
        MANWIDTH=80 man "$1" "$2" 2>&1 >/dev/null | grep . && fail "man $1 $2 warns"
    done
fi

# The file type, through xdg-mime as a GNOME desktop asks it, and GIO.
printf '# Created using Glyphsmith 1.00 by T. Helm\r\n' >"$work/font.gly"
printf '# Created using Glyphsmith 1.00 by T. Helm\r\n' >"$work/font-data"
for file in "$work/font.gly" "$work/font-data"; do
    type="$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$file")"
    [ "$type" = text/x-glyphcut-font-data ] || fail "xdg-mime names $file $type"
done
gio info -a standard::content-type "$work/font.gly" | grep -q 'text/x-glyphcut-font-data' || fail "GIO"
# The menu entry opens bitmaps.
grep -q '^image/bmp=.*org\.glyphcut\.glyphcut\.desktop' /usr/share/applications/mimeinfo.cache \
    || fail "the desktop database does not offer glyphcut for image/bmp"

# bash-completion finds the completion by the command's name.
completed="$(cd "$work" && bash -c 'source /usr/share/bash-completion/bash_completion
    _completion_loader glyphcut-convert
    COMP_WORDS=(glyphcut-convert --x); COMP_CWORD=1; COMP_LINE="glyphcut-convert --x"; COMP_POINT=${#COMP_LINE}
    $(complete -p glyphcut-convert | sed -e "s/.*-F \([^ ]*\) .*/\1/") glyphcut-convert --x glyphcut-convert
    printf "%s\n" "${COMPREPLY[@]}"')"
[ "$completed" = "--x-size=" ] || fail "the installed completion offers '$completed' for --x"
if command -v zsh >/dev/null; then
    for program in $(grep '^/usr/bin/' "$work/contents"); do
        function="$(zsh -f -c 'autoload -Uz compinit; compinit -u -D; print -r -- $_comps[$1]' zsh "${program##*/}")"
        [ "$function" = _glyphcut ] || fail "zsh does not complete ${program##*/} ('$function')"
    done
fi

# The window on a virtual display: with the sample it opens; with a file
# that cannot be loaded the error box stands over it and the window stays.
cat >"$work/window.sh" <<'WINDOW'
set -u
sample="$1" result="$2"
wait_for() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
/usr/bin/glyphcut "$sample" & pid=$!
wait_for "Font Convertor" && echo window >>"$result"
xwininfo -name "Font Convertor" | grep -q 'Map State: IsViewable' && echo viewable >>"$result"
sleep 1
xdotool search --onlyvisible --name '^glyphcut$' >/dev/null 2>&1 || echo "no box" >>"$result"
kill "$pid"; wait "$pid"
/usr/bin/glyphcut /nonexistent/font.bmp & pid=$!
wait_for glyphcut && wait_for "Font Convertor" && echo box >>"$result"
kill "$pid"; wait "$pid"
WINDOW
# -noreset: the server must not start over when the first window has gone.
XDG_RUNTIME_DIR="$work" xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$work/window.sh" "$sample" "$work/seen" \
    >"$work/window.log" 2>&1 || true
[ "$(cat "$work/seen" 2>/dev/null | tr '\n' ' ')" = "window viewable no box box " ] \
    || fail "the installed glyphcut's windows: $(cat "$work/seen" 2>/dev/null) $(cat "$work/window.log")"

# Removed, nothing of it is left, and the desktop's databases forgot it.
"${apt[@]}" purge glyphcut >/dev/null
while IFS= read -r path; do
    if [ -e "$path" ]; then echo "$path"; fi
done <"$work/contents" >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the removal left files behind"
[ "$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$work/font-data")" != text/x-glyphcut-font-data ] \
    || fail "the file type is still known after the removal"
! grep -q 'org\.glyphcut\.glyphcut\.desktop' /usr/share/applications/mimeinfo.cache \
    || fail "the desktop database still offers glyphcut"
echo "test-package: $(basename "$deb") installs, runs and removes cleanly"
